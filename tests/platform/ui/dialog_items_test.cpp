// Reading and writing dialog items: numbers, ANSI texts and the limits that bind the user only.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_answers.h"
#include "tests/platform/ui/dialog_recorder.h"

namespace {

using platform::ui::DialogTemplate;
using platform::ui::scripted::DialogAnswer;
namespace dlg = platform::ui::dlg;
namespace scripted = platform::ui::scripted;

constexpr int kEdit = 1002;
constexpr int kSpin = 1003;
constexpr int kList = 1022;
constexpr int kCombo = 1005;

DialogTemplate ItemsTemplate() {
  DialogTemplate dialog;
  dialog.id = 103;
  dialog.caption = u"Print settings and limits";
  dialog.cx = 186;
  dialog.cy = 166;
  dialog.items = {
      dlg::EditText(kEdit, 7, 20, 60, 12, ES_NUMBER),
      dlg::UpDown(kSpin, 0, 0, 10, 12,
                  UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS |
                      UDS_NOTHOUSANDS | UDS_WRAP),
      dlg::ListBox(kList, 7, 40, 80, 40, LBS_SORT),
      dlg::ComboBox(kCombo, 7, 90, 120, 60, CBS_DROPDOWN | CBS_SORT),
      dlg::DefPushButton(u"Proceed", IDOK, 75, 145, 50, 14),
      dlg::PushButton(u"Cancel", IDCANCEL, 129, 145, 50, 14),
  };
  return dialog;
}

class DialogItems : public ::testing::Test {
 protected:
  void SetUp() override {
    dialog_ = ItemsTemplate();
    hwnd_ = CreateDialogIndirectParam(nullptr, &dialog_, nullptr, nullptr, 0);
    ASSERT_NE(hwnd_, nullptr);
  }
  void TearDown() override { DestroyWindow(hwnd_); }

  DialogTemplate dialog_;
  HWND hwnd_ = nullptr;
};

TEST_F(DialogItems, GetDlgItemIntReadsWholeNumbersOnly) {
  struct Case {
    const char16_t* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  const Case cases[] = {
      {u"1000", FALSE, 1000, TRUE},
      {u"  12 ", FALSE, 12, TRUE},
      {u"0", FALSE, 0, TRUE},
      {u"4294967295", FALSE, 4294967295u, TRUE},
      {u"-5", TRUE, static_cast<UINT>(-5), TRUE},
      {u"-2147483648", TRUE, 0x80000000u, TRUE},
      {u"", FALSE, 0, FALSE},
      {u"   ", FALSE, 0, FALSE},
      {u"12a", FALSE, 0, FALSE},
      {u"1 2", FALSE, 0, FALSE},
      {u"1,000", FALSE, 0, FALSE},
      {u"-5", FALSE, 0, FALSE},
      {u"4294967296", FALSE, 0, FALSE},
      {u"2147483648", TRUE, 0, FALSE},
      {u"abc", TRUE, 0, FALSE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    SetDlgItemTextW(hwnd_, kEdit, c.text);
    BOOL translated = 7;
    EXPECT_EQ(GetDlgItemInt(hwnd_, kEdit, &translated, c.isSigned), c.value);
    EXPECT_EQ(translated, c.translated);
  }
  BOOL translated = TRUE;
  EXPECT_EQ(GetDlgItemInt(hwnd_, 4242, &translated, FALSE), 0u);
  EXPECT_FALSE(translated);
  EXPECT_TRUE(SetDlgItemInt(hwnd_, kEdit, static_cast<UINT>(-12), TRUE));
  EXPECT_EQ(GetDlgItemInt(hwnd_, kEdit, nullptr, TRUE), static_cast<UINT>(-12));
}

TEST_F(DialogItems, AnsiCallsConvertAndCutAtCharacterBoundaries) {
  // "Grüße": ü and ß take two bytes each in UTF-8.
  ASSERT_TRUE(SetDlgItemTextA(hwnd_, kEdit,
                              "Gr\xC3\xBC\xC3\x9F"
                              "e"));
  char16_t wide[16] = u"";
  EXPECT_EQ(GetDlgItemTextW(hwnd_, kEdit, wide, 16), 5u);
  EXPECT_EQ(std::u16string(wide), u"Grüße");
  EXPECT_EQ(GetWindowTextLengthA(GetDlgItem(hwnd_, kEdit)), 7);
  char narrow[4] = "xxx";
  // Room for three bytes: "Gr" and not half of the ü.
  EXPECT_EQ(GetDlgItemTextA(hwnd_, kEdit, narrow, 4), 2u);
  EXPECT_EQ(std::string(narrow), "Gr");

  SendDlgItemMessageA(hwnd_, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("\xC3\xA9t\xC3\xA9"));
  SendDlgItemMessageA(hwnd_, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Alpha"));
  EXPECT_EQ(SendDlgItemMessageA(hwnd_, kList, LB_GETTEXTLEN, 1, 0), 5);
  EXPECT_EQ(SendDlgItemMessageW(hwnd_, kList, LB_GETTEXTLEN, 1, 0), 3);
  char entry[16] = "";
  EXPECT_EQ(SendDlgItemMessageA(hwnd_, kList, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(entry)), 5);
  EXPECT_EQ(std::string(entry), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(SendDlgItemMessageA(hwnd_, kList, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(entry)),
            LB_ERR);
}

TEST_F(DialogItems, ListMessagesFollowWindows) {
  HWND list = GetDlgItem(hwnd_, kList);
  for (const char16_t* entry : {u"http://b.example/", u"http://A.example/", u"http://c.example/"}) {
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  }
  // Sorted without regard to case; the search for an exact entry ignores case too.
  char16_t text[64] = u"";
  SendMessageW(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(text), u"http://A.example/");
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(u"HTTP://B.EXAMPLE/")),
            1);
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                         reinterpret_cast<LPARAM>(u"http://b.example")),
            LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_FINDSTRING, 1, reinterpret_cast<LPARAM>(u"http://")), 2);
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 2, 0), 2);
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 1, 0), 2);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);  // the selection moved with its entry
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 5, 0), LB_ERR);
  EXPECT_EQ(SendMessageW(list, LB_SETITEMDATA, 0, 77), TRUE);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 0, 0), 77);
  EXPECT_EQ(SendMessageW(list, LB_RESETCONTENT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);

  // A combo box keeps its edit text while entries come and go.
  SetDlgItemTextW(hwnd_, kCombo, u"http://current/");
  SendDlgItemMessageW(hwnd_, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"zeta"));
  SendDlgItemMessageW(hwnd_, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"eta"));
  GetDlgItemTextW(hwnd_, kCombo, text, 64);
  EXPECT_EQ(std::u16string(text), u"http://current/");
  EXPECT_EQ(SendDlgItemMessageW(hwnd_, kCombo, CB_GETCURSEL, 0, 0), CB_ERR);
  EXPECT_EQ(SendDlgItemMessageW(hwnd_, kCombo, CB_GETCOUNT, 0, 0), 2);
  SendDlgItemMessageW(hwnd_, kCombo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_EQ(std::u16string(text), u"eta");
}

TEST_F(DialogItems, EnableAndShowAnswerThePreviousState) {
  HWND edit = GetDlgItem(hwnd_, kEdit);
  EXPECT_FALSE(EnableWindow(edit, FALSE));  // it was enabled
  EXPECT_TRUE(EnableWindow(edit, FALSE));   // now it was disabled
  EXPECT_FALSE(IsWindowEnabled(edit));
  EXPECT_TRUE(EnableWindow(edit, TRUE));
  EXPECT_TRUE(IsWindowEnabled(edit));
  EXPECT_TRUE(ShowWindow(edit, SW_HIDE));  // it was visible
  EXPECT_FALSE(ShowWindow(edit, SW_HIDE));
  EXPECT_EQ(GetWindowLongPtr(edit, GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_FALSE(ShowWindow(edit, SW_SHOWNA));
  EXPECT_NE(GetWindowLongPtr(edit, GWL_STYLE) & WS_VISIBLE, 0);
  EXPECT_EQ(GetWindowLongPtr(edit, GWLP_ID), kEdit);
  EXPECT_EQ(SetWindowLongPtr(edit, GWLP_USERDATA, 5), 0);
  EXPECT_EQ(GetWindowLongPtr(edit, GWLP_USERDATA), 5);
  // A hidden control cannot be reached by the user.
  ShowWindow(edit, SW_HIDE);
  scripted::Reset();
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(103).Press(IDOK));
  Recorder recorder;
  recorder.onInit = [](HWND d) { ShowWindow(GetDlgItem(d, IDOK), SW_HIDE); };
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &dialog_, nullptr, RecordingProc,
                                   reinterpret_cast<LPARAM>(&recorder)),
            -1);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].failure.find("hidden"), std::string::npos) << asked[0].failure;
}

TEST_F(DialogItems, TheTextLimitBindsTheUserOnly) {
  Recorder recorder;
  recorder.onInit = [](HWND d) {
    SendDlgItemMessageW(d, kEdit, EM_LIMITTEXT, 4, 0);
    SetDlgItemTextW(d, kEdit, u"123456");
  };
  scripted::Reset();
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(103).SetText(kEdit, u"98765").Press(IDOK));
  ASSERT_EQ(DialogBoxIndirectParam(nullptr, &dialog_, nullptr, RecordingProc,
                                   reinterpret_cast<LPARAM>(&recorder)),
            IDOK);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].initialFields.Text(kEdit), u"123456");
  EXPECT_EQ(asked[0].answeredFields.Text(kEdit), u"9876");
}

TEST_F(DialogItems, TheUpArrowOfABackwardRangeLowersTheNumber) {
  struct Case {
    int start;
    int steps;
    const char16_t* shown;
  };
  const Case cases[] = {
      {1, 1, u"0"},     // up, towards the upper end 0
      {1, -1, u"2"},    // down, towards 1000
      {0, 1, u"1000"},  // up past 0 wraps round to 1000
      {999, -2, u"0"},  // down past 1000 wraps round to 0
      {500, -3, u"503"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Recorder recorder;
    const int start = c.start;
    recorder.onInit = [start](HWND d) {
      SendDlgItemMessageW(d, kSpin, UDM_SETRANGE32, 1000, 0);
      SetDlgItemInt(d, kEdit, static_cast<UINT>(start), FALSE);
    };
    scripted::Reset();
    scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(103).Step(kSpin, c.steps).Press(IDOK));
    ASSERT_EQ(DialogBoxIndirectParam(nullptr, &dialog_, nullptr, RecordingProc,
                                     reinterpret_cast<LPARAM>(&recorder)),
              IDOK);
    const auto asked = scripted::TakeAsked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].answeredFields.Text(kEdit), c.shown);
    // Each step wrote the buddy, which notified EN_CHANGE.
    EXPECT_EQ(recorder.Count(WM_COMMAND, kEdit, EN_CHANGE), 1 + std::abs(c.steps));
  }
}

TEST_F(DialogItems, AWorkerThreadsModalDialogsRunOnTheUiThread) {
  scripted::Reset();
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(103).SetText(kEdit, u"42").Press(IDOK));
  scripted::QueueMessageBoxAnswer(IDNO);
  std::atomic<bool> done = false;
  INT_PTR dialogResult = 0;
  int boxResult = 0;
  UINT number = 0;
  std::thread worker([&] {
    Recorder recorder;
    recorder.handler = [&](HWND d, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
      if (message == WM_COMMAND && LOWORD(wParam) == IDOK)
        number = GetDlgItemInt(d, kEdit, nullptr, FALSE);
      return 0;
    };
    dialogResult = DialogBoxIndirectParam(nullptr, &dialog_, hwnd_, RecordingProc,
                                          reinterpret_cast<LPARAM>(&recorder));
    boxResult = MessageBoxW(hwnd_, u"Overwrite?", u"Quorvane Installer", MB_YESNO);
    done = true;
  });
  while (!done) scripted::ProcessPendingEvents();
  worker.join();
  EXPECT_EQ(dialogResult, IDOK);
  EXPECT_EQ(number, 42u);
  EXPECT_EQ(boxResult, IDNO);
  EXPECT_EQ(scripted::TakeAsked().size(), 2u);
}

}  // namespace
