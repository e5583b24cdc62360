// The browser's frame as a user edits with it, on the offscreen platform with the real control:
// the Insert commands placed by the mouse, Save after a failed load, local files after a web
// label, and the texts that say what went wrong.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "browser/dialogs.h"
#include "browser/main_frame.h"
#include "browser/resources.h"
#include "browser/save_label_dialog.h"
#include "browser/start_up.h"
#include "label_control/pindrel_window_interfaces.h"
#include "platform/ui/qt_windows.h"
#include "platform/ui/scripted_answers.h"
#include "tests/browser/browser_frame_fixture.h"
#include "tests/browser/browser_test_support.h"
#include "tests/label_control/control_test_registry.h"
#include "tests/platform/net/test_http_server.h"

#ifdef PINDRELCORE_PATH

namespace {

using browser::MainFrame;
using browser_test::ReadFile;
using platform::com::DispatchDriver;
using platform::ui::scripted::DialogAnswer;
namespace cmd = browser::cmd;
namespace scripted = platform::ui::scripted;

class Editing : public browser_test::FrameFixture {
 protected:
  // The control's own window, where the mouse acts.
  QWidget* View() {
    IOleWindow* window = nullptr;
    if (FAILED(control_.QueryInterface(IOleWindow::kIid, reinterpret_cast<void**>(&window))))
      return nullptr;
    HWND hwnd = nullptr;
    window->GetWindow(&hwnd);
    window->Release();
    return platform::ui::WidgetOf(hwnd);
  }
  void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QWidget* view = View();
    ASSERT_NE(view, nullptr);
    QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
  }
  void Click(QPoint at) {
    Mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }
  // A left-button drag (the drag detection sees the first move).
  void Drag(QPoint from, QPoint to) {
    QTimer::singleShot(0, View(), [this, from, to] {
      Mouse(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    });
    Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  // Lines of the file that start with the keyword.
  static int LinesStartingWith(const std::string& text, const std::string& keyword) {
    int n = 0;
    for (std::size_t at = 0; at < text.size();) {
      if (text.compare(at, keyword.size(), keyword) == 0) ++n;
      const std::size_t end = text.find('\n', at);
      if (end == std::string::npos) break;
      at = end + 1;
    }
    return n;
  }
};

// Each Insert command arms a placement; a click (point elements) or a drag (area elements) on
// the label creates the element, which Save writes into the file.
TEST_F(Editing, EachInsertCommandPlacesAnElementThatSaveWrites) {
  Start();
  const std::string path = dir() + "/inserted.tessary";
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kSaveLabel)
                                  .SetText(browser::dlgid::kSaveFile,
                                           std::u16string(path.begin(), path.end()))
                                  .Click(IDOK));
  struct Case {
    UINT command;
    bool drag;
    const char* keyword;
  };
  const Case cases[] = {
      {cmd::kInsertText, false, "LABEL:"},   {cmd::kInsertTextBox, true, "TEXT:"},
      {cmd::kInsertShape, true, "SHAPE:"},   {cmd::kInsertSymbol, false, "SYMBOL:"},
      {cmd::kInsertPicture, true, "IMAGE:"}, {cmd::kInsertBarcode, false, "BARCODE:"},
  };
  LONG count = 0;
  for (const Case& c : cases) {
    frame_->OnCommand(c.command);
    EXPECT_TRUE(frame_->Window()->IsCommandChecked(c.command)) << c.keyword;
    EXPECT_TRUE(frame_->Window()->IsCommandEnabled(cmd::kCancelInsert)) << c.keyword;
    const QPoint at(60 + 10 * static_cast<int>(count), 60);
    if (c.drag)
      Drag(at, at + QPoint(60, 40));
    else
      Click(at);
    ASSERT_EQ(control_.GetLong("ElementCount"), ++count) << c.keyword << "\n"
                                                         << frame_->EventLogText().Text();
    // The placement ended: the command is no longer armed.
    EXPECT_FALSE(frame_->Window()->IsCommandChecked(c.command)) << c.keyword;
    EXPECT_FALSE(frame_->Window()->IsCommandEnabled(cmd::kCancelInsert)) << c.keyword;
  }
  frame_->OnCommand(cmd::kSave);
  const std::string saved = ReadFile(path);
  for (const Case& c : cases) EXPECT_EQ(LinesStartingWith(saved, c.keyword), 1) << c.keyword;
}

// A late-bound call the control refuses is said in the status bar and the log, with the
// control's reason; the insert command is not left armed.
TEST_F(Editing, ARefusedInsertIsReportedAndNotArmed) {
  Start();
  Sub("Edit")->PutBool("AddElementsForbidden", VARIANT_TRUE);
  frame_->OnCommand(cmd::kInsertShape);
  const std::u16string status = frame_->Window()->StatusText();
  EXPECT_EQ(status.rfind(u"Insert failed: ", 0), 0u) << std::string(status.begin(), status.end());
  EXPECT_TRUE(Logged("Insert failed: ")) << frame_->EventLogText().Text();
  EXPECT_FALSE(frame_->Window()->IsCommandChecked(cmd::kInsertShape));
  EXPECT_FALSE(frame_->Window()->IsCommandEnabled(cmd::kCancelInsert));
  Drag(QPoint(60, 60), QPoint(120, 100));
  EXPECT_EQ(control_.GetLong("ElementCount"), 0);
}

}  // namespace

#endif

#ifdef PINDRELCORE_PATH
namespace {

// A label file whose fifth line cannot be read: the load fails, and Save must not write the
// partial label over the file it came from.
TEST_F(Editing, SaveAfterAFailedLoadAsksForANameAndKeepsTheFile) {
  Start();
  AddElement(3, u"Box");
  const std::string good = dir() + "/good.tessary";
  ASSERT_TRUE(frame_->SaveLabel(good));
  std::string text = ReadFile(good);
  std::size_t at = 0;
  for (int line = 0; line < 4; ++line) at = text.find('\n', at) + 1;
  text.insert(at, "BOGUS:1,2\r\n");
  const std::string broken = dir() + "/broken.tessary";
  std::ofstream(broken, std::ios::binary) << text;

  platform::ui::QueueOpenFileAnswer(broken);
  scripted::QueueMessageBoxAnswer(IDNO);  // the new element's change: not saved
  frame_->OnCommand(cmd::kOpen);
  ASSERT_TRUE(PumpUntil([&] { return Logged("Label load failed"); }))
      << frame_->EventLogText().Text();
  scripted::ProcessPendingEvents();
  const std::u16string status = frame_->Window()->StatusText();
  EXPECT_EQ(status.rfind(u"Label not loaded: ", 0), 0u) << std::string(status.begin(), status.end());
  EXPECT_NE(status.find(u"line:5"), std::u16string::npos) << std::string(status.begin(), status.end());
  EXPECT_TRUE(frame_->LabelPath().empty());
  EXPECT_EQ(frame_->Window()->Title(), u"broken.tessary (not loaded) - " + browser::String(browser::str::kTitle));
  scripted::TakeAsked();

  // Save asks for a file; cancelled, nothing is written.
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(browser::dlgid::kSaveLabel).Click(IDCANCEL));
  frame_->OnCommand(cmd::kSave);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].templateId, browser::dlgid::kSaveLabel);
  EXPECT_EQ(asked[0].initialFields.Text(browser::dlgid::kSaveFile), u"");
  EXPECT_EQ(ReadFile(broken), text);
}

}  // namespace
#endif

#ifdef PINDRELCORE_PATH
namespace {

// The event log window opens at the newest line and follows new lines while the user stays
// there; Ctrl+Home and Ctrl+End move through it; Ctrl+L again shows the same window.
TEST_F(Editing, TheEventLogOpensAtTheEndAndFollowsNewLines) {
  Start();
  for (int i = 0; i < 200; ++i) frame_->Log("line " + std::to_string(i));
  frame_->OnCommand(cmd::kEventLog);
  HWND window = frame_->EventLogWindow();
  ASSERT_NE(window, nullptr);
  HWND edit = GetDlgItem(window, browser::dlgid::kLogEdit);
  auto* text = qobject_cast<QPlainTextEdit*>(platform::ui::WidgetOf(edit));
  ASSERT_NE(text, nullptr);
  scripted::ProcessPendingEvents();
  auto caret = [&] {
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end);
  };
  auto length = [&] { return GetWindowTextLengthW(edit); };
  // The newest line stands in full inside the visible part of the text.
  auto atBottom = [&] {
    scripted::ProcessPendingEvents();
    QTextCursor end(text->document());
    end.movePosition(QTextCursor::End);
    return text->verticalScrollBar()->maximum() > 0 &&
           text->viewport()->rect().contains(text->cursorRect(end));
  };

  EXPECT_EQ(caret(), length());
  EXPECT_TRUE(atBottom());

  frame_->Log("the newest line");
  EXPECT_EQ(caret(), length());
  EXPECT_TRUE(atBottom());
  char last[64] = {};
  GetWindowTextA(edit, last, sizeof last);  // the start: the oldest line
  EXPECT_EQ(std::string(last).rfind("line 0\r\n", 0), 0u);

  // The keys move the caret in the read-only text; a reader away from the end stays there.
  auto key = [&](int code) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::ControlModifier);
    QCoreApplication::sendEvent(text, &press);
  };
  key(Qt::Key_Home);
  EXPECT_EQ(caret(), 0);
  frame_->Log("while reading");
  EXPECT_EQ(caret(), 0);
  EXPECT_EQ(text->verticalScrollBar()->value(), 0);
  key(Qt::Key_End);
  EXPECT_EQ(caret(), length());
  EXPECT_TRUE(atBottom());

  frame_->OnCommand(cmd::kEventLog);
  EXPECT_EQ(frame_->EventLogWindow(), window);
  SendMessageW(window, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(frame_->EventLogWindow(), nullptr);
}

}  // namespace
#endif

#ifdef PINDRELCORE_PATH
namespace {

// The title says what is open, marks a modified label, and follows saves and loads.
TEST_F(Editing, TheTitleSaysWhatIsOpen) {
  Start();
  const std::u16string program = u" - " + browser::String(browser::str::kTitle);
  auto title = [&] { return frame_->Window()->Title(); };
  EXPECT_EQ(title(), u"New label" + program);
  AddElement(3, u"Box");
  frame_->Sink()->OnElementChanged(0);
  EXPECT_EQ(title(), u"*New label" + program);
  ASSERT_TRUE(frame_->SaveLabel(dir() + "/boxes.tessary"));
  EXPECT_EQ(title(), u"boxes.tessary" + program);

  nettest::TestHttpServer server;
  nettest::Reply reply;
  reply.pieces = {ReadFile(dir() + "/boxes.tessary")};
  server.Route("/shared.tessary", reply);
  const std::u16string url = server.Url("/shared.tessary");
  scripted::QueueDialogAnswer(
      DialogAnswer::ForTemplate(browser::dlgid::kOpenUrl).SetText(browser::dlgid::kUrlCombo, url).Click(IDOK));
  frame_->OnCommand(cmd::kOpenUrl);
  ASSERT_TRUE(PumpUntil([&] { return Logged("Label loaded successfully"); }));
  EXPECT_EQ(title(), url + program);
  frame_->OnCommand(cmd::kNew);
  EXPECT_EQ(title(), u"New label" + program);
}

// Each new frame opens one step on from the one before, never on top of it.
TEST_F(Editing, TwoFramesOpenAtDifferentPlaces) {
  Start();
  auto second = std::make_unique<MainFrame>();
  ASSERT_TRUE(second->Create());
  const POINT first = frame_->Window()->Position(), next = second->Window()->Position();
  EXPECT_TRUE(first.x != next.x || first.y != next.y)
      << first.x << "," << first.y << " and " << next.x << "," << next.y;
  second.reset();
}

}  // namespace
#endif

#ifdef PINDRELCORE_PATH
namespace {

// Copy and Paste from the frame's commands: the copy shows beside the original, selected, under
// a name of its own, and the element commands follow it.
TEST_F(Editing, PasteShowsTheCopyBesideTheOriginalSelected) {
  Start();
  AddElement(3, u"Box");
  auto element = [&](LONG index) {
    control_.AddLongArg(index);
    platform::com::Variant item = control_.InvokeByNameV("Element");
    auto out = std::make_unique<DispatchDriver>();
    if (item.vt == VT_DISPATCH) out->Attach(item.pdispVal);
    return out;
  };
  element(0)->PutLong("X", 500);
  element(0)->PutLong("Y", 700);
  Sub("Edit")->PutLong("SelectedElement", 0);
  frame_->OnCommand(cmd::kCopy);
  frame_->OnCommand(cmd::kPaste);
  ASSERT_EQ(control_.GetLong("ElementCount"), 2);
  auto copy = element(1);
  char* name = copy->GetAnsiString("Name", 65001);
  EXPECT_STREQ(name, "Box 2");
  std::free(name);
  EXPECT_EQ(copy->GetLong("X"), 600);
  EXPECT_EQ(copy->GetLong("Y"), 800);
  EXPECT_EQ(Sub("Edit")->GetLong("SelectedElement"), 1);
  EXPECT_TRUE(frame_->Window()->IsCommandEnabled(cmd::kElementProperties));
}

}  // namespace
#endif
