// The browser's navigation history and location commands, and the Data commands, on the
// offscreen platform with the real control: labels served by a loopback HTTP server.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "browser/dialogs.h"
#include "browser/main_frame.h"
#include "browser/navigation_history.h"
#include "browser/resources.h"
#include "browser/save_label_dialog.h"
#include "browser/start_up.h"
#include "browser/upload.h"
#include "label_control/label_security.h"
#include "platform/dispatch/class_creation.h"
#include "platform/ui/dialog.h"
#include "platform/ui/frame_window.h"
#include "platform/ui/scripted_answers.h"
#include "tests/browser/browser_frame_fixture.h"
#include "tests/browser/browser_test_support.h"
#include "tests/label_control/control_test_registry.h"
#include "tests/platform/net/test_http_server.h"

namespace {

using browser::NavigationHistory;
using Entries = std::vector<std::string>;

// The invariant and the push, back and forward rules on the bare history.
TEST(NavigationHistory, PushBackForwardKeepTheInvariant) {
  NavigationHistory h;
  EXPECT_EQ(h.Entries(), Entries{""});
  h.Push("");  // nothing loaded yet: the empty entry is reused
  EXPECT_EQ(h.Entries(), Entries{""});
  h.Push("a");
  h.Push("b");
  EXPECT_EQ(h.Entries(), (Entries{"a", "b", ""}));
  EXPECT_EQ(h.Index(), 2u);
  std::string to;
  h.RecordCurrent("c");
  ASSERT_TRUE(h.StepBack(&to));
  EXPECT_EQ(to, "b");
  EXPECT_EQ(h.Entries(), (Entries{"a", "b", "c"}));
  // A push in the middle drops the forward part.
  h.Push("b");
  EXPECT_EQ(h.Entries(), (Entries{"a", "b", ""}));
  // Back over an empty current entry removes it.
  ASSERT_TRUE(h.StepBack(&to));
  EXPECT_EQ(h.Entries(), (Entries{"a", "b"}));
  ASSERT_TRUE(h.StepBack(&to));
  EXPECT_EQ(to, "a");
  EXPECT_FALSE(h.StepBack(&to));  // at index 0
  ASSERT_TRUE(h.StepForward(&to));
  EXPECT_EQ(to, "b");
  EXPECT_FALSE(h.StepForward(&to));  // at the last entry
  // A broken index is repaired by resetting.
  h.SetIndexForTest(7);
  EXPECT_TRUE(h.Validate());
  EXPECT_EQ(h.Entries(), Entries{""});
  h.SetIndexForTest(3);
  h.Push("x");
  EXPECT_EQ(h.Entries(), (Entries{"x", ""}));
}

#ifdef PINDRELCORE_PATH

using browser::MainFrame;
using platform::com::DispatchDriver;
using platform::ui::scripted::DialogAnswer;
namespace cmd = browser::cmd;
namespace scripted = platform::ui::scripted;

using browser_test::ReadFile;

class Navigation : public browser_test::FrameFixture {
 protected:
  int Loads() {
    const std::string& log = frame_->EventLogText().Text();
    int n = 0;
    for (std::size_t at = log.find("Label loaded successfully"); at != std::string::npos;
         at = log.find("Label loaded successfully", at + 1))
      ++n;
    return n;
  }
  // Waits for the next finished load; the label shown then has `elements` elements.
  void WaitLoad(int before, LONG elements) {
    ASSERT_TRUE(PumpUntil([&] { return Loads() > before; })) << frame_->EventLogText().Text();
    EXPECT_EQ(control_.GetLong("ElementCount"), elements);
  }
  // Serves labels /a, /b, /c holding 1, 2 and 3 elements; their addresses.
  std::vector<std::string> ServeLabels() {
    std::vector<std::string> urls;
    int count = 0;
    for (const char* name : {"a", "b", "c"}) {
      control_.AddBoolArg(VARIANT_TRUE);
      control_.InvokeByNameV("Clear");
      ++count;
      for (int i = 0; i < count; ++i) AddElement(3, i == 0 ? u"Box1" : i == 1 ? u"Box2" : u"Box3");
      const std::string path = dir() + "/" + name + ".tessary";
      EXPECT_TRUE(frame_->SaveLabel(path));
      nettest::Reply reply;
      reply.pieces = {ReadFile(path)};
      server_.Route(std::string("/") + name + ".tessary", reply);
      const std::u16string url = server_.Url(std::string("/") + name + ".tessary");
      urls.emplace_back(url.begin(), url.end());
    }
    // A saved label is at its file: the tests start from a label without a location.
    control_.PutString("Src", "", 0);
    return urls;
  }
  void OpenUrl(const std::string& url) {
    scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kOpenUrl)
                                    .SetText(browser::dlgid::kUrlCombo, std::u16string(url.begin(), url.end()))
                                    .Click(IDOK));
    frame_->OnCommand(cmd::kOpenUrl);
  }
  bool Enabled(UINT id) { return frame_->Window()->IsCommandEnabled(id); }

  nettest::TestHttpServer server_;
};

TEST_F(Navigation, BackBackForwardOverServedLabels) {
  Start();
  const auto urls = ServeLabels();
  frame_->OnCommand(cmd::kEditMode);  // Back and Forward follow the history outside edit mode
  int loads = Loads();
  control_.PutString("Src", urls[0].c_str(), 0);
  WaitLoad(loads, 1);
  loads = Loads();
  OpenUrl(urls[1]);
  WaitLoad(loads, 2);
  loads = Loads();
  OpenUrl(urls[2]);
  WaitLoad(loads, 3);
  EXPECT_EQ(frame_->History(), (Entries{urls[0], urls[1], ""}));
  EXPECT_TRUE(Enabled(cmd::kBack));
  EXPECT_FALSE(Enabled(cmd::kForward));

  struct Step {
    UINT command;
    std::size_t url;
    LONG elements;
    std::size_t index;
    bool back, forward;
  };
  for (const Step& step : {Step{cmd::kBack, 1, 2, 1, true, true}, Step{cmd::kBack, 0, 1, 0, false, true},
                           Step{cmd::kForward, 1, 2, 1, true, true}}) {
    loads = Loads();
    frame_->OnCommand(step.command);
    WaitLoad(loads, step.elements);
    EXPECT_EQ(Src(), urls[step.url]);
    EXPECT_EQ(frame_->History(), (Entries{urls[0], urls[1], urls[2]}));
    EXPECT_EQ(frame_->Navigation().Index(), step.index);
    EXPECT_EQ(Enabled(cmd::kBack), step.back);
    EXPECT_EQ(Enabled(cmd::kForward), step.forward);
    EXPECT_TRUE(frame_->LabelPath().empty());
  }
  // Only the two Open URL dialogs were shown: no save question for an unmodified label.
  EXPECT_EQ(scripted::TakeAsked().size(), 2u);
  // Refresh reloads the same location and keeps the history.
  loads = Loads();
  frame_->OnCommand(cmd::kRefresh);
  WaitLoad(loads, 2);
  EXPECT_EQ(Src(), urls[1]);
  EXPECT_EQ(frame_->History(), (Entries{urls[0], urls[1], urls[2]}));
  // Back at index 0 does nothing.
  frame_->Navigation().SetIndexForTest(0);
  frame_->OnCommand(cmd::kBack);
  EXPECT_EQ(frame_->Navigation().Index(), 0u);
}

// Local files reach the control as file: URLs, so after a web label they still open from the
// disk: by Open, Back, Forward, Home and Refresh; the web label's server never hears of them.
TEST_F(Navigation, LocalFilesOpenAfterAWebLabel) {
  Start();
  const auto urls = ServeLabels();
  const std::string localB = dir() + "/b.tessary", localC = dir() + "/c.tessary";
  browser::SetStartLocation(localC);
  frame_->OnCommand(cmd::kEditMode);
  int loads = Loads();
  OpenUrl(urls[0]);
  WaitLoad(loads, 1);

  loads = Loads();
  platform::ui::QueueOpenFileAnswer(localB);
  frame_->OnCommand(cmd::kOpen);
  WaitLoad(loads, 2);
  EXPECT_EQ(Src().rfind("file://", 0), 0u) << Src();
  EXPECT_EQ(frame_->LabelPath(), localB);
  struct Step {
    UINT command;
    LONG elements;
    bool local;
  };
  for (const Step& step : {Step{cmd::kBack, 1, false}, Step{cmd::kForward, 2, true},
                           Step{cmd::kHome, 3, true}, Step{cmd::kRefresh, 3, true},
                           Step{cmd::kBack, 2, true}}) {
    loads = Loads();
    frame_->OnCommand(step.command);
    WaitLoad(loads, step.elements);
    EXPECT_EQ(Src().rfind(step.local ? "file://" : "http://", 0), 0u) << step.command << " " << Src();
  }
  for (const auto& request : server_.Requests())
    EXPECT_EQ(request.target, "/a.tessary") << request.method;
  EXPECT_EQ(frame_->EventLogText().Text().find("Label load failed"), std::string::npos)
      << frame_->EventLogText().Text();
}

TEST_F(Navigation, SetAsHomeThenHomeReturnsThereAndTheSaveQuestionComesFirst) {
  Start();
  const auto urls = ServeLabels();
  // Home with an empty start location pushes but goes nowhere.
  frame_->OnCommand(cmd::kHome);
  EXPECT_EQ(frame_->History(), Entries{""});
  int loads = Loads();
  control_.PutString("Src", urls[0].c_str(), 0);
  WaitLoad(loads, 1);
  // Set as home location writes "HomeURL" for the next start; Home keeps the old one.
  scripted::QueueMessageBoxAnswer(IDYES);
  frame_->OnCommand(cmd::kSetHome);
  auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, u"Do you want to set this as your home location?");
  EXPECT_EQ(asked[0].caption, u"test_browser");  // the program's name
  EXPECT_EQ(browser::ReadHomeLocation(), urls[0]);
  EXPECT_TRUE(browser::StartLocation().empty());

  browser::SetStartLocation(browser::ReadHomeLocation());
  loads = Loads();
  OpenUrl(urls[1]);
  WaitLoad(loads, 2);
  scripted::TakeAsked();
  EXPECT_EQ(frame_->History(), (Entries{urls[0], ""}));
  // A modified label: the question comes before the history is touched; Cancel keeps both.
  frame_->SetEditFlag(true);
  scripted::QueueMessageBoxAnswer(IDCANCEL);
  frame_->OnCommand(cmd::kHome);
  asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].text, u"Do you want to save the label first?");
  EXPECT_EQ(asked[0].caption, u"Question");
  EXPECT_EQ(Src(), urls[1]);
  EXPECT_EQ(frame_->History(), (Entries{urls[0], ""}));
  // No: Home records the departure and goes on.
  scripted::QueueMessageBoxAnswer(IDNO);
  loads = Loads();
  frame_->OnCommand(cmd::kHome);
  WaitLoad(loads, 1);
  EXPECT_EQ(scripted::TakeAsked().size(), 1u);
  EXPECT_EQ(Src(), urls[0]);
  EXPECT_EQ(frame_->History(), (Entries{urls[0], urls[1], ""}));
  // Back on a modified label asks too; Cancel stays where it is.
  frame_->SetEditFlag(true);
  scripted::QueueMessageBoxAnswer(IDCANCEL);
  frame_->OnCommand(cmd::kBack);
  EXPECT_EQ(scripted::TakeAsked().size(), 1u);
  EXPECT_EQ(Src(), urls[0]);
  EXPECT_EQ(frame_->Navigation().Index(), 2u);
  // Labels online the same way: Cancel leaves the history, No goes on.
  browser::SetOnlineLabelsLocation(urls[2]);
  scripted::QueueMessageBoxAnswer(IDCANCEL);
  frame_->OnCommand(cmd::kLabelsOnline);
  EXPECT_EQ(frame_->History(), (Entries{urls[0], urls[1], ""}));
  scripted::QueueMessageBoxAnswer(IDNO);
  loads = Loads();
  frame_->OnCommand(cmd::kLabelsOnline);
  WaitLoad(loads, 3);
  EXPECT_EQ(scripted::TakeAsked().size(), 2u);
  EXPECT_EQ(Src(), urls[2]);
  EXPECT_EQ(frame_->History(), (Entries{urls[0], urls[1], urls[0], ""}));
}

TEST_F(Navigation, TheDownloadProgressWindowIsOneAndClosesWhenTheLoadEnds) {
  Start();
  const auto urls = ServeLabels();
  frame_->ShowDownloadProgress();
  ASSERT_NE(frame_->DownloadProgress(), nullptr);
  frame_->SetProgressText("an earlier download");
  char text[64] = {};
  GetDlgItemTextA(frame_->DownloadProgress(), browser::dlgid::kProgressText, text, sizeof text);
  ASSERT_STREQ(text, "an earlier download");
  // A second window replaces the first (its handle may be reused, its text is new).
  frame_->ShowDownloadProgress();
  ASSERT_NE(frame_->DownloadProgress(), nullptr);
  GetDlgItemTextA(frame_->DownloadProgress(), browser::dlgid::kProgressText, text, sizeof text);
  EXPECT_STRNE(text, "an earlier download");
  const int loads = Loads();
  control_.PutString("Src", urls[0].c_str(), 0);
  WaitLoad(loads, 1);
  EXPECT_TRUE(frame_->DownloadProgress() == nullptr || !IsWindow(frame_->DownloadProgress()));
}

// The Data commands over a record cache held in the label's own lines.
class DataCommands : public Navigation {
 protected:
  void LoadRecords() {
    AddElement(1, u"Title");
    // The text commands are carried out on the label as it is.
    std::string text = "DATASOURCE:1,1,1:0,,,,\r\nDATAFIELD:N:8,255,0,Title,Text\r\n"
            "FIRSTCACHEDATA:one,\r\nCACHEDATA:two,\r\nCACHEDATA:three,\r\n";
    ASSERT_EQ(control_.PutString("TextCommands", text.c_str(), 65001), S_OK);
    variables_.AttachNoAddRef(control_.GetObject("Variables"));
    ASSERT_NE(variables_.Object(), nullptr);
  }
  std::size_t LogLines() {
    const std::string& log = frame_->EventLogText().Text();
    std::size_t n = 0;
    for (std::size_t at = log.find("\r\n"); at != std::string::npos; at = log.find("\r\n", at + 2)) ++n;
    return n;
  }
  DispatchDriver variables_;
};

TEST_F(DataCommands, MovesFillTheLabelAndAFailedMoveIsLogged) {
  Start();
  LoadRecords();
  struct Step {
    UINT command;
    const char* title;
  };
  for (const Step& step : {Step{cmd::kMoveFirst, "one"}, Step{cmd::kMoveNext, "two"},
                           Step{cmd::kMoveLast, "three"}, Step{cmd::kMovePrevious, "two"},
                           Step{cmd::kMoveFirst, "one"}}) {
    const std::size_t lines = LogLines();
    frame_->OnCommand(step.command);
    EXPECT_EQ(ElementText(0), step.title) << step.command;
    EXPECT_EQ(LogLines(), lines) << step.command;
  }
  // Past the first record with IgnoreErrors on (S_FALSE): the fixed hint.
  const char* hint =
      "Cannot change the current record. You may need to reset the data source. Turn off the No "
      "error mode to get more info.";
  frame_->OnCommand(cmd::kMovePrevious);
  EXPECT_TRUE(LoggedLine(hint)) << frame_->EventLogText().Text();
  // With IgnoreErrors off the control's own error text is logged instead.
  variables_.PutBool("IgnoreErrors", VARIANT_FALSE);
  frame_->OnCommand(cmd::kMoveLast);
  EXPECT_EQ(ElementText(0), "three");
  const std::size_t lines = LogLines();
  frame_->OnCommand(cmd::kMoveNext);
  ASSERT_EQ(LogLines(), lines + 1);
  const std::string& log = frame_->EventLogText().Text();
  const std::string last = log.substr(log.rfind("\r\n", log.size() - 3) + 2);
  EXPECT_EQ(last.find("Cannot change the current record"), std::string::npos) << last;
  EXPECT_GT(last.size(), 4u) << log;
  EXPECT_TRUE(scripted::TakeAsked().empty());  // no message box for a move
}

TEST_F(DataCommands, CacheCommandsStoreTheLabelAndShowTheirFailures) {
  Start();
  LoadRecords();
  frame_->OnCommand(cmd::kMoveFirst);
  auto setTitle = [&](const char* text) {
    control_.AddLongArg(0);
    platform::com::Variant item = control_.InvokeByNameV("Element");
    DispatchDriver title;
    title.Attach(item.pdispVal);
    title.PutString("Text", text, 65001);
  };
  // Add new cache entry: a record read from the label, after the others.
  setTitle("four");
  frame_->OnCommand(cmd::kAddCache);
  frame_->OnCommand(cmd::kMoveFirst);
  EXPECT_EQ(ElementText(0), "one");
  frame_->OnCommand(cmd::kMoveLast);
  EXPECT_EQ(ElementText(0), "four");
  frame_->OnCommand(cmd::kMovePrevious);
  EXPECT_EQ(ElementText(0), "three");
  // Update current cache entry: the label's text goes into the current record.
  setTitle("changed");
  frame_->OnCommand(cmd::kUpdateCache);
  frame_->OnCommand(cmd::kMoveFirst);
  frame_->OnCommand(cmd::kMoveLast);
  frame_->OnCommand(cmd::kMovePrevious);
  EXPECT_EQ(ElementText(0), "changed");
  EXPECT_TRUE(scripted::TakeAsked().empty());
  // Outside cache mode Update fails: one message box with the control's error text.
  variables_.PutBool("CacheMode", VARIANT_FALSE);
  scripted::QueueMessageBoxAnswer(IDOK);
  frame_->OnCommand(cmd::kUpdateCache);
  auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"test_browser");  // the program's name
  EXPECT_FALSE(asked[0].text.empty());
  // Add new cache entry whose AddNew fails: one box, nothing read or updated.
  scripted::QueueMessageBoxAnswer(IDOK);
  frame_->OnCommand(cmd::kAddCache);
  EXPECT_EQ(scripted::TakeAsked().size(), 1u);
  EXPECT_EQ(ElementText(0), "changed");
  // Clear cache empties it: no record to move to.
  variables_.PutBool("CacheMode", VARIANT_TRUE);
  frame_->OnCommand(cmd::kClearCache);
  frame_->OnCommand(cmd::kMoveFirst);
  EXPECT_TRUE(LoggedLine("Cannot change the current record. You may need to reset the data source. "
                     "Turn off the No error mode to get more info."));
}

#endif

}  // namespace

#ifdef PINDRELCORE_PATH
namespace {

// Saving a label with the contents of its text blocks beside it, then opening it from there.
class SaveContents : public Navigation {
 protected:
  DispatchDriver* ElementAt(LONG index) {
    control_.AddLongArg(index);
    platform::com::Variant item = control_.InvokeByNameV("Element");
    element_ = std::make_unique<DispatchDriver>();
    if (item.vt == VT_DISPATCH) element_->Attach(item.pdispVal);
    return element_.get();
  }
  std::string Text(DispatchDriver* element, const char* name) {
    char* text = element->GetAnsiString(name, 65001);
    std::string out = text != nullptr ? text : "<none>";
    std::free(text);
    return out;
  }
  std::unique_ptr<DispatchDriver> element_;
};

TEST_F(SaveContents, TextBlocksGoBesideTheLabelAndTheLabelReopensFromThere) {
  Start();
  const std::string folder = dir() + "/saved";
  std::filesystem::create_directories(folder);
  AddElement(2, u"note");
  ElementAt(0)->PutString("Text", "first note", 65001);
  AddElement(2, u"memo");
  ElementAt(1)->PutString("Text", "a memo", 65001);
  AddElement(2, u"..");  // not a file name of its own: skipped
  ElementAt(2)->PutString("Text", "dots", 65001);
  AddElement(5, u"photo");  // an image without an ImageType: skipped
  frame_->SetSaveOptions(MainFrame::kSaveImages | MainFrame::kSaveTexts | MainFrame::kUpdateReferences,
                         "");
  const std::string label = folder + "/label.tessary";
  ASSERT_TRUE(frame_->SaveLabel(label));
  EXPECT_TRUE(scripted::TakeAsked().empty());
  EXPECT_EQ(ReadFile(folder + "/note.txt"), "first note");
  EXPECT_EQ(ReadFile(folder + "/memo.txt"), "a memo");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    files.push_back(entry.path().filename().string());
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"label.tessary", "memo.txt", "note.txt"}));
  EXPECT_EQ(Text(ElementAt(0), "Src"), "note.txt");
  EXPECT_EQ(Text(ElementAt(1), "Src"), "memo.txt");
  EXPECT_EQ(Text(ElementAt(2), "Src"), "");
  char* lines = control_.GetAnsiString("TextCommands", 65001);
  const std::string before = lines != nullptr ? lines : "";
  std::free(lines);

  // Opened from the folder: the same lines, the texts read back from their files.
  control_.AddBoolArg(VARIANT_TRUE);
  control_.InvokeByNameV("Clear");
  int loads = Loads();
  control_.PutString("Src", label.c_str(), 0);
  WaitLoad(loads, 4);
  PumpUntil([&] { return Text(ElementAt(1), "Text") == "a memo"; });
  EXPECT_EQ(Text(ElementAt(0), "Text"), "first note");
  EXPECT_EQ(Text(ElementAt(1), "Text"), "a memo");
  lines = control_.GetAnsiString("TextCommands", 65001);
  EXPECT_EQ(lines != nullptr ? std::string(lines) : "", before);
  std::free(lines);

  // Saved again where it came from: the files are the elements' own sources, replaced
  // without a question.
  ElementAt(0)->PutString("Text", "second note", 65001);
  ElementAt(1)->PutString("Text", "another memo", 65001);
  ASSERT_TRUE(frame_->SaveLabel(label));
  EXPECT_TRUE(scripted::TakeAsked().empty());
  EXPECT_EQ(ReadFile(folder + "/note.txt"), "second note");
  EXPECT_EQ(ReadFile(folder + "/memo.txt"), "another memo");

  // Saved into a folder holding other files of those names: each is replaced only on Yes, and
  // what was kept is reported.
  const std::string other = dir() + "/other";
  std::filesystem::create_directories(other);
  std::ofstream(other + "/note.txt") << "theirs";
  std::ofstream(other + "/memo.txt") << "theirs too";
  scripted::QueueMessageBoxAnswer(IDYES);  // note.txt
  scripted::QueueMessageBoxAnswer(IDNO);   // memo.txt
  scripted::QueueMessageBoxAnswer(IDOK);   // the report
  ASSERT_TRUE(frame_->SaveLabel(other + "/label.tessary"));
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_NE(asked[0].text.find(u"note.txt already exists."), std::u16string::npos);
  EXPECT_NE(asked[2].text.find(u"memo.txt: kept the existing file"), std::u16string::npos);
  EXPECT_EQ(ReadFile(other + "/note.txt"), "second note");
  EXPECT_EQ(ReadFile(other + "/memo.txt"), "theirs too");
  for (const std::string& each : {folder, other})
    for (const auto& entry : std::filesystem::directory_iterator(each))
      EXPECT_EQ(entry.path().string().find(".saving"), std::string::npos) << entry.path();
}

// After a save with updated references the label is at its new file: its elements' bare
// sources load from the folder it was saved into, and the next save asks nothing.
TEST_F(SaveContents, SourcesAndTheLabelsLocationAgreeAfterSaveAs) {
  Start();
  AddElement(2, u"note");
  ElementAt(0)->PutString("Text", "the note", 65001);
  frame_->SetSaveOptions(MainFrame::kSaveTexts | MainFrame::kUpdateReferences, "");
  const std::string first = dir() + "/first", second = dir() + "/second";
  for (const std::string& folder : {first, second}) std::filesystem::create_directories(folder);
  ASSERT_TRUE(frame_->SaveLabel(first + "/label.tessary"));
  ASSERT_TRUE(frame_->SaveLabel(first + "/label.tessary"));
  EXPECT_TRUE(scripted::TakeAsked().empty());
  ASSERT_TRUE(frame_->SaveLabel(second + "/label.tessary"));
  EXPECT_TRUE(scripted::TakeAsked().empty());
  EXPECT_EQ(Src(), browser::LocationForControl(second + "/label.tessary"));
  EXPECT_FALSE(frame_->EditFlag());
  // The copy in the second folder is the one the element now reads.
  std::ofstream(second + "/note.txt", std::ios::trunc) << "read back";
  ElementAt(0)->InvokeByNameV("Reload");
  ASSERT_TRUE(PumpUntil([&] { return Text(ElementAt(0), "Text") == "read back"; }))
      << Text(ElementAt(0), "Text") << "\n" << frame_->EventLogText().Text();
}

// A label from the network keeps its address after a save: it keeps the network's rules.
TEST_F(SaveContents, ALabelFromTheNetworkKeepsItsAddressAfterASave) {
  Start();
  const auto urls = ServeLabels();
  const int loads = Loads();
  OpenUrl(urls[1]);
  WaitLoad(loads, 2);
  ASSERT_TRUE(frame_->SaveLabel(dir() + "/copy.tessary"));
  EXPECT_EQ(Src(), urls[1]);
}

// A label file that cannot be written leaves the earlier one whole.
TEST_F(SaveContents, AFailedSaveKeepsTheEarlierFile) {
  Start();
  AddElement(2, u"note");
  const std::string label = dir() + "/keep.tessary";
  ASSERT_TRUE(frame_->SaveLabel(label));
  const std::string earlier = ReadFile(label);
  // Files may grow to 64 bytes only: the write fails before the rename.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  AddElement(2, u"more");
  const bool saved = frame_->SaveLabel(label);
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadFile(label), earlier);
  for (const auto& entry : std::filesystem::directory_iterator(dir()))
    EXPECT_EQ(entry.path().string().find(".saving"), std::string::npos) << entry.path();
  EXPECT_FALSE(frame_->SaveLabel(dir() + "/"));  // no file part
}

// Links planted where a save puts its temporary files (the old fixed name, and names of this
// process) are never written through: the file they point at outside stays as it was, and the
// label and its element contents land in the chosen folder.
TEST_F(SaveContents, SavesNeverWriteThroughPlantedLinks) {
  Start();
  const std::string folder = dir() + "/chosen", outside = dir() + "/outside.txt";
  std::filesystem::create_directories(folder);
  std::ofstream(outside) << "untouched";
  const std::string label = folder + "/label.tessary", note = folder + "/note.txt";
  for (const std::string& target : {label, note}) {
    std::filesystem::create_symlink(outside, target + ".saving");
    for (int n = 0; n < 20; ++n)
      std::filesystem::create_symlink(
          outside, target + ".saving-" + std::to_string(getpid()) + "-" + std::to_string(n));
  }
  AddElement(2, u"note");
  ElementAt(0)->PutString("Text", "the note", 65001);
  frame_->SetSaveOptions(MainFrame::kSaveTexts | MainFrame::kUpdateReferences, "");
  ASSERT_TRUE(frame_->SaveLabel(label));
  EXPECT_EQ(ReadFile(outside), "untouched");
  EXPECT_EQ(ReadFile(note), "the note");
  EXPECT_NE(ReadFile(label).find("TEXT:note:"), std::string::npos) << ReadFile(label);
  EXPECT_FALSE(std::filesystem::is_symlink(label));
}

}  // namespace
#endif

#ifdef PINDRELCORE_PATH
namespace {

// Save as runs the Save label dialog: its fields, its enabling rule and what Save writes back.
TEST_F(SaveContents, SaveAsRunsTheSaveLabelDialog) {
  Start();
  AddElement(2, u"note");
  ElementAt(0)->PutString("Text", "from the dialog", 65001);
  const std::string label = dir() + "/dialog.tessary";
  const std::u16string wide(label.begin(), label.end());
  // Cancel writes nothing.
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kSaveLabel)
                                  .SetText(browser::dlgid::kSaveFile, wide)
                                  .Click(IDCANCEL));
  frame_->OnCommand(cmd::kSaveAs);
  EXPECT_FALSE(std::filesystem::exists(label));
  EXPECT_TRUE(frame_->LabelPath().empty());
  auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  const auto& initial = asked[0].initialFields;
  EXPECT_EQ(asked[0].caption, u"Save label");
  EXPECT_EQ(initial.Check(browser::dlgid::kUpdateReferences), BST_CHECKED);
  EXPECT_EQ(initial.Check(browser::dlgid::kResetTransforms), BST_CHECKED);
  // Nothing chosen: the choices are disabled; the folder fields are never shown.
  for (int id : {browser::dlgid::kUpdateReferences, browser::dlgid::kKeepReferences,
                 browser::dlgid::kResetTransforms})
    EXPECT_FALSE(initial.Enabled(id)) << id;
  EXPECT_FALSE(initial.Visible(browser::dlgid::kUpdateFolder));
  EXPECT_FALSE(initial.Visible(browser::dlgid::kKeepFolder));

  // Texts, keeping the references: the text file is written, the source stays.
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kSaveLabel)
                                  .SetText(browser::dlgid::kSaveFile, wide)
                                  .SetCheck(browser::dlgid::kSaveTexts, BST_CHECKED)
                                  .SetCheck(browser::dlgid::kKeepReferences, BST_CHECKED)
                                  .Click(IDOK));
  frame_->OnCommand(cmd::kSaveAs);
  asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].answeredFields.Enabled(browser::dlgid::kKeepReferences));
  EXPECT_FALSE(asked[0].answeredFields.Enabled(browser::dlgid::kResetTransforms));
  EXPECT_EQ(frame_->LabelPath(), label);
  EXPECT_EQ(frame_->SaveOptions(), MainFrame::kSaveTexts | MainFrame::kKeepReferences);
  EXPECT_TRUE(std::filesystem::exists(label));
  EXPECT_EQ(ReadFile(dir() + "/note.txt"), "from the dialog");
  EXPECT_EQ(Text(ElementAt(0), "Src"), "");
  // The next time the dialog shows the previous choice.
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kSaveLabel).Click(IDCANCEL));
  frame_->OnCommand(cmd::kSaveAs);
  asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].initialFields.Text(browser::dlgid::kSaveFile), wide);
  EXPECT_EQ(asked[0].initialFields.Check(browser::dlgid::kSaveTexts), BST_CHECKED);
  EXPECT_EQ(asked[0].initialFields.Check(browser::dlgid::kKeepReferences), BST_CHECKED);
}

}  // namespace
#endif

#ifdef PINDRELCORE_PATH
namespace {

// Browse fills the file field; Save element writes the selected text block where chosen.
TEST_F(SaveContents, BrowseAndSaveElementUseTheSaveFileDialog) {
  Start();
  AddElement(2, u"note");
  ElementAt(0)->PutString("Text", "just this element", 65001);
  const std::string label = dir() + "/browsed.tessary";
  platform::ui::QueueSaveFileAnswer(label);
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kSaveLabel)
                                  .Click(browser::dlgid::kSaveBrowse)
                                  .Click(IDOK));
  frame_->OnCommand(cmd::kSaveAs);
  scripted::TakeAsked();
  EXPECT_EQ(frame_->LabelPath(), label);
  EXPECT_TRUE(std::filesystem::exists(label));

  DispatchDriver edit;
  edit.AttachNoAddRef(control_.GetObject("Edit"));
  edit.PutLong("SelectedElement", 0);
  const std::string target = dir() + "/element.txt";
  platform::ui::QueueSaveFileAnswer(target);
  frame_->OnCommand(cmd::kSaveElement);
  EXPECT_EQ(ReadFile(target), "just this element");
  EXPECT_EQ(Text(ElementAt(0), "Src"), "");  // the source is not changed
  // A target that cannot be written is reported.
  platform::ui::QueueSaveFileAnswer(dir() + "/no-folder/element.txt");
  scripted::QueueMessageBoxAnswer(IDOK);
  frame_->OnCommand(cmd::kSaveElement);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].text.find(u"The element could not be saved"), std::u16string::npos);
}

}  // namespace
#endif

#ifdef PINDRELCORE_PATH
namespace {

// Upload to URL: the chosen element contents one post at a time, then the label.
TEST_F(SaveContents, UploadPostsTheTextBlocksThenTheLabel) {
  Start();
  // Uploads are allowed at the low security level only (the loopback server is no privileged
  // site); the default refuses them, which the control reports as failed posts.
  {
    ILabelSecurity* security = nullptr;
    ASSERT_EQ(control_.QueryInterface(ILabelSecurity::kIid,
                                      reinterpret_cast<void**>(&security)),
              S_OK);
    security->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kLow));
    security->Release();
  }
  AddElement(2, u"t1");
  ElementAt(0)->PutString("Text", "first text", 65001);
  AddElement(1, u"caption");  // a text label: passed over
  AddElement(2, u"t2");
  ElementAt(2)->PutString("Text", "second text", 65001);
  nettest::Reply accepted;
  accepted.pieces = {"OK\r\n"};
  server_.Route("/up", accepted);
  const std::u16string url = server_.Url("/up");
  // Cancel changes nothing and opens no window.
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kUploadLabel)
                                  .SetText(browser::dlgid::kUploadParams, u"a=b")
                                  .Click(IDCANCEL));
  frame_->OnCommand(cmd::kUpload);
  EXPECT_EQ(frame_->UploadProgress(), nullptr);
  EXPECT_TRUE(server_.Requests().empty());

  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kUploadLabel)
                                  .SetText(browser::dlgid::kUploadUrl, url)
                                  .SetCheck(browser::dlgid::kUploadTexts, BST_CHECKED)
                                  .Click(IDOK));
  frame_->OnCommand(cmd::kUpload);
  ASSERT_TRUE(PumpUntil([&] { return frame_->UploadCursor() < 0; })) << frame_->EventLogText().Text();
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 3u) << frame_->EventLogText().Text();
  for (const auto& r : requests) {
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target.substr(0, 3), "/up");
  }
  EXPECT_NE(requests[0].body.find("first text"), std::string::npos);
  EXPECT_NE(requests[1].body.find("second text"), std::string::npos);
  EXPECT_NE(requests[2].body.find("PINDREL"), std::string::npos);
  ASSERT_NE(frame_->UploadProgress(), nullptr);
  char button[64] = {};
  GetDlgItemTextA(frame_->UploadProgress(), IDOK, button, sizeof button);
  EXPECT_STREQ(button, "Finished");
  EXPECT_TRUE(frame_->FailedUploads().empty());

  // A server that cannot be reached: every post fails, is listed, and the upload still ends.
  const std::string refused = "http://127.0.0.1:" + std::to_string(nettest::UnusedPort()) + "/up";
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kUploadLabel)
                                  .SetText(browser::dlgid::kUploadUrl,
                                           std::u16string(refused.begin(), refused.end()))
                                  .SetCheck(browser::dlgid::kUploadTexts, BST_CHECKED)
                                  .Click(IDOK));
  frame_->OnCommand(cmd::kUpload);
  ASSERT_TRUE(PumpUntil([&] { return frame_->UploadCursor() < 0; })) << frame_->EventLogText().Text();
  EXPECT_EQ(frame_->FailedUploads(),
            (std::vector<std::string>{"Element #0", "Element #2", "Element #-1"}));
  EXPECT_EQ(SendDlgItemMessageA(frame_->UploadProgress(), browser::dlgid::kFailedUploads,
                                LB_GETCOUNT, 0, 0),
            3);
  GetDlgItemTextA(frame_->UploadProgress(), IDOK, button, sizeof button);
  EXPECT_STREQ(button, "Finished");

  // An image without a picture has nothing to send: the upload still reaches "Finished".
  AddElement(5, u"empty");
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kUploadLabel)
                                  .SetText(browser::dlgid::kUploadUrl, url)
                                  .SetCheck(browser::dlgid::kUploadImages, BST_CHECKED)
                                  .Click(IDOK));
  frame_->OnCommand(cmd::kUpload);
  ASSERT_TRUE(PumpUntil([&] { return frame_->UploadCursor() < 0; })) << frame_->EventLogText().Text();
  GetDlgItemTextA(frame_->UploadProgress(), IDOK, button, sizeof button);
  EXPECT_STREQ(button, "Finished");
  EXPECT_EQ(server_.Requests().size(), 4u) << frame_->EventLogText().Text();  // the label once more
  EXPECT_EQ(frame_->FailedUploads(), std::vector<std::string>{"Element #4"});  // index 3, listed + 1

  // Refused by the security settings: listed as failed, nothing reaches the server, finished.
  {
    ILabelSecurity* security = nullptr;
    ASSERT_EQ(control_.QueryInterface(ILabelSecurity::kIid, reinterpret_cast<void**>(&security)), S_OK);
    security->SetLevel(static_cast<LONG>(label_document::SecurityLevel::kHigh));
    security->Release();
  }
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kUploadLabel)
                                  .SetText(browser::dlgid::kUploadUrl, url)
                                  .SetCheck(browser::dlgid::kUploadTexts, BST_CHECKED)
                                  .Click(IDOK));
  frame_->OnCommand(cmd::kUpload);
  ASSERT_TRUE(PumpUntil([&] { return frame_->UploadCursor() < 0; })) << frame_->EventLogText().Text();
  EXPECT_EQ(frame_->FailedUploads(),
            (std::vector<std::string>{"Element #0", "Element #2", "Element #-1"}));
  EXPECT_EQ(server_.Requests().size(), 4u);
  EXPECT_NE(frame_->EventLogText().Text().find("refused by the security settings"), std::string::npos);
  GetDlgItemTextA(frame_->UploadProgress(), IDOK, button, sizeof button);
  EXPECT_STREQ(button, "Finished");
}

}  // namespace
#endif
