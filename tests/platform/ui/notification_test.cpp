// The notifications a dialog procedure hears, as Windows sends them: programmatic changes of
// edits notify EN_CHANGE, programmatic checks and selections notify nothing, users' actions
// notify after the control changed.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/scripted_answers.h"
#include "tests/platform/ui/dialog_recorder.h"

namespace {

using platform::ui::DialogTemplate;
using platform::ui::scripted::DialogAnswer;
namespace dlg = platform::ui::dlg;
namespace scripted = platform::ui::scripted;

constexpr int kEdit = 1002;
constexpr int kSpin = 1003;
constexpr int kCheck = 1014;
constexpr int kManualCheck = 1016;
constexpr int kRadioA = 1010;
constexpr int kRadioB = 1012;
constexpr int kOtherRadio = 1020;
constexpr int kList = 1022;
constexpr int kQuietList = 1024;
constexpr int kCombo = 1005;
constexpr int kStatic = 1001;
constexpr int kSwatch = 1030;

DialogTemplate NotifyTemplate() {
  DialogTemplate dialog;
  dialog.id = 103;
  dialog.caption = u"Notifications";
  dialog.cx = 250;
  dialog.cy = 160;
  dialog.items = {
      dlg::LText(u"Question", kStatic, 7, 7, 150, 8),
      dlg::EditText(kEdit, 7, 20, 60, 12, ES_NUMBER),
      dlg::UpDown(kSpin, 0, 0, 10, 12,
                  UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_WRAP),
      dlg::CheckBox(u"Images", kCheck, 7, 40, 50, 10),
      dlg::CheckBox(u"Manual", kManualCheck, 60, 40, 50, 10),
      dlg::RadioButton(u"A", kRadioA, 7, 54, 40, 10, WS_GROUP),
      dlg::RadioButton(u"B", kRadioB, 50, 54, 40, 10),
      dlg::RadioButton(u"Other", kOtherRadio, 100, 54, 40, 10, WS_GROUP),
      dlg::ListBox(kList, 7, 70, 80, 40),
      dlg::ListBox(kQuietList, 90, 70, 80, 40, WS_GROUP),
      dlg::ComboBox(kCombo, 7, 115, 120, 60, CBS_DROPDOWN),
      dlg::DefPushButton(u"OK", IDOK, 140, 140, 50, 14),
      dlg::PushButton(u"Cancel", IDCANCEL, 194, 140, 50, 14),
      dlg::LText(u"", kSwatch, 180, 7, 40, 20, SS_NOTIFY),
  };
  // BS_CHECKBOX: the procedure owns its state. The quiet list has no LBS_NOTIFY. The swatch is
  // an owner-drawn static that tells its clicks.
  dialog.items.back().style = (dialog.items.back().style & ~SS_TYPEMASK) | SS_OWNERDRAW;
  dialog.items[4].style = (dialog.items[4].style & ~BS_TYPEMASK) | BS_CHECKBOX;
  dialog.items[9].style &= ~LBS_NOTIFY;
  return dialog;
}

void Fill(HWND dialog) {
  for (const char16_t* entry : {u"one", u"two", u"three"}) {
    SendDlgItemMessageW(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    SendDlgItemMessageW(dialog, kQuietList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    SendDlgItemMessageW(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  }
}

class Notifications : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = NotifyTemplate();
    recorder_.onInit = Fill;
    hwnd_ = CreateDialogIndirectParam(nullptr, &dialog_, nullptr, RecordingProc,
                                      reinterpret_cast<LPARAM>(&recorder_));
    ASSERT_NE(hwnd_, nullptr);
    recorder_.events.clear();
  }
  void TearDown() override {
    if (IsWindow(hwnd_)) DestroyWindow(hwnd_);
  }

  DialogTemplate dialog_;
  Recorder recorder_;
  HWND hwnd_ = nullptr;
};

DialogEvent Command(int id, WORD code) { return {WM_COMMAND, id, code, false}; }

TEST_F(Notifications, ProgrammaticChangesNotifyAsWindowsDoes) {
  struct Case {
    const char* name;
    std::function<void(HWND)> act;
    std::vector<DialogEvent> expected;
  };
  const std::vector<Case> cases = {
      {"SetDlgItemText on an edit",
       [](HWND d) { SetDlgItemTextW(d, kEdit, u"12"); },
       {Command(kEdit, EN_UPDATE), Command(kEdit, EN_CHANGE)}},
      {"the same text again",
       [](HWND d) { SetDlgItemTextW(d, kEdit, u"12"); },
       {Command(kEdit, EN_UPDATE), Command(kEdit, EN_CHANGE)}},
      {"SetDlgItemInt",
       [](HWND d) { SetDlgItemInt(d, kEdit, 7, FALSE); },
       {Command(kEdit, EN_UPDATE), Command(kEdit, EN_CHANGE)}},
      {"SetWindowText, A form",
       [](HWND d) { SetWindowTextA(GetDlgItem(d, kEdit), "34"); },
       {Command(kEdit, EN_UPDATE), Command(kEdit, EN_CHANGE)}},
      {"the up-down control writing its buddy",
       [](HWND d) { SendDlgItemMessageW(d, kSpin, UDM_SETPOS32, 0, 1000); },
       {Command(kEdit, EN_UPDATE), Command(kEdit, EN_CHANGE)}},
      {"SetDlgItemText on a static", [](HWND d) { SetDlgItemTextW(d, kStatic, u"Other"); }, {}},
      {"SetWindowText on a combo box", [](HWND d) { SetDlgItemTextW(d, kCombo, u"typed"); }, {}},
      {"CheckDlgButton", [](HWND d) { CheckDlgButton(d, kCheck, BST_CHECKED); }, {}},
      {"CheckRadioButton", [](HWND d) { CheckRadioButton(d, kRadioA, kRadioB, kRadioB); }, {}},
      {"LB_SETCURSEL", [](HWND d) { SendDlgItemMessageW(d, kList, LB_SETCURSEL, 1, 0); }, {}},
      {"CB_SETCURSEL", [](HWND d) { SendDlgItemMessageW(d, kCombo, CB_SETCURSEL, 2, 0); }, {}},
      {"EnableWindow", [](HWND d) { EnableWindow(GetDlgItem(d, kEdit), FALSE); }, {}},
      {"BM_CLICK on a check box",
       [](HWND d) { SendDlgItemMessageW(d, kManualCheck, BM_CLICK, 0, 0); },
       {Command(kManualCheck, BN_CLICKED)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recorder_.events.clear();
    c.act(hwnd_);
    EXPECT_EQ(recorder_.Commands(), c.expected);
  }
  // What the calls left behind.
  EXPECT_EQ(IsDlgButtonChecked(hwnd_, kCheck), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(hwnd_, kRadioA), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(hwnd_, kRadioB), BST_CHECKED);
  // BM_CLICK on a plain BS_CHECKBOX leaves its state to the procedure.
  EXPECT_EQ(IsDlgButtonChecked(hwnd_, kManualCheck), BST_UNCHECKED);
  EXPECT_EQ(SendDlgItemMessageW(hwnd_, kList, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendDlgItemMessageW(hwnd_, kCombo, CB_GETCURSEL, 0, 0), 2);
  // The combo box's edit field took the chosen entry's text; the list is sorted only on request.
  char16_t text[32] = u"";
  GetDlgItemTextW(hwnd_, kCombo, text, 32);
  EXPECT_EQ(std::u16string(text), u"three");
  // The up-down control's default range (100 down to 0) held 1000 at 100.
  GetDlgItemTextW(hwnd_, kEdit, text, 32);
  EXPECT_EQ(std::u16string(text), u"100");
}

TEST_F(Notifications, SetTextDuringInitialisationNotifiesTheProcedureThen) {
  Recorder recorder;
  recorder.onInit = [](HWND d) { SetDlgItemTextW(d, kEdit, u"1000"); };
  HWND hwnd = CreateDialogIndirectParam(nullptr, &dialog_, nullptr, RecordingProc,
                                        reinterpret_cast<LPARAM>(&recorder));
  ASSERT_NE(hwnd, nullptr);
  ASSERT_GE(recorder.events.size(), 3u);
  EXPECT_EQ(recorder.events[0].message, static_cast<UINT>(WM_INITDIALOG));
  EXPECT_EQ(recorder.events[2], (DialogEvent{WM_COMMAND, kEdit, EN_CHANGE, true}));
  DestroyWindow(hwnd);
}

TEST_F(Notifications, UsersActionsNotifyAfterTheControlChanged) {
  struct Case {
    const char* name;
    DialogAnswer answer;
    std::vector<DialogEvent> expected;
  };
  std::vector<Case> cases = {
      {"typing",
       DialogAnswer::ForTemplate(103).SetText(kEdit, u"25"),
       {Command(kEdit, EN_UPDATE), Command(kEdit, EN_CHANGE)}},
      {"typing into a combo box",
       DialogAnswer::ForTemplate(103).SetText(kCombo, u"t"),
       {Command(kCombo, CBN_EDITUPDATE), Command(kCombo, CBN_EDITCHANGE)}},
      {"checking",
       DialogAnswer::ForTemplate(103).SetCheck(kCheck, BST_CHECKED),
       {Command(kCheck, BN_CLICKED)}},
      {"checking what is checked",
       DialogAnswer::ForTemplate(103).SetCheck(kRadioA, BST_CHECKED),
       {}},
      {"choosing a radio button",
       DialogAnswer::ForTemplate(103).SetCheck(kRadioB, BST_CHECKED),
       {Command(kRadioB, BN_CLICKED)}},
      {"choosing in a list",
       DialogAnswer::ForTemplate(103).Select(kList, 2),
       {Command(kList, LBN_SELCHANGE)}},
      {"choosing in a list without LBS_NOTIFY",
       DialogAnswer::ForTemplate(103).Select(kQuietList, 2),
       {}},
      {"choosing in a combo box",
       DialogAnswer::ForTemplate(103).Select(kCombo, 0),
       {Command(kCombo, CBN_SELCHANGE)}},
      {"clicking a static with SS_NOTIFY",
       DialogAnswer::ForTemplate(103).Click(kSwatch),
       {Command(kSwatch, STN_CLICKED)}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    scripted::Reset();
    Recorder recorder;
    recorder.onInit = [](HWND d) {
      Fill(d);
      CheckRadioButton(d, kRadioA, kRadioB, kRadioA);
      CheckDlgButton(d, kOtherRadio, BST_CHECKED);
    };
    scripted::QueueDialogAnswer(c.answer.Press(IDOK));
    ASSERT_EQ(DialogBoxIndirectParam(nullptr, &dialog_, nullptr, RecordingProc,
                                     reinterpret_cast<LPARAM>(&recorder)),
              IDOK);
    auto expected = c.expected;
    expected.push_back(Command(IDOK, BN_CLICKED));
    EXPECT_EQ(recorder.Commands(), expected);
    const auto asked = scripted::TakeAsked();
    ASSERT_EQ(asked.size(), 1u);
    ASSERT_TRUE(asked[0].answered) << asked[0].failure;
    const auto& fields = asked[0].answeredFields;
    if (std::string(c.name) == "choosing a radio button") {
      // The other button of the group was cleared; the next group kept its state.
      EXPECT_EQ(fields.Check(kRadioA), BST_UNCHECKED);
      EXPECT_EQ(fields.Check(kRadioB), BST_CHECKED);
      EXPECT_EQ(fields.Check(kOtherRadio), BST_CHECKED);
    }
    if (std::string(c.name) == "choosing in a combo box") {
      EXPECT_EQ(fields.Text(kCombo), u"one");
    }
  }
}

TEST_F(Notifications, EnterEscAndTheCloseBoxBecomeCommands) {
  // WM_CLOSE left to the default handling becomes IDCANCEL.
  SendMessageW(hwnd_, WM_CLOSE, 0, 0);
  EXPECT_EQ(recorder_.Commands(), (std::vector<DialogEvent>{Command(IDCANCEL, BN_CLICKED)}));
  // A disabled Cancel button stops it.
  recorder_.events.clear();
  EnableWindow(GetDlgItem(hwnd_, IDCANCEL), FALSE);
  SendMessageW(hwnd_, WM_CLOSE, 0, 0);
  EXPECT_TRUE(recorder_.Commands().empty());
}

TEST_F(Notifications, UpDownSteppingFollowsItsRange) {
  HWND spin = GetDlgItem(hwnd_, kSpin);
  // The range runs backwards, so the up arrow lowers the number; the edit holds the number.
  SendMessageW(spin, UDM_SETRANGE32, 1000, 0);
  SetDlgItemInt(hwnd_, kEdit, 3, FALSE);
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 3);
  int low = 0;
  int high = 0;
  SendMessageW(spin, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
               reinterpret_cast<LPARAM>(&high));
  EXPECT_EQ(low, 1000);
  EXPECT_EQ(high, 0);
  // A position outside the range is held at its end.
  EXPECT_EQ(SendMessageW(spin, UDM_SETPOS32, 0, 5000), 3);
  EXPECT_EQ(GetDlgItemInt(hwnd_, kEdit, nullptr, FALSE), 0u);  // "1,000" is no plain number
  EXPECT_EQ(SendMessageW(spin, UDM_GETPOS32, 0, 0), 1000);
  // The buddy sits inside the edit's old place, on its right.
  RECT edit{};
  RECT updown{};
  GetWindowRect(GetDlgItem(hwnd_, kEdit), &edit);
  GetWindowRect(spin, &updown);
  EXPECT_EQ(updown.left, edit.right);
  EXPECT_EQ(updown.top, edit.top);
  EXPECT_EQ(updown.bottom, edit.bottom);
}

}  // namespace
