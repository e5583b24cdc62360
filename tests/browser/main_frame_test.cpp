// The browser's frame in-process on the offscreen platform, hosting the real control from the
// built Pindrelcore library: start-up from a loopback HTTP server and from a file, the command
// table run through the frame's command dispatch, the update rules, the accelerators, the
// dialogs with scripted answers, the event log of a download and a print, and a screenshot.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "browser/app_module.h"
#include "browser/dialogs.h"
#include "browser/main_frame.h"
#include "browser/resources.h"
#include "browser/save_label_dialog.h"
#include "browser/start_up.h"
#include "platform/dispatch/class_creation.h"
#include "platform/shell/open_document.h"
#include "platform/ui/scripted_answers.h"
#include "tests/browser/browser_frame_fixture.h"
#include "tests/browser/browser_test_support.h"
#include "tests/label_control/control_test_registry.h"
#include "tests/platform/net/test_http_server.h"

#ifdef PINDRELCORE_PATH

namespace {

using platform::com::DispatchDriver;
using platform::ui::scripted::DialogAnswer;
namespace cmd = browser::cmd;
namespace scripted = platform::ui::scripted;

using browser_test::ReadFile;

// Adds a PDF printer to the shared frame fixture, and helpers that work on the frame and its
// control together. Tests call Start themselves, because some have to set a start location first.
class Frame : public browser_test::FrameFixture {
 protected:
  void SetUp() override {
    // A fatal failure inside the base set-up returns from that function only; the macro stops this
    // one as well, before it builds on a half-made fixture.
    ASSERT_NO_FATAL_FAILURE(FrameFixture::SetUp());
    pdf_ = dir() + "/printed.pdf";
    // Makes a PDF file in the test's folder the default printer, so printing needs no device and
    // its result can be looked for on disk.
    setenv("TESSARY_DEFAULT_PRINTER", ("pdf:" + pdf_).c_str(), 1);
  }
  void TearDown() override {
    // The variable belongs to the whole process, so it is removed lest a later test prints into
    // this test's folder.
    unsetenv("TESSARY_DEFAULT_PRINTER");
    FrameFixture::TearDown();
  }
  DispatchDriver& Control() { return control_; }
  LONG EditLong(const char* name) { return Sub("Edit")->GetLong(name); }
  // Automation's true is -1, so the value is compared with VARIANT_FALSE and never with 1.
  bool EditBool(const char* name) { return Sub("Edit")->GetBool(name) != VARIANT_FALSE; }
  // A label with a text label, a shape and a barcode, saved to a file.
  std::string MakeLabelFile() {
    // The elements get the indexes 0 (Title), 1 (Box) and 2 (Code). Tests rely on these numbers
    // and on the count of three.
    for (auto [type, name] : {std::pair{1, u"Title"}, {3, u"Box"}, {6, u"Code"}})
      AddElement(type, name);
    DispatchDriver title;
    // The argument is collected in the driver and used by the call that follows, so it has to be
    // added first.
    control_.AddLongArg(0);
    platform::com::Variant item = control_.InvokeByNameV("Element");
    title.Attach(item.pdispVal);
    title.PutString("Text", "Hello from a file", 65001);
    const std::string path = dir() + "/sample.tessary";
    // Saves to the given path without a dialog. The elements stay in the control, so a caller has
    // the file and an open label with the same contents.
    EXPECT_TRUE(frame_->SaveLabel(path));
    // A saved label is at its file: the tests start from a label without a location.
    control_.PutString("Src", "", 0);
    return path;
  }
  // Print with the number entered; the control asks for the printer (the PDF printer is the
  // default).
  void PrintCopies(const char16_t* number) {
    // Both answers are queued before the command, because OnCommand runs the dialogs and returns
    // after they have closed. The settings dialog comes first, then the printer dialog.
    scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kPrintSettings)
                                    .SetText(browser::dlgid::kNumber, number)
                                    .Click(IDOK));
    scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(1538).Click(IDOK));
    frame_->OnCommand(cmd::kPrint);
  }
  // Sets the selection in the control and then hands the event to the sink directly, so the
  // frame's command states have followed by the time this returns.
  void SelectElement(LONG index) {
    Sub("Edit")->PutLong("SelectedElement", index);
    frame_->Sink()->OnElementSelected(index);
  }

  std::string pdf_;
};

// The buttons show the desktop theme's pictures (words only where no picture fits) and every
// button of the five toolbars is in sight in the 1280-pixel window; the menus carry the same
// pictures.
TEST_F(Frame, ToolbarsShowPicturesAndFitTheWindow) {
  Start();
  platform::ui::FrameWindow* window = frame_->Window();
  // The layout must be settled and its events handled before the window is asked which buttons are
  // out of sight.
  window->Relayout();
  scripted::ProcessPendingEvents();
  for (int bar = 0; bar < 5; ++bar) {
    // Adds the toolbar's number to each failure message in this pass.
    SCOPED_TRACE(bar);
    for (const std::u16string& hidden : window->ToolbarButtonsOutOfSight(bar))
      ADD_FAILURE() << "behind the overflow arrow: " << platform::com::Utf16ToUtf8(hidden);
    const auto words = window->ToolbarButtonsWithoutIcon(bar);
    // Barcode on toolbar 1 is the one button allowed to show a word; on the others the list has to
    // be empty.
    EXPECT_EQ(words, bar == 1 ? std::vector<std::u16string>{u"Barcode"} : std::vector<std::u16string>{});
  }
  EXPECT_TRUE(window->MenuItemHasIcon(0, 0));   // File, New
  EXPECT_TRUE(window->MenuItemHasIcon(0, 1));   // File, Open
}

TEST_F(Frame, StartsWithMenuToolbarsStatusBarAndTheControlInEditMode) {
  Start();
  platform::ui::FrameWindow* window = frame_->Window();
  EXPECT_EQ(window->MenuTitles(),
            (std::vector<std::u16string>{u"&File", u"&Edit", u"&View", u"&Insert", u"&Tools",
                                         u"&Data", u"&Navigation", u"&Help"}));
  // The ampersand marks the menu's access key, and the tab separates the name from the shortcut
  // shown beside it.
  EXPECT_EQ(window->MenuItems(0)[0], u"&New\tCtrl+N");
  EXPECT_EQ(window->ToolbarTooltips(0).size(), 11u);
  EXPECT_EQ(window->ToolbarTooltips(4),
            (std::vector<std::u16string>{u"User interface", u"Browser help",
                                         u"Programming documentation", u"Tessary WEB site"}));
  EXPECT_EQ(window->StatusText(), u"Ready");
  // Pinned numbers: a command added to the table or a button added to the first toolbar has to be
  // counted here too.
  EXPECT_EQ(browser::CommandTable().size(), 67u);
  EXPECT_TRUE(EditBool("EditMode"));
  EXPECT_FALSE(frame_->EditFlag());
  EXPECT_TRUE(window->IsCommandChecked(cmd::kEditMode));
  EXPECT_TRUE(window->IsCommandChecked(cmd::kZoom100));
  EXPECT_TRUE(window->IsCommandEnabled(cmd::kInsertShape));
  EXPECT_FALSE(window->IsCommandEnabled(cmd::kCancelInsert));
  // Refresh belongs to the mode without editing; the command test below sees it enabled once edit
  // mode is off.
  EXPECT_FALSE(window->IsCommandEnabled(cmd::kRefresh));
  // A cookie other than kNotConnected shows that the sink is connected to the control's events.
  EXPECT_NE(frame_->Sink()->Cookie(), browser::kNotConnected);
}

TEST_F(Frame, ARefusedStartLocationIsReported) {
  // The flag outlives the frame, so it is set before Start reads it and taken back directly
  // afterwards, or later tests would start with the refusal too.
  browser::SetStartLocationRefused(true);
  Start();
  browser::SetStartLocationRefused(false);
  EXPECT_EQ(frame_->Window()->StatusText(), u"Start location refused: it holds control characters");
  EXPECT_TRUE(LoggedLine("Start location refused: it holds control characters"));
  // Nothing was handed to the control to load.
  EXPECT_EQ(Src(), "");
}

TEST_F(Frame, ClosingReleasesTheSinkAndTheFrameLock) {
  Start();
  browser::AppModule& module = browser::Module();
  // Taken after Start, so the sink's lock is already in this number.
  const long before = module.LockCount();
  frame_->HoldModuleLock();
  EXPECT_EQ(module.LockCount(), before + 1);
  frame_->Window()->Close();  // nothing changed: no question
  EXPECT_TRUE(scripted::Asked().empty());
  EXPECT_FALSE(frame_->Window()->Alive());
  EXPECT_EQ(frame_->Sink(), nullptr);
  // From before + 1, the frame's lock and the sink's lock are given back: before + 1 - 2 = before
  // - 1.
  EXPECT_EQ(module.LockCount(), before - 1);  // the sink's lock and the frame's went
  module.Lock();  // as it was for the next test
  module.timeoutMs = 5000;
  module.pauseMs = 1000;
}

TEST_F(Frame, CommandsWithoutQuestionsActOnTheControl) {
  Start();
  platform::ui::FrameWindow* w = frame_->Window();
  // A command and what has to be true right after it. The effect is a function so that it is
  // evaluated after the command has run, not while the table is built.
  struct Case {
    UINT id;
    std::function<bool()> effect;
  };
  // The rows share one frame and build on each other, so their order counts. Zoom 100 comes after
  // 200 because a new frame already stands at 100, the barcode tool comes after the shape tool to
  // show that choosing one drops the other, and the second edit mode row undoes the first.
  const std::vector<Case> cases = {
      {cmd::kZoom50, [&] { return EditLong("Zoom") == 50 && w->IsCommandChecked(cmd::kZoom50) &&
                                  !w->IsCommandChecked(cmd::kZoom100); }},
      {cmd::kZoom200, [&] { return EditLong("Zoom") == 200 && w->IsCommandChecked(cmd::kZoom200); }},
      {cmd::kZoom100, [&] { return EditLong("Zoom") == 100 && w->IsCommandChecked(cmd::kZoom100); }},
      {cmd::kScrollBars, [&] { return !EditBool("ShowScrollBars") && !w->IsCommandChecked(cmd::kScrollBars); }},
      {cmd::kRulers, [&] { return EditBool("ShowRulers") == w->IsCommandChecked(cmd::kRulers); }},
      {cmd::kLockLabel, [&] { return EditBool("ProtectLockedElements") && w->IsCommandChecked(cmd::kLockLabel); }},
      {cmd::kHideNonPrintable, [&] {
         return (Sub("Misc")->GetBool("HideNonPrintable") != VARIANT_FALSE) ==
                w->IsCommandChecked(cmd::kHideNonPrintable); }},
      {cmd::kInsertShape, [&] { return w->IsCommandChecked(cmd::kInsertShape) &&
                                       w->IsCommandEnabled(cmd::kCancelInsert); }},
      {cmd::kInsertBarcode, [&] { return w->IsCommandChecked(cmd::kInsertBarcode) &&
                                         !w->IsCommandChecked(cmd::kInsertShape); }},
      {cmd::kCancelInsert, [&] { return !w->IsCommandChecked(cmd::kInsertBarcode) &&
                                        !w->IsCommandEnabled(cmd::kCancelInsert); }},
      {cmd::kShowProgress, [&] { return !frame_->ShowProgressFlag() && !w->IsCommandChecked(cmd::kShowProgress); }},
      {cmd::kShowProgress, [&] { return frame_->ShowProgressFlag(); }},
      {cmd::kEditToolbar, [&] { return !w->IsToolbarShown(1) && !w->IsCommandChecked(cmd::kEditToolbar); }},
      {cmd::kDataToolbar, [&] { return !w->IsToolbarShown(3) && w->IsToolbarShown(2); }},
      {cmd::kEditToolbar, [&] { return w->IsToolbarShown(1) && w->IsCommandChecked(cmd::kEditToolbar); }},
      {cmd::kDataToolbar, [&] { return w->IsToolbarShown(3) && w->IsCommandChecked(cmd::kDataToolbar); }},
      {cmd::kMainToolbar, [&] { return !w->IsToolbarShown(0); }},
      {cmd::kNavigationToolbar, [&] { return !w->IsToolbarShown(2); }},
      {cmd::kStatusBar, [&] { return !w->IsStatusBarShown() && !w->IsCommandChecked(cmd::kStatusBar); }},
      {cmd::kStatusBar, [&] { return w->IsStatusBarShown() && w->IsCommandChecked(cmd::kStatusBar); }},
      {cmd::kEditMode, [&] { return !EditBool("EditMode") && w->IsCommandEnabled(cmd::kRefresh) &&
                                    !w->IsCommandEnabled(cmd::kInsertText) &&
                                    !w->IsCommandEnabled(cmd::kCopy); }},
      {cmd::kEditMode, [&] { return EditBool("EditMode") && !w->IsCommandEnabled(cmd::kRefresh) &&
                                    w->IsCommandEnabled(cmd::kInsertText); }},
  };
  for (const Case& c : cases) {
    // The effect is tested without pumping events in between, so each command must have finished
    // its work when it returns.
    frame_->OnCommand(c.id);
    EXPECT_TRUE(c.effect()) << "command " << c.id;
  }
  // A question would have been recorded here; none of these commands may ask one.
  EXPECT_TRUE(scripted::Asked().empty());
}

TEST_F(Frame, ElementCommandsFollowTheSelection) {
  Start();
  MakeLabelFile();
  platform::ui::FrameWindow* w = frame_->Window();
  // Element 1 is the shape: it has properties, but download stays disabled for it.
  SelectElement(1);
  EXPECT_TRUE(w->IsCommandEnabled(cmd::kElementProperties));
  EXPECT_FALSE(w->IsCommandEnabled(cmd::kDownloadElement));
  // With -1 no element is selected, and the commands that need one have to go off.
  SelectElement(-1);
  for (UINT id : {cmd::kElementProperties, cmd::kToFront, cmd::kToBottom, cmd::kSaveElement})
    EXPECT_FALSE(w->IsCommandEnabled(id)) << id;

  // To front passes -3, to the bottom -1; Delete removes the selected element.
  SelectElement(0);
  frame_->OnCommand(cmd::kToFront);
  DispatchDriver last;
  // Title was element 0 and is looked for at index 2, the last of the three: the front is the end
  // of the list.
  control_.AddLongArg(2);
  platform::com::Variant item = control_.InvokeByNameV("Element");
  last.Attach(item.pdispVal);
  char* name = last.GetAnsiString("Name", 65001);
  EXPECT_STREQ(name, "Title");
  // GetAnsiString hands over a buffer that the caller has to free.
  std::free(name);
  Sub("Edit")->PutLong("SelectedElement", 2);
  frame_->OnCommand(cmd::kToBottom);
  Sub("Edit")->PutLong("SelectedElement", 0);
  frame_->OnCommand(cmd::kDelete);
  // Three elements less the deleted one.
  EXPECT_EQ(control_.GetLong("ElementCount"), 2);
  Sub("Edit")->PutLong("SelectedElement", -1);
  // With nothing selected Delete has no target, and the count stays at 2.
  frame_->OnCommand(cmd::kDelete);
  EXPECT_EQ(control_.GetLong("ElementCount"), 2);

  // Edit mode off: every element command and insert tool is disabled.
  SelectElement(0);
  // An element is selected at this point, so what is disabled below is disabled by the mode and
  // not by a missing selection.
  frame_->OnCommand(cmd::kEditMode);
  for (UINT id : {cmd::kElementProperties, cmd::kToFront, cmd::kToBottom, cmd::kDownloadElement,
                  cmd::kUploadElement, cmd::kSaveElement, cmd::kInsertText, cmd::kDelete})
    EXPECT_FALSE(w->IsCommandEnabled(id)) << id;
}

TEST_F(Frame, AcceleratorsRunOnlyEnabledCommands) {
  Start();
  MSG msg;
  msg.message = WM_KEYDOWN;
  msg.wParam = '5';
  // The return value says that the key was used up, and the zoom shows that its command ran.
  EXPECT_TRUE(frame_->PreTranslateMessage(&msg, {false, true, false}));
  EXPECT_EQ(EditLong("Zoom"), 50);
  frame_->OnCommand(cmd::kEditMode);  // off: the insert tools are disabled
  msg.wParam = 'T';
  // The key still counts as used although its command is disabled, so the answer is true while the
  // tool stays unchecked. The same key runs the command once edit mode is back on.
  EXPECT_TRUE(frame_->PreTranslateMessage(&msg, {true, true, false}));
  EXPECT_FALSE(frame_->Window()->IsCommandChecked(cmd::kInsertText));
  frame_->OnCommand(cmd::kEditMode);
  EXPECT_TRUE(frame_->PreTranslateMessage(&msg, {true, true, false}));
  EXPECT_TRUE(frame_->Window()->IsCommandChecked(cmd::kInsertText));
  // Esc has no entry of the frame's own: it goes on to the control.
  msg.wParam = VK_ESCAPE;
  // The result is not tested, just that the chosen insert tool is still active afterwards.
  frame_->PreTranslateMessage(&msg, {false, false, false});
  EXPECT_TRUE(frame_->Window()->IsCommandChecked(cmd::kInsertText));
}

TEST_F(Frame, OpensALabelFileAfterTheSaveQuestion) {
  Start();
  const std::string file = MakeLabelFile();
  // Saving has cleared the flag, so the question further down comes from the edit made next and
  // not from building the label.
  EXPECT_FALSE(frame_->EditFlag());
  AddElement(3, u"Extra");
  frame_->Sink()->OnElementChanged(3);  // as the control reports an edit
  EXPECT_TRUE(frame_->EditFlag());
  // Cancel leaves everything as it was.
  scripted::QueueMessageBoxAnswer(IDCANCEL);
  frame_->OnCommand(cmd::kOpen);
  EXPECT_EQ(control_.GetLong("ElementCount"), 4);
  // Asked looks at the record without emptying it, so the Cancel question is still counted in the
  // two found below.
  EXPECT_EQ(scripted::Asked().size(), 1u);
  // No: the file dialog, then the label.
  scripted::QueueMessageBoxAnswer(IDNO);
  // The file dialog has an answer queue of its own and does not appear among the recorded
  // questions.
  platform::ui::QueueOpenFileAnswer(file);
  frame_->OnCommand(cmd::kOpen);
  const auto asked = scripted::TakeAsked();
  // The Cancel question and the No question; the second is the one whose words are checked.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[1].text, u"Do you want to save the label first?");
  EXPECT_EQ(asked[1].caption, u"Question");
  // The label loads while events are pumped. The count falls from 4 to 3 when the file's label has
  // replaced the edited one.
  ASSERT_TRUE(PumpUntil([&] { return control_.GetLong("ElementCount") == 3; }));
  EXPECT_EQ(frame_->LabelPath(), file);
  EXPECT_EQ(frame_->History().size(), 1u);
  // The control's load event is waited for separately, since the elements can be there before it
  // arrives.
  ASSERT_TRUE(PumpUntil([&] { return LoggedLine("Label loaded successfully"); }))
      << frame_->EventLogText().Text();
  // A label that finished loading holds no change: the next open asks nothing.
  EXPECT_FALSE(frame_->EditFlag());
  platform::ui::QueueOpenFileAnswer(file);
  frame_->OnCommand(cmd::kOpen);
  EXPECT_TRUE(scripted::TakeAsked().empty());
  // Save writes to the opened file at once.
  const auto before = std::filesystem::last_write_time(file);
  // With the file removed, its return proves that Save wrote it. No answer is queued, so Save must
  // do without a dialog.
  std::filesystem::remove(file);
  frame_->OnCommand(cmd::kSave);
  EXPECT_TRUE(std::filesystem::exists(file));
  (void)before;
}

// A path longer than a Windows path buffer is opened and saved whole, never cut to another file.
TEST_F(Frame, ALongPathIsOpenedAndSavedWhole) {
  Start();
  // The helper's file has a short path and serves as the source for the copy in the deep folder.
  const std::string file = MakeLabelFile();
  std::string folder = dir();
  while (folder.size() < 300) folder += "/a-folder-of-forty-characters-in-a-path-";
  std::filesystem::create_directories(folder);
  const std::string longFile = folder + "/label.tessary";
  std::filesystem::copy_file(file, longFile);
  platform::ui::QueueOpenFileAnswer(longFile);
  frame_->OnCommand(cmd::kOpen);
  ASSERT_TRUE(PumpUntil([&] { return LoggedLine("Label loaded successfully"); }))
      << frame_->EventLogText().Text();
  EXPECT_EQ(frame_->LabelPath(), longFile);
  // Removed first, so that a file found afterwards can only come from the save.
  std::filesystem::remove(longFile);
  frame_->OnCommand(cmd::kSave);
  EXPECT_TRUE(std::filesystem::exists(longFile));
  // 259 characters are what a MAX_PATH buffer of 260 holds beside its terminator; a path cut there
  // would have left a file under that name.
  EXPECT_FALSE(std::filesystem::exists(longFile.substr(0, 259)));
}

TEST_F(Frame, StartLocationFromAServerAndTheDownloadLog) {
  // Declared outside the block, so that the server answers while the second frame loads.
  nettest::TestHttpServer server;
  {
    Start();
    const std::string file = MakeLabelFile();
    nettest::Reply reply;
    reply.pieces = {ReadFile(file)};
    server.Route("/start.tessary", reply);
    // The first frame was needed just to make the label. It and the test's reference to its
    // control have to go before Start builds the second pair.
    frame_.reset();
    control_.Release();
  }
  const std::u16string url = server.Url("/start.tessary");
  // Set before Start, which loads it. Narrowing each UTF-16 unit to a char is right here because a
  // loopback address is plain ASCII.
  browser::SetStartLocation(std::string(url.begin(), url.end()));
  Start();
  ASSERT_TRUE(PumpUntil([&] { return LoggedLine("Label loaded successfully"); }))
      << frame_->EventLogText().Text();
  EXPECT_EQ(control_.GetLong("ElementCount"), 3);
  // The control reports the location exactly as it was given.
  EXPECT_EQ(Src(), browser::StartLocation());
  EXPECT_EQ(frame_->Window()->StatusText(), u"Label loaded successfully");
  // What a user sees: the frame with the label from the server.
  scripted::ProcessPendingEvents();
  // Goes to the working directory and not to the test's folder, so the picture is still there
  // after the run.
  const std::string shot = (std::filesystem::current_path() / "tessview-main-window.png").string();
  EXPECT_TRUE(frame_->Window()->SaveScreenshot(shot));
  // A rough check that the picture is more than an empty file.
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

TEST_F(Frame, AStartLocationThatCannotLoadLeavesTheProgramUsable) {
  nettest::TestHttpServer server;
  // No route is set for this name, so the server has nothing to deliver.
  const std::u16string url = server.Url("/missing.tessary");
  browser::SetStartLocation(std::string(url.begin(), url.end()));
  Start();
  ASSERT_TRUE(PumpUntil([&] { return LoggedLine("Label load failed (see the log)"); }))
      << frame_->EventLogText().Text();
  // The status gives the reason with the code's text, not only a pointer to the log.
  ASSERT_TRUE(PumpUntil([&] {
    // Waited for separately, because the reason arrives as an event after the failure. The two
    // numbers in the text are one HRESULT: 0x800C0006 read as a signed 32-bit value is
    // -2146697210.
    return frame_->Window()->StatusText() ==
           u"Label not loaded: Pindrel download completed with result:-2146697210 (0x800C0006: "
           u"The requested object was not found.)";
  })) << std::string(frame_->Window()->StatusText().begin(), frame_->Window()->StatusText().end());
  // A command still has to work after the failed load.
  frame_->OnCommand(cmd::kZoom200);
  EXPECT_EQ(EditLong("Zoom"), 200);
}

TEST_F(Frame, OpenUrlDialogLoadsTheLocation) {
  nettest::TestHttpServer server;
  Start();
  const std::string file = MakeLabelFile();
  nettest::Reply reply;
  reply.pieces = {ReadFile(file)};
  server.Route("/b.tessary", reply);
  const std::u16string url = server.Url("/b.tessary");
  // The address is typed into the dialog's combo box by the script, then OK is clicked.
  scripted::QueueDialogAnswer(
      DialogAnswer::ForTemplate(browser::dlgid::kOpenUrl).SetText(browser::dlgid::kUrlCombo, url).Click(IDOK));
  frame_->OnCommand(cmd::kOpenUrl);
  ASSERT_TRUE(PumpUntil([&] { return LoggedLine("Label loaded successfully"); }));
  EXPECT_EQ(Src(), std::string(url.begin(), url.end()));
  // A label from a URL has no file behind it, so no path may be left over for a later save.
  EXPECT_TRUE(frame_->LabelPath().empty());
  // The history's locations are offered next time, sorted, the empty one left out.
  frame_->Log("x");
  // Opened a second time just to see what it offers, then cancelled.
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kOpenUrl).Click(IDCANCEL));
  frame_->OnCommand(cmd::kOpenUrl);
  auto asked = scripted::TakeAsked();
  ASSERT_FALSE(asked.empty());
  // initialFields holds the dialog as it was before the scripted answer touched it, so this is the
  // location the dialog itself put there.
  EXPECT_EQ(asked.back().initialFields.Text(browser::dlgid::kUrlCombo), url);

}

// A new label's data source is on but holds no fields: the label prints as it stands, and the
// dialog asks for copies, not for a record limit.
TEST_F(Frame, ANewLabelPrints) {
  Start();
  // The test means something only while a new label has its data source on, so it stops here if
  // that ever changes.
  ASSERT_NE(Sub("Variables")->GetBool("UseDataSource"), VARIANT_FALSE);
  AddElement(1, u"Title");
  PrintCopies(u"2");
  const auto asked = scripted::TakeAsked();
  // The settings and the printer dialog; a third entry would be an error message.
  ASSERT_EQ(asked.size(), 2u);
  // One copy is offered, against the 1000 that the next test finds for a data source with a field.
  EXPECT_EQ(asked[0].initialFields.Text(browser::dlgid::kNumber), u"1");
  EXPECT_EQ(asked[0].initialFields.Text(browser::dlgid::kQuestion),
            u"How many copies of the label do you want to print?");
  // The end of the print job arrives as an event, so events are pumped until it is logged.
  ASSERT_TRUE(PumpUntil([&] { return LoggedLine("Printing complete"); })) << frame_->EventLogText().Text();
  EXPECT_TRUE(LoggedLine("2 labels printed")) << frame_->EventLogText().Text();
  EXPECT_TRUE(std::filesystem::exists(pdf_));
}

TEST_F(Frame, PrintDialogPrintsTheNumberEnteredAndLogsIt) {
  Start();
  MakeLabelFile();
  // A data source with a field but without records prints nothing: the control's error text
  // is shown.
  Sub("Variables")->PutBool("UseDataSource", VARIANT_TRUE);
  {
    // The arguments collect in this driver object until the call, so one object is kept for all of
    // them instead of asking for Variables each time.
    auto variables = Sub("Variables");
    variables->AddLongArg(40);
    variables->AddLongArg(8);
    BSTR name = SysAllocString(u"name");
    variables->AddStringArg(name);
    SysFreeString(name);
    EXPECT_NE(variables->InvokeByNameV("AddField").vt, VT_ERROR);
  }
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kPrintSettings).Click(IDOK));
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(1538).Click(IDOK));
  // The third answer is for the control's error message, which comes after both dialogs have been
  // confirmed.
  scripted::QueueMessageBoxAnswer(IDOK);
  frame_->OnCommand(cmd::kPrint);
  auto failed = scripted::TakeAsked();
  ASSERT_EQ(failed.size(), 3u);
  // 1000 is offered as the record limit, since the data source now has a field.
  EXPECT_EQ(failed[0].initialFields.Text(browser::dlgid::kNumber), u"1000");
  EXPECT_EQ(failed[0].initialFields.Focused(), IDOK);  // Enter prints
  EXPECT_NE(failed[2].text.find(u"No label was printed"), std::u16string::npos);
  // Without the data source the next print asks for copies again.
  Sub("Variables")->PutBool("UseDataSource", VARIANT_FALSE);
  Sub("Label")->PutLong("Width", 5000);
  Sub("Label")->PutLong("Height", 3000);
  // Clears away whatever the failed print may have left, so that the checks below speak about the
  // cancelled and the real print. Removing a file that is not there is no error.
  std::filesystem::remove(pdf_);
  // Cancel prints nothing.
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kPrintSettings).Click(IDCANCEL));
  frame_->OnCommand(cmd::kPrint);
  EXPECT_FALSE(std::filesystem::exists(pdf_));
  PrintCopies(u"2");
  const auto asked = scripted::TakeAsked();
  // One settings dialog from the cancelled print, then the settings and printer dialogs of the
  // real one; this is why the checks below read entry 1.
  ASSERT_EQ(asked.size(), 3u);
  for (const auto& q : asked) EXPECT_TRUE(q.answered || q.templateId == browser::dlgid::kPrintSettings) << q.failure;
  EXPECT_EQ(asked[1].initialFields.Text(browser::dlgid::kNumber), u"1");
  EXPECT_EQ(asked[1].initialFields.Text(browser::dlgid::kQuestion),
            u"How many copies of the label do you want to print?");
  ASSERT_TRUE(PumpUntil([&] { return LoggedLine("Printing complete"); })) << frame_->EventLogText().Text();
  EXPECT_TRUE(LoggedLine("Printing starts"));
  EXPECT_TRUE(std::filesystem::exists(pdf_));
  EXPECT_GT(std::filesystem::file_size(pdf_), 500u);
}

TEST_F(Frame, TextDialogsShowTheirTexts) {
  Start();
  MakeLabelFile();
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kHtmlCode).Click(IDOK));
  frame_->OnCommand(cmd::kShowHtml);
  std::vector<std::string> opened;
  // Replaces the opener for the whole process, so the Go button starts no web browser. The
  // function writes to the local vector opened and is taken out again before that vector goes
  // away.
  platform::shell::SetOpenerForTesting([&](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  // The steps run in this order: the second site is selected, Go opens it, and OK closes the
  // dialog.
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kAbout)
                                  .Select(browser::dlgid::kSites, 1)
                                  .Click(browser::dlgid::kGo)
                                  .Click(IDOK));
  frame_->OnCommand(cmd::kAbout);
  platform::shell::SetOpenerForTesting(nullptr);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 2u);
  for (const auto& q : asked) EXPECT_TRUE(q.answered) << q.failure;
  char* params = control_.GetAnsiString("ObjectParams", 65001);
  // Stops before strlen would be given a null pointer.
  ASSERT_NE(params, nullptr);
  const std::u16string html = asked[0].initialFields.Text(browser::dlgid::kHtmlEdit);
  EXPECT_FALSE(html.empty());
  // Compares lengths only. The bytes are widened one by one, so the two agree as long as the
  // parameters are plain ASCII.
  EXPECT_EQ(html.size(), std::u16string(params, params + std::strlen(params)).size());
  std::free(params);
  EXPECT_EQ(asked[1].initialFields.Items(browser::dlgid::kSites),
            (std::vector<std::u16string>{u"Tessary ActiveX WEB site", u"Tessview WEB site"}));
  // Exactly one address was opened, the one belonging to the site at index 1.
  EXPECT_EQ(opened, std::vector<std::string>{browser::kBrowserWebAddress});
}

TEST_F(Frame, ElementTransferWithoutAnAddressSaysSo) {
  Start();
  MakeLabelFile();
  // The text element has been given no address for either direction.
  SelectElement(0);
  // The message box opens inside OnCommand, so its answer has to be waiting before the command
  // runs.
  scripted::QueueMessageBoxAnswer(IDOK);
  frame_->OnCommand(cmd::kDownloadElement);
  scripted::QueueMessageBoxAnswer(IDOK);
  frame_->OnCommand(cmd::kUploadElement);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 2u);
  // Compared with the program's own string table, so a changed wording there does not break the
  // test.
  EXPECT_EQ(asked[0].text, browser::String(browser::str::kNoDownloadSource));
  EXPECT_EQ(asked[1].text, browser::String(browser::str::kNoUploadDestination));
}

TEST_F(Frame, AFailedSaveIsReportedAndKeepsTheWindow) {
  Start();
  MakeLabelFile();
  AddElement(4, u"Star");
  control_.PutLong("BackColor", 0xFFFFFF);  // the control's own dirty state
  // Without a pending change closing would ask nothing, and the answers queued below would not
  // match.
  ASSERT_TRUE(frame_->EditFlag());
  // Yes asks for the file; one that cannot be written is reported and the window stays.
  const std::string missing = dir() + "/no-folder/x.tessary";
  // The answers follow the path of the close: Yes to saving, a file name in a folder that does not
  // exist, and OK on the error message.
  scripted::QueueMessageBoxAnswer(IDYES);
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kSaveLabel)
                                  .SetText(browser::dlgid::kSaveFile,
                                           std::u16string(missing.begin(), missing.end()))
                                  .Click(IDOK));
  scripted::QueueMessageBoxAnswer(IDOK);
  // False keeps the window open, so the label that could not be written is not lost.
  EXPECT_FALSE(frame_->OnClose());
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2].text, u"The label could not be saved.");
  // Cancel in the Save label dialog keeps the window too.
  scripted::QueueMessageBoxAnswer(IDYES);
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kSaveLabel).Click(IDCANCEL));
  EXPECT_FALSE(frame_->OnClose());
  // The question and the save dialog, with no error message after a cancel.
  EXPECT_EQ(scripted::TakeAsked().size(), 2u);
  // All four elements are still there after both attempts to close.
  EXPECT_EQ(control_.GetLong("ElementCount"), 4);
  // No gives up the changes, and this time the close goes through.
  scripted::QueueMessageBoxAnswer(IDNO);
  EXPECT_TRUE(frame_->OnClose());
}

}  // namespace

#endif
