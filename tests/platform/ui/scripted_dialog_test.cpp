// Modal dialogs answered by the scripted answerer: the real procedure runs, fields are read at
// the closing click, and every way an answer can miss fails the call instead of hanging.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/scripted_answers.h"
#include "tests/platform/ui/dialog_recorder.h"

namespace {

using platform::ui::DialogTemplate;
using platform::ui::scripted::AskedQuestion;
using platform::ui::scripted::DialogAnswer;
namespace dlg = platform::ui::dlg;
namespace scripted = platform::ui::scripted;

class ScriptedDialog : public ::testing::Test {
 protected:
  void SetUp() override { scripted::Reset(); }
  void TearDown() override {
    EXPECT_EQ(scripted::PendingAnswerCount(), 0u);
    scripted::Reset();
  }
};

// The print job question: printer name and label count shown read-only.
DialogTemplate PrintJobTemplate() {
  DialogTemplate dialog;
  dialog.id = 377;
  dialog.caption = u"Print job";
  dialog.cx = 220;
  dialog.cy = 100;
  dialog.items = {
      dlg::LText(u"A print operation has been requested. Do you want to permit it?", IDC_STATIC, 7,
                 7, 206, 16),
      dlg::LText(u"Printer:", IDC_STATIC, 7, 28, 40, 8),
      dlg::EditText(366, 50, 26, 163, 12, ES_READONLY | ES_AUTOHSCROLL),
      dlg::LText(u"Limit:", IDC_STATIC, 7, 44, 40, 8),
      dlg::EditText(367, 50, 42, 40, 12, ES_READONLY | ES_NUMBER),
      dlg::DefPushButton(u"Print", IDOK, 109, 79, 50, 14),
      dlg::PushButton(u"Cancel", IDCANCEL, 163, 79, 50, 14),
  };
  return dialog;
}

struct PrintJob {
  const char* printer;
  int labels;
};

INT_PTR CALLBACK PrintJobProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const auto* job = reinterpret_cast<const PrintJob*>(lParam);
      SetDlgItemTextA(dialog, 366, job->printer);
      SetDlgItemInt(dialog, 367, static_cast<UINT>(job->labels), FALSE);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

TEST_F(ScriptedDialog, EitherButtonEndsThePrintJobQuestionWithItsId) {
  const DialogTemplate dialog = PrintJobTemplate();
  const PrintJob job{"Default", 5};
  for (int button : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(button);
    scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(377).Press(button));
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &dialog, nullptr, PrintJobProc,
                                     reinterpret_cast<LPARAM>(&job)),
              button);
    const auto asked = scripted::TakeAsked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].answered) << asked[0].failure;
    EXPECT_EQ(asked[0].kind, AskedQuestion::Kind::Dialog);
    EXPECT_EQ(asked[0].templateId, 377);
    EXPECT_EQ(asked[0].caption, u"Print job");
    EXPECT_EQ(asked[0].result, button);
    EXPECT_EQ(asked[0].initialFields.Text(366), u"Default");
    EXPECT_EQ(asked[0].initialFields.Text(367), u"5");
    EXPECT_EQ(asked[0].answeredFields.Text(367), u"5");
  }
}

TEST_F(ScriptedDialog, ReadOnlyFieldsCannotBeTypedInto) {
  const DialogTemplate dialog = PrintJobTemplate();
  const PrintJob job{"Default", 5};
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(377).SetText(367, u"500").Press(IDOK));
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &dialog, nullptr, PrintJobProc,
                                   reinterpret_cast<LPARAM>(&job)),
            -1);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].answered);
  EXPECT_NE(asked[0].failure.find("read-only"), std::string::npos) << asked[0].failure;
}

// A dialog with one field of each kind; the procedure reads them all at IDOK.
struct Fields {
  char16_t name[64] = u"";
  UINT images = 9;
  UINT texts = 9;
  int radio = 0;
  LRESULT listSelection = -9;
  LRESULT comboSelection = -9;
  UINT number = 0;
  BOOL numberRead = TRUE;
};

constexpr int kName = 1007;
constexpr int kImages = 1014;
constexpr int kTexts = 1015;
constexpr int kUpdate = 1010;
constexpr int kKeep = 1012;
constexpr int kFolder = 1011;
constexpr int kList = 1022;
constexpr int kCombo = 1023;
constexpr int kNumber = 1002;

DialogTemplate FieldsTemplate() {
  DialogTemplate dialog;
  dialog.id = 107;
  dialog.caption = u"Save label";
  dialog.cx = 307;
  dialog.cy = 170;
  dialog.items = {
      dlg::LText(u"File:", IDC_STATIC, 7, 9, 20, 8),
      dlg::EditText(kName, 30, 7, 200, 12, ES_AUTOHSCROLL),
      dlg::GroupBox(u"", IDC_STATIC, 7, 24, 293, 70),
      dlg::CheckBox(u"Images", kImages, 14, 32, 40, 10, WS_GROUP),
      dlg::CheckBox(u"Texts", kTexts, 70, 32, 40, 10),
      dlg::RadioButton(u"Save and update the references", kUpdate, 14, 46, 120, 10,
                       WS_GROUP | WS_TABSTOP),
      dlg::RadioButton(u"Save but leave the references intact", kKeep, 14, 60, 120, 10),
      dlg::EditText(kFolder, 140, 45, 100, 12, WS_GROUP | WS_DISABLED),
      dlg::ListBox(kList, 7, 100, 100, 40, LBS_SORT),
      dlg::ComboBox(kCombo, 120, 100, 100, 60, CBS_DROPDOWNLIST | CBS_SORT),
      dlg::EditText(kNumber, 230, 100, 40, 12, ES_NUMBER),
      dlg::DefPushButton(u"Save", IDOK, 196, 149, 50, 14),
      dlg::PushButton(u"Cancel", IDCANCEL, 250, 149, 50, 14),
  };
  return dialog;
}

INT_PTR CALLBACK FieldsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      CheckRadioButton(dialog, kUpdate, kKeep, kUpdate);
      for (const char16_t* entry : {u"beta", u"alpha", u"gamma"}) {
        SendDlgItemMessageW(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        SendDlgItemMessageW(dialog, kCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
      }
      SendDlgItemMessageW(dialog, kCombo, CB_SETCURSEL, 0, 0);
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == kImages && HIWORD(wParam) == BN_CLICKED) {
        // The folder is editable only while images are saved.
        EnableWindow(GetDlgItem(dialog, kFolder),
                     IsDlgButtonChecked(dialog, kImages) == BST_CHECKED);
        return TRUE;
      }
      if (id == IDOK) {
        auto* fields = reinterpret_cast<Fields*>(GetWindowLongPtr(dialog, DWLP_USER));
        GetDlgItemTextW(dialog, kName, fields->name, 64);
        fields->images = IsDlgButtonChecked(dialog, kImages);
        fields->texts = IsDlgButtonChecked(dialog, kTexts);
        fields->radio = IsDlgButtonChecked(dialog, kUpdate) == BST_CHECKED ? kUpdate
                        : IsDlgButtonChecked(dialog, kKeep) == BST_CHECKED ? kKeep
                                                                           : 0;
        fields->listSelection = SendDlgItemMessageW(dialog, kList, LB_GETCURSEL, 0, 0);
        fields->comboSelection = SendDlgItemMessageW(dialog, kCombo, CB_GETCURSEL, 0, 0);
        fields->number = GetDlgItemInt(dialog, kNumber, &fields->numberRead, FALSE);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

TEST_F(ScriptedDialog, TheProcedureReadsTheAnsweredFieldsAtOk) {
  const DialogTemplate dialog = FieldsTemplate();
  scripted::QueueDialogAnswer(DialogAnswer::ForCaption(u"Save label")
                                  .SetText(kName, u"/tmp/labels/a.tessary")
                                  .SetCheck(kImages, BST_CHECKED)
                                  .SetText(kFolder, u"pictures/")
                                  .SetCheck(kKeep, BST_CHECKED)
                                  .Select(kList, 2)
                                  .Select(kCombo, 1)
                                  .SetText(kNumber, u" 1000 ")
                                  .Press(IDOK));
  Fields fields;
  ASSERT_EQ(DialogBoxIndirectParam(nullptr, &dialog, nullptr, FieldsProc,
                                   reinterpret_cast<LPARAM>(&fields)),
            IDOK);
  EXPECT_EQ(std::u16string(fields.name), u"/tmp/labels/a.tessary");
  EXPECT_EQ(fields.images, BST_CHECKED);
  EXPECT_EQ(fields.texts, BST_UNCHECKED);
  // Checking one radio button of the group cleared the other.
  EXPECT_EQ(fields.radio, kKeep);
  // The sorted lists hold alpha, beta, gamma.
  EXPECT_EQ(fields.listSelection, 2);
  EXPECT_EQ(fields.comboSelection, 1);
  EXPECT_EQ(fields.number, 1000u);
  EXPECT_TRUE(fields.numberRead);

  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  ASSERT_TRUE(asked[0].answered) << asked[0].failure;
  const auto& before = asked[0].initialFields;
  EXPECT_EQ(before.Items(kList), (std::vector<std::u16string>{u"alpha", u"beta", u"gamma"}));
  EXPECT_EQ(before.Selection(kList), -1);
  EXPECT_EQ(before.Text(kCombo), u"alpha");
  EXPECT_EQ(before.Check(kUpdate), BST_CHECKED);
  EXPECT_FALSE(before.Enabled(kFolder));
  const auto& after = asked[0].answeredFields;
  EXPECT_TRUE(after.Enabled(kFolder));
  EXPECT_EQ(after.Text(kFolder), u"pictures/");
  EXPECT_EQ(after.Check(kUpdate), BST_UNCHECKED);
  EXPECT_EQ(after.Text(kCombo), u"beta");
}

TEST_F(ScriptedDialog, AnswersAUserCouldNotGiveFailTheCall) {
  struct Case {
    const char* name;
    DialogAnswer answer;
    const char* failure;
  };
  const Case cases[] = {
      // The folder stays disabled while Images is unchecked.
      {"disabled", DialogAnswer::ForTemplate(107).SetText(kFolder, u"x").Press(IDOK), "disabled"},
      {"missing", DialogAnswer::ForTemplate(107).Press(4242), "no control 4242"},
      {"radio off", DialogAnswer::ForTemplate(107).SetCheck(kUpdate, BST_UNCHECKED).Press(IDOK),
       "radio button"},
      {"bad entry", DialogAnswer::ForTemplate(107).Select(kList, 3).Press(IDOK), "no entry 3"},
      {"no edit field", DialogAnswer::ForTemplate(107).SetText(kCombo, u"delta").Press(IDOK),
       "drop-down list"},
      {"after the end", DialogAnswer::ForTemplate(107).Press(IDCANCEL).SetText(kName, u"late"),
       "ended before"},
      {"still open", DialogAnswer::ForTemplate(107).SetCheck(kTexts, BST_CHECKED), "still open"},
      {"other caption", DialogAnswer::ForCaption(u"Upload label").Press(IDOK), "Upload label"},
  };
  const DialogTemplate dialog = FieldsTemplate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recorder recorder;
    Fields fields;
    scripted::QueueDialogAnswer(c.answer);
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &dialog, nullptr, FieldsProc,
                                     reinterpret_cast<LPARAM>(&fields)),
              -1);
    const auto asked = scripted::TakeAsked();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].answered);
    EXPECT_EQ(asked[0].result, -1);
    EXPECT_NE(asked[0].failure.find(c.failure), std::string::npos) << asked[0].failure;
  }
}

TEST_F(ScriptedDialog, AnUnansweredDialogFailsAtOnceWithoutRunningItsProcedure) {
  const DialogTemplate dialog = PrintJobTemplate();
  Recorder recorder;
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &dialog, nullptr, RecordingProc,
                                   reinterpret_cast<LPARAM>(&recorder)),
            -1);
  EXPECT_TRUE(recorder.events.empty());
  auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].templateId, 377);
  EXPECT_EQ(asked[0].caption, u"Print job");
  EXPECT_FALSE(asked[0].answered);
  EXPECT_NE(asked[0].failure.find("no answer"), std::string::npos);

  // An answer for another dialog is not taken by this one.
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(367).Press(IDOK));
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &dialog, nullptr, RecordingProc,
                                   reinterpret_cast<LPARAM>(&recorder)),
            -1);
  EXPECT_TRUE(recorder.events.empty());
  EXPECT_EQ(scripted::PendingAnswerCount(), 1u);
  asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].failure.find("367"), std::string::npos) << asked[0].failure;
  scripted::Reset();
}

// The destination chooser keeps itself open and reports an invalid path in a message box.
INT_PTR CALLBACK DestinationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetDlgItemTextW(dialog, 11013, u"/opt/proposed");
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  if (LOWORD(wParam) == IDOK) {
    char16_t path[261] = u"";
    GetDlgItemTextW(dialog, 11013, path, 261);
    if (std::u16string(path).size() <= 3) {
      MessageBoxW(dialog, u"Invalid path", u"Installer", MB_OK);
      return TRUE;
    }
    EndDialog(dialog, 1);
    return TRUE;
  }
  if (LOWORD(wParam) == IDCANCEL) {
    EndDialog(dialog, 2);
    return TRUE;
  }
  return FALSE;
}

TEST_F(ScriptedDialog, AMessageBoxInsideADialogTakesTheNextAnswer) {
  DialogTemplate dialog;
  dialog.id = 110;
  dialog.caption = u"Destination";
  dialog.cx = 217;
  dialog.cy = 106;
  dialog.items = {dlg::DefPushButton(u"OK", IDOK, 160, 55, 50, 14),
                  dlg::PushButton(u"Use default", IDCANCEL, 105, 55, 50, 14),
                  dlg::EditText(11013, 5, 30, 160, 12)};
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(110)
                                  .SetText(11013, u"C:\\")
                                  .Press(IDOK)
                                  .SetText(11013, u"/opt/app")
                                  .Press(IDOK));
  scripted::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &dialog, nullptr, DestinationProc, 0), 1);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].kind, AskedQuestion::Kind::Dialog);
  EXPECT_TRUE(asked[0].answered) << asked[0].failure;
  EXPECT_EQ(asked[0].initialFields.Text(11013), u"/opt/proposed");
  EXPECT_EQ(asked[0].answeredFields.Text(11013), u"/opt/app");
  EXPECT_EQ(asked[1].kind, AskedQuestion::Kind::MessageBox);
  EXPECT_EQ(asked[1].text, u"Invalid path");
  EXPECT_TRUE(asked[1].answered);
}

TEST_F(ScriptedDialog, TheOwnerIsDisabledWhileTheDialogRuns) {
  DialogTemplate ownerTemplate;
  ownerTemplate.id = 109;
  ownerTemplate.cx = 100;
  ownerTemplate.cy = 50;
  HWND owner = CreateDialogIndirectParam(nullptr, &ownerTemplate, nullptr, nullptr, 0);
  ASSERT_NE(owner, nullptr);
  ASSERT_TRUE(IsWindowEnabled(owner));

  DialogTemplate dialog = PrintJobTemplate();
  Recorder recorder;
  BOOL ownerEnabledAtOk = TRUE;
  HWND parentAtOk = nullptr;
  recorder.handler = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> INT_PTR {
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK) {
      ownerEnabledAtOk = IsWindowEnabled(owner);
      parentAtOk = GetParent(hwnd);
    }
    return 0;
  };
  scripted::QueueDialogAnswer(DialogAnswer::ForTemplate(377).Press(IDOK));
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, &dialog, owner, RecordingProc,
                                   reinterpret_cast<LPARAM>(&recorder)),
            IDOK);
  EXPECT_FALSE(ownerEnabledAtOk);
  EXPECT_EQ(parentAtOk, owner);
  EXPECT_TRUE(IsWindowEnabled(owner));
  // The dialog got WM_INITDIALOG first and WM_DESTROY last.
  ASSERT_FALSE(recorder.events.empty());
  EXPECT_EQ(recorder.events.front().message, static_cast<UINT>(WM_INITDIALOG));
  EXPECT_EQ(recorder.events.back().message, static_cast<UINT>(WM_DESTROY));
  scripted::TakeAsked();
  EXPECT_TRUE(DestroyWindow(owner));
}

}  // namespace
