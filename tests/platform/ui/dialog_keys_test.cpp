// Enter and Esc in dialogs built from templates: from whichever control holds the focus they
// press the default button and Cancel, also from inside a child dialog (a property page in its
// frame); a multi-line edit keeps Enter for itself.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/qt_windows.h"
#include "tests/platform/ui/dialog_recorder.h"

namespace {

using platform::ui::DialogTemplate;
namespace dlg = platform::ui::dlg;

constexpr int kEdit = 301, kCombo = 302, kCheck = 303, kNotes = 304, kDefault = 310;
constexpr int kPageEdit = 401, kPageCheck = 402, kPageCombo = 403;

DialogTemplate OuterTemplate() {
  DialogTemplate dialog;
  dialog.id = 120;
  dialog.caption = u"Keys";
  dialog.cx = 200;
  dialog.cy = 200;
  dialog.items = {
      dlg::EditText(kEdit, 7, 7, 80, 12),
      dlg::ComboBox(kCombo, 7, 24, 80, 60, CBS_DROPDOWN),
      dlg::CheckBox(u"Option", kCheck, 7, 40, 80, 10),
      dlg::EditText(kNotes, 7, 54, 120, 40, ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL),
      dlg::DefPushButton(u"Proceed", kDefault, 90, 180, 50, 14),
      dlg::PushButton(u"Cancel", IDCANCEL, 144, 180, 50, 14),
  };
  return dialog;
}

DialogTemplate PageTemplate() {
  DialogTemplate page;
  page.id = 121;
  page.style = WS_CHILD | WS_VISIBLE | DS_SETFONT;
  page.x = 0;
  page.y = 100;
  page.cx = 190;
  page.cy = 70;
  page.items = {
      dlg::EditText(kPageEdit, 7, 7, 80, 12),
      dlg::CheckBox(u"Page option", kPageCheck, 7, 24, 80, 10),
      dlg::ComboBox(kPageCombo, 7, 40, 80, 60, CBS_DROPDOWN),
  };
  return page;
}

void SendKey(HWND control, int key) {
  QWidget* widget = platform::ui::WidgetOf(control);
  ASSERT_NE(widget, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : "\x1b");
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

TEST(DialogKeys, EnterAndEscFromAnyControlPressTheDefaultButtonAndCancel) {
  struct Case {
    bool inPage;
    int control;
    int key;
    int command;  // what the outer dialog is told; 0 for nothing
  };
  const Case cases[] = {
      {false, kEdit, Qt::Key_Return, kDefault},     {false, kEdit, Qt::Key_Escape, IDCANCEL},
      {false, kCombo, Qt::Key_Return, kDefault},    {false, kCombo, Qt::Key_Escape, IDCANCEL},
      {false, kCheck, Qt::Key_Return, kDefault},    {false, kCheck, Qt::Key_Escape, IDCANCEL},
      {false, kNotes, Qt::Key_Return, 0},           {false, kNotes, Qt::Key_Escape, IDCANCEL},
      {true, kPageEdit, Qt::Key_Return, kDefault},  {true, kPageEdit, Qt::Key_Escape, IDCANCEL},
      {true, kPageCheck, Qt::Key_Return, kDefault}, {true, kPageCheck, Qt::Key_Escape, IDCANCEL},
      {true, kPageCombo, Qt::Key_Return, kDefault}, {true, kPageCombo, Qt::Key_Escape, IDCANCEL},
  };
  const DialogTemplate outerTemplate = OuterTemplate();
  const DialogTemplate pageTemplate = PageTemplate();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.control) + (c.key == Qt::Key_Return ? " Enter" : " Esc"));
    Recorder outer;
    // The buttons are only recorded: the dialog stays for the next key.
    outer.handler = [](HWND, UINT message, WPARAM, LPARAM) -> INT_PTR {
      return message == WM_COMMAND ? TRUE : FALSE;
    };
    HWND dialog = CreateDialogIndirectParam(nullptr, &outerTemplate, nullptr, RecordingProc,
                                            reinterpret_cast<LPARAM>(&outer));
    ASSERT_NE(dialog, nullptr);
    Recorder inner;
    HWND page = CreateDialogIndirectParam(nullptr, &pageTemplate, dialog, RecordingProc,
                                          reinterpret_cast<LPARAM>(&inner));
    ASSERT_NE(page, nullptr);
    outer.events.clear();
    SendKey(GetDlgItem(c.inPage ? page : dialog, c.control), c.key);
    std::vector<int> told;
    for (const DialogEvent& e : outer.Commands())
      if (e.code == BN_CLICKED) told.push_back(e.id);
    EXPECT_EQ(told, c.command == 0 ? std::vector<int>{} : std::vector<int>{c.command});
    EXPECT_TRUE(inner.Commands().empty());  // the page is never told IDOK or IDCANCEL
    if (c.control == kNotes && c.key == Qt::Key_Return) {
      char16_t text[16] = {};
      GetDlgItemTextW(dialog, kNotes, text, 16);
      EXPECT_EQ(std::u16string(text), u"\r\n");  // the edit took the line break
    }
    DestroyWindow(dialog);
  }
}

}  // namespace
