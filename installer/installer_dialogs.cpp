/*
 * Holds the installer's dialogs as templates built in memory and runs the query, start-up,
 * destination and readme dialogs modally. Where a dialog needs data, its Show or Ask function
 * passes a pointer to a struct on its own stack, and the dialog procedure fills the controls from
 * it at WM_INITDIALOG. The code given to EndDialog comes back to the caller, which maps it to its
 * own result. Labels come from the text table where it has an override, or from the data tree
 * section that describes the dialog. The progress dialog is provided only as a template.
 */
#include "installer/installer_dialogs.h"

#include <vector>

#include "datatree/section.h"
#include "datatree/value_list.h"
#include "installer/flow_ui.h"
#include "installer/shell_link.h"
#include "installer/text_file_buffer.h"
#include "installer/text_table.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/theme_icons.h"

namespace installer {

namespace dlg = platform::ui::dlg;
using platform::ui::DialogTemplate;

namespace {

std::string Str(datatree::Section* section, const char* key) {
  if (!section) return {};
  const char* text = section->ValueListByName(key)->GetString();
  return text ? text : "";
}

int Int(datatree::Section* section, const char* key) {
  return section ? section->ValueListByName(key)->GetInt() : 0;
}

// A control's text replaced only when the table holds an override for the id.
void Override(HWND dialog, int control, unsigned textId) {
  TextTable& table = TextTable::Instance();
  if (table.HasText(textId)) SetDlgItemTextA(dialog, control, table.GetText(textId));
}

std::string Text(unsigned id) {
  const char* text = TextTable::Instance().GetText(id);
  return text ? text : "";
}

// Reads at most 4096 characters plus the terminator; longer text is cut. The returned length sets
// the string's size, so the unused rest of the buffer is left out.
std::string ItemText(HWND dialog, int id) {
  std::vector<char> buffer(4097);
  UINT n = GetDlgItemTextA(dialog, id, buffer.data(), static_cast<int>(buffer.size()));
  return std::string(buffer.data(), n);
}

DialogTemplate Make(int id, std::u16string caption, int cx, int cy) {
  DialogTemplate t;
  t.id = id;
  t.caption = std::move(caption);
  t.cx = cx;
  t.cy = cy;
  return t;
}

}  // namespace

// Built on the first call and then shared, as are the other templates. The reference stays valid
// after the call, so callers can pass its address on.
const DialogTemplate& ProgressDialogTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d = Make(kProgressDialogId, u"Quorvane ZEP Installation", 182, 125);
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    d.items = {
        dlg::Bitmap(104, 11006, 7, 7, 167, 62, SS_CENTERIMAGE),  // drawn: progress_logo.h
        dlg::CText(u"Please wait...", kLabelItem, 42, 73, 92, 8),
        dlg::ProgressBar(11005, 31, 74, 119, 8),
        dlg::EtchedLine(IDC_STATIC, 7, 86, 168, 1),
        dlg::CText(u"Operation", 11001, 7, 90, 168, 8),
        dlg::ProgressBar(11004, 7, 102, 168, 16),
    };
    // The indexes follow the order of the list above, so inserting a control there means changing
    // them. Item 2, the upper progress bar, starts hidden because it overlaps the "Please wait..."
    // label.
    d.items[2].style &= ~WS_VISIBLE;
    // The type of a static control is a number in the low bits, not a set of flags, so the bitmap
    // type has to be cleared before owner drawing is set. SS_CENTERIMAGE lies outside that mask
    // and is kept.
    d.items[0].style = (d.items[0].style & ~SS_TYPEMASK) | SS_OWNERDRAW;
    return d;
  }();
  return t;
}

const DialogTemplate& QueryDialogTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d = Make(kQueryDialogId, u"Dialog", 252, 89);
    d.items = {
        dlg::PushButton(u"Yes", kQueryYes, 7, 68, 50, 14),
        dlg::PushButton(u"No", kQueryNo, 71, 68, 50, 14),
        dlg::PushButton(u"Yes to All", kQueryYesToAll, 132, 68, 50, 14),
        dlg::PushButton(u"No to All", kQueryNoToAll, 195, 68, 50, 14),
        dlg::Icon(platform::ui::kIconQuestion, 11009, 18, 19, 20, 20),
        dlg::EditText(11011, 57, 7, 188, 53, ES_MULTILINE | ES_READONLY),
    };
    return d;
  }();
  return t;
}

// The Cancel id belongs to "Use default", so Escape and the close box also choose the proposed
// directory and do not abort the installation.
const DialogTemplate& DestinationDialogTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d = Make(kDestinationDialogId, u"", 217, 106);
    d.items = {
        dlg::DefPushButton(u"OK", IDOK, 160, 55, 50, 14),
        dlg::PushButton(u"Use default", IDCANCEL, 105, 55, 50, 14),
        dlg::LText(u"...", kDestinationLabel, 5, 5, 205, 20),
        dlg::EditText(kDestinationEdit, 5, 30, 160, 12, ES_AUTOHSCROLL),
        dlg::PushButton(u"&Select ...", kDestinationSelect, 165, 30, 45, 12),
        dlg::EtchedLine(IDC_STATIC, 5, 50, 205, 1),
        dlg::EtchedLine(IDC_STATIC, 5, 75, 205, 1),
        dlg::LText(u"Hint: To create a new directory select one and append it with the desired "
                   u"subdirectory name in the edit box above.",
                   kDestinationHint, 5, 80, 205, 20),
    };
    return d;
  }();
  return t;
}

const DialogTemplate& ReadmeDialogTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d = Make(kReadmeDialogId, u"Readme", 275, 161);
    d.items = {
        dlg::DefPushButton(u"Continue", IDOK, 190, 140, 80, 14),
        dlg::PushButton(u"Exit", IDCANCEL, 105, 140, 80, 14),
        dlg::EditText(kReadmeText, 5, 5, 265, 130, ES_MULTILINE | ES_READONLY | WS_VSCROLL),
    };
    return d;
  }();
  return t;
}

// WS_GROUP on the first radio button makes the three one group for the arrow keys. StartupProc
// selects among them by id range, so the install button's id has to lie between the other two.
const DialogTemplate& StartupDialogTemplate() {
  static const DialogTemplate t = [] {
    DialogTemplate d = Make(kStartupDialogId, u"Install or run the application", 362, 127);
    d.items = {
        dlg::DefPushButton(u"OK", IDOK, 155, 105, 50, 14),
        dlg::GroupBox(u"", IDC_STATIC, 185, 0, 170, 100),
        dlg::RadioButton(u"&Run the application from its current location (a CD, DVD, directory, etc.)",
                         kStartupRun, 190, 10, 160, 25, WS_GROUP),
        dlg::RadioButton(u"&Install or update the application.", kStartupInstall, 190, 40, 160, 25),
        dlg::RadioButton(u"&Exit now (do nothing)", kStartupExit, 190, 70, 160, 25),
        dlg::Bitmap(104, 11006, 5, 5, 169, 64),
        dlg::LText(u"This application is designed to run from its current location (CD, DVD etc.) "
                   u"but also it can be permanently installed on your machine.",
                   kStartupNote, 5, 70, 170, 25),
    };
    return d;
  }();
  return t;
}

// Query

namespace {

// Borrowed pointers: both strings belong to the caller of ShowQueryDialog, which waits until the
// dialog is closed.
struct QueryArgs {
  const std::string* text;
  const std::string* caption;
};

INT_PTR QueryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* args = reinterpret_cast<QueryArgs*>(lParam);
    SetWindowTextA(dialog, args->caption->c_str());
    SetDlgItemTextA(dialog, 11011, args->text->c_str());
    // Each button's id is also the number of its text in the table and the code the dialog
    // returns, so changing an id affects all three.
    Override(dialog, kQueryYes, kQueryYes);
    Override(dialog, kQueryNo, kQueryNo);
    Override(dialog, kQueryYesToAll, kQueryYesToAll);
    Override(dialog, kQueryNoToAll, kQueryNoToAll);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    int id = LOWORD(wParam);
    if (id == kQueryYes || id == kQueryNo || id == kQueryYesToAll || id == kQueryNoToAll) {
      EndDialog(dialog, id);
      return TRUE;
    }
    // Escape and the close box: the safe answer.
    if (id == IDCANCEL) {
      EndDialog(dialog, kQueryNo);
      return TRUE;
    }
  }
  return FALSE;
}

}  // namespace

int ShowQueryDialog(HWND owner, const std::string& text, const std::string& caption) {
  QueryArgs args{&text, &caption};
  INT_PTR r = DialogBoxIndirectParam(nullptr, &QueryDialogTemplate(), owner, QueryProc,
                                     reinterpret_cast<LPARAM>(&args));
  // Anything but the three other answers becomes No. That includes 0 and -1, which a dialog that
  // could not be created returns, so such a failure never counts as consent.
  return r == kQueryYes || r == kQueryYesToAll || r == kQueryNoToAll ? static_cast<int>(r) : kQueryNo;
}

// Start-up choice

namespace {

// Turns the selection into the result: 1 to run, -1 to install, 0 to exit or when nothing is
// selected.
int CheckedChoice(HWND dialog) {
  if (IsDlgButtonChecked(dialog, kStartupRun) == BST_CHECKED) return 1;
  if (IsDlgButtonChecked(dialog, kStartupInstall) == BST_CHECKED) return -1;
  return 0;
}

INT_PTR StartupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    TextTable& table = TextTable::Instance();
    if (table.HasText(1051)) SetWindowTextA(dialog, table.GetText(1051));
    Override(dialog, kStartupRun, 1052);
    Override(dialog, kStartupInstall, 1053);
    Override(dialog, kStartupExit, 1054);
    Override(dialog, IDOK, 1);
    Override(dialog, kStartupNote, 1055);
    // Running is selected from the start, so pressing OK at once gives 1.
    CheckRadioButton(dialog, kStartupRun, kStartupExit, kStartupRun);
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, CheckedChoice(dialog));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

int ShowStartupChoiceDialog(HWND owner) {
  INT_PTR r = DialogBoxIndirectParam(nullptr, &StartupDialogTemplate(), owner, StartupProc, 0);
  // A dialog that cannot be shown does nothing.
  return r == 1 || r == -1 ? static_cast<int>(r) : 0;
}

// Destination

bool IsValidLocalPath(const std::string& path) {
  // Accepts an absolute path with either kind of slash. "/opt/app" and "\opt\app" pass; "opt/app"
  // lacks the leading separator, while "//host/share" and "/opt//app" have two in a row.
  if (path.find_first_of("*?\"<>|") != std::string::npos) return false;
  if (path.find(':') != std::string::npos) return false;  // drive prefixes
  // The length test comes first, so path[0] exists when it is read, and a lone separator fails
  // here.
  if (path.size() < 2 || (path[0] != '/' && path[0] != '\\')) return false;
  for (std::size_t i = 1; i < path.size(); ++i) {
    bool sep = path[i] == '/' || path[i] == '\\';
    bool prevSep = path[i - 1] == '/' || path[i - 1] == '\\';
    if (sep && prevSep) return false;  // host paths and doubled separators
  }
  // The cast matters where char is signed: without it, bytes from 0x80 up, as in accented letters,
  // would be negative and be refused as control characters.
  for (char c : path)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return NormalizeChosenPath(path) != "/";
}

// Makes one spelling of a path: "\opt\app\" becomes "/opt/app". A single "/" is kept, since the
// trimming stops at one character.
std::string NormalizeChosenPath(const std::string& path) {
  std::string out = path;
  for (char& c : out)
    if (c == '\\') c = '/';
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

namespace {

// The proposed path and the section are borrowed from the caller, while the result is held here so
// that it outlasts the dialog's controls.
struct DestinationArgs {
  const std::string* proposed;
  datatree::Section* entry;
  std::string result;
};

INT_PTR DestinationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The pointer arrives only with WM_INITDIALOG, so it is kept for the later button messages.
  // Being per thread, it is not shared with a dialog running on another one.
  static thread_local DestinationArgs* args = nullptr;
  if (message == WM_INITDIALOG) {
    args = reinterpret_cast<DestinationArgs*>(lParam);
    SetDlgItemTextA(dialog, kDestinationEdit, args->proposed->c_str());
    SetDlgItemTextA(dialog, kDestinationLabel, Str(args->entry, "Label").c_str());
    SetWindowTextA(dialog, Str(args->entry, "Caption").c_str());
    Override(dialog, kDestinationHint, kDestinationHint);
    Override(dialog, kDestinationSelect, kDestinationSelect);
    Override(dialog, IDOK, 1);
    Override(dialog, IDCANCEL, 1100);
    return TRUE;
  }
  if (message != WM_COMMAND || !args) return FALSE;
  switch (LOWORD(wParam)) {
    case kDestinationSelect: {
      std::string folder;
      std::string title = Str(args->entry, "Caption");
      // If the folder browser returns without a choice, the text already in the edit box stays.
      if (BrowseForFolder(dialog, title.c_str(), &folder))
        SetDlgItemTextA(dialog, kDestinationEdit, folder.c_str());
      return TRUE;
    }
    case IDOK: {
      std::string text = ItemText(dialog, kDestinationEdit);
      // An invalid path brings up a message and leaves the dialog open, so the user can correct
      // the text.
      if (IsValidLocalPath(text)) {
        args->result = NormalizeChosenPath(text);
        EndDialog(dialog, IDOK);
      } else {
        MessageBoxA(dialog, Text(1032).c_str(), Text(1042).c_str(), MB_OK);
      }
      return TRUE;
    }
    case IDCANCEL:
      // Whatever was typed is dropped in favour of the proposed path.
      args->result = *args->proposed;
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

std::string AskDestinationPath(HWND owner, const std::string& proposed, datatree::Section* entry) {
  DestinationArgs args{&proposed, entry, proposed};
  INT_PTR r = DialogBoxIndirectParam(nullptr, &DestinationDialogTemplate(), owner, DestinationProc,
                                     reinterpret_cast<LPARAM>(&args));
  // The result counts only after OK. If the dialog is cancelled or cannot be shown, the caller
  // gets its proposal back unchanged, without the check that typed paths go through.
  return r == IDOK ? args.result : proposed;
}

// Readme

namespace {

// The text is held by value because it is a converted copy of the file, made just for this dialog.
struct ReadmeArgs {
  datatree::Section* entry;
  std::string text;
  bool noCancel;
};

INT_PTR ReadmeProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  static thread_local ReadmeArgs* args = nullptr;
  if (message == WM_INITDIALOG) {
    args = reinterpret_cast<ReadmeArgs*>(lParam);
    SetDlgItemTextA(dialog, IDOK, Str(args->entry, "OKButtonLabel").c_str());
    SetDlgItemTextA(dialog, IDCANCEL, Str(args->entry, "CancelButtonLabel").c_str());
    SetWindowTextA(dialog, Str(args->entry, "Caption").c_str());
    // Hiding the button does not stop Escape or the close box from sending IDCANCEL, so the
    // command handler below tests noCancel as well.
    if (args->noCancel) ShowWindow(GetDlgItem(dialog, IDCANCEL), SW_HIDE);
    SetDlgItemTextA(dialog, kReadmeText, args->text.c_str());
    return TRUE;
  }
  if (message == WM_COMMAND && args) {
    if (LOWORD(wParam) == IDOK) {
      EndDialog(dialog, 1);
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      // The message is used up either way; with noCancel set the dialog simply stays open until
      // Continue is pressed.
      if (!args->noCancel) EndDialog(dialog, 0);
      return TRUE;
    }
  }
  return FALSE;
}

// Line feeds as the edit control shows line breaks.
std::string WithCrLf(const std::string& text) {
  std::string out;
  // Leaves room for one added character in sixteen, so 1600 characters reserve 1700. It only saves
  // reallocations; a text with more line breaks still grows as needed.
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A carriage return is added only where there is none: "a\nb" becomes "a\r\nb", while "a\r\nb"
    // passes unchanged. The test for i == 0 keeps a leading line feed from reading before the
    // text.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

}  // namespace

int ShowReadmeDialog(HWND owner, datatree::Section* entry) {
  std::string file = Str(entry, "ShowFile");
  TextFileBuffer buffer(1048576, 256);
  // A missing file name or an unreadable file is reported and returns 0, the same result as
  // pressing Exit, so the caller cannot tell the two apart.
  if (file.empty() || !buffer.ReadFile(file.c_str())) {
    MessageBoxA(owner, TextTable::Instance().Format(1034, {file}).c_str(), Text(1042).c_str(), MB_OK);
    return 0;
  }
  // An absent NoCancel reads as 0, so the Exit button is shown unless the section turns it off.
  ReadmeArgs args{entry, WithCrLf(buffer.Text()), Int(entry, "NoCancel") != 0};
  INT_PTR r = DialogBoxIndirectParam(nullptr, &ReadmeDialogTemplate(), owner, ReadmeProc,
                                     reinterpret_cast<LPARAM>(&args));
  // Only Continue gives 1; a dialog that could not be created counts as Exit.
  return r == 1 ? 1 : 0;
}

}  // namespace installer
