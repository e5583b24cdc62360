/*
 * Builds the browser's dialog templates in memory and runs dialogs from them, modal or modeless. A
 * Run function that has data to pass fills a small state struct on its stack and hands over its
 * address; the dialog procedure receives it in lParam of WM_INITDIALOG, and one that needs it
 * again keeps it in DWLP_USER. Results go out through the state's pointers before EndDialog, whose
 * value the Run function returns. The modeless windows share one procedure that carries no state
 * and destroys the window itself.
 */
#include "browser/dialogs.h"

#include <map>

#include "browser/resources.h"
#include "platform/text/code_page.h"
#include "platform/ui/help_page.h"

namespace browser {
namespace {

using namespace platform::ui;
using namespace platform::ui::dlg;

std::map<int, DialogTemplate> MakeTemplates() {
  std::map<int, DialogTemplate> t;
  // The returned reference points into the map. std::map does not move its elements when others
  // are inserted, so a reference such as progress below stays valid while the table grows.
  auto make = [&](int id, std::u16string caption, int cx, int cy) -> DialogTemplate& {
    DialogTemplate& d = t[id];
    d.id = id;
    d.caption = std::move(caption);
    d.cx = cx;
    d.cy = cy;
    return d;
  };
  make(dlgid::kOpenUrl, u"Enter an URL", 342, 14).items = {
      ComboBox(dlgid::kUrlCombo, 0, 0, 320, 120, CBS_DROPDOWN | CBS_SORT | WS_VSCROLL | WS_TABSTOP),
      DefPushButton(u"Go", IDOK, 321, 0, 21, 14),
  };
  // UDS_AUTOBUDDY takes the control just before the spin as its buddy, so UpDown must directly
  // follow the number's EditText. The question text is empty here because PrintProc picks it by
  // the use of a data source.
  make(dlgid::kPrintSettings, u"Print settings and limits", 186, 166).items = {
      LText(u"If you want you can review/change the page settings before printing. This "
            u"includes the labels spacing on the page, setting non-standard paper format etc.",
            IDC_STATIC, 7, 7, 172, 40),
      PushButton(u"Page settings", dlgid::kPageSettings, 60, 50, 66, 14),
      EtchedLine(IDC_STATIC, 7, 72, 172, 1),
      LText(u"", dlgid::kQuestion, 7, 80, 172, 40),
      EditText(dlgid::kNumber, 60, 122, 60, 14, ES_NUMBER | WS_TABSTOP),
      UpDown(dlgid::kSpin, 120, 122, 10, 14,
             UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS |
                 UDS_WRAP),
      DefPushButton(u"Proceed", IDOK, 36, 145, 50, 14),
      PushButton(u"Cancel", IDCANCEL, 100, 145, 50, 14),
  };
  make(dlgid::kHtmlCode, u"HTML Representation", 307, 161).items = {
      EditText(dlgid::kHtmlEdit, 7, 7, 293, 110,
               ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_HSCROLL),
      LText(u"You can copy this HTML code and paste it into a HTML page to embed the label in it",
            IDC_STATIC, 7, 122, 230, 20),
      DefPushButton(u"OK", IDOK, 250, 140, 50, 14),
  };
  make(dlgid::kEventLog, u"Event log", 367, 164).items = {
      EditText(dlgid::kLogEdit, 7, 7, 353, 130,
               ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_HSCROLL),
      DefPushButton(u"Close", IDOK, 310, 143, 50, 14),
  };
  // WS_VISIBLE is added because creating a modeless dialog, unlike running a modal one, shows it
  // only with this style. The button carries IDCANCEL, so it and Esc take the same path.
  DialogTemplate& progress = make(dlgid::kDownloadProgress, u"Download progress", 262, 86);
  progress.style |= WS_VISIBLE | DS_CENTER;
  progress.items = {
      LText(u"Downloading label ...", IDC_STATIC, 40, 10, 200, 10),
      EtchedLine(IDC_STATIC, 7, 30, 248, 1),
      LText(u"", dlgid::kProgressText, 7, 38, 248, 20),
      DefPushButton(u"Continue in the background", IDCANCEL, 76, 65, 110, 14),
  };
  make(dlgid::kAbout, u"About", 272, 230).items = {
      Icon(dlgid::kProgramIcon, IDC_STATIC, 10, 10, 20, 20),
      LText(u"Quorvane Tessview v1.0", IDC_STATIC, 40, 10, 220, 10),
      LText(u"https://tessary.example/catalogue/tessview", IDC_STATIC, 40, 24, 220, 10),
      LText(u"Web sites:", IDC_STATIC, 7, 180, 50, 10),
      ComboBox(dlgid::kSites, 60, 178, 150, 60, CBS_DROPDOWNLIST | WS_TABSTOP),
      PushButton(u"Go!", dlgid::kGo, 215, 178, 50, 14),
      DefPushButton(u"Close", IDOK, 111, 205, 50, 14),
  };
  return t;
}

// A null BSTR becomes an empty string, and SysFreeString accepts null. The text is copied out
// before the BSTR is freed.
std::u16string ToUtf16(const std::string& text) {
  BSTR b = platform::com::MultiByteToBstr(text.c_str(), platform::text::CP_ACP);
  std::u16string out = b != nullptr ? std::u16string(b) : std::u16string();
  SysFreeString(b);
  return out;
}

// max excludes the terminator: 1023 makes a buffer of 1024, and longer text is cut to 1023. The
// returned count leaves the terminator out too, so resizing to it yields just the text.
std::string DialogText(HWND dialog, int id, int max) {
  std::string buffer(static_cast<std::size_t>(max) + 1, '\0');
  const UINT n = GetDlgItemTextA(dialog, id, buffer.data(), max + 1);
  buffer.resize(n);
  return buffer;
}

struct OpenUrlState {
  std::string* location;
  const std::vector<std::string>* history;
};

INT_PTR OpenUrlProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<OpenUrlState*>(lParam);
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    for (const std::string& entry : *state->history) {
      if (entry.empty()) continue;
      const std::u16string text = ToUtf16(entry);
      SendDlgItemMessageW(dialog, dlgid::kUrlCombo, CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(text.c_str()));
    }
    SetDlgItemTextA(dialog, dlgid::kUrlCombo, state->location->c_str());
    SetFocus(GetDlgItem(dialog, dlgid::kUrlCombo));
    // FALSE keeps the focus just set; TRUE would let the dialog manager move it to its own default
    // control.
    return FALSE;
  }
  if (message == WM_COMMAND) {
    auto* state = reinterpret_cast<OpenUrlState*>(GetWindowLongPtr(dialog, DWLP_USER));
    if (LOWORD(wParam) == IDOK) {
      *state->location = DialogText(dialog, dlgid::kUrlCombo, 1023);
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    if (LOWORD(wParam) == IDCANCEL) {
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
  }
  return FALSE;
}

// control is held without a reference of its own, so the caller must keep it alive until the modal
// dialog ends. number is written on IDOK and on IDCANCEL alike.
struct PrintState {
  bool useDataSource;
  unsigned* number;
  IDispatch* control;
};

INT_PTR PrintProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<PrintState*>(lParam);
    SetWindowLongPtr(dialog, DWLP_USER, lParam);
    SetDlgItemTextW(dialog, dlgid::kQuestion,
                    String(state->useDataSource ? str::kLimitQuestion : str::kCopiesQuestion).c_str());
    SetDlgItemInt(dialog, dlgid::kNumber, state->useDataSource ? 1000 : 1, FALSE);
    // Lower end 1000, upper end 0: the up arrow decreases the number.
    SendDlgItemMessageW(dialog, dlgid::kSpin, UDM_SETRANGE, 0, MAKELPARAM(0, 1000));
    // Enter prints: the focus starts on Proceed, not on Page settings.
    SetFocus(GetDlgItem(dialog, IDOK));
    return FALSE;
  }
  if (message == WM_COMMAND) {
    auto* state = reinterpret_cast<PrintState*>(GetWindowLongPtr(dialog, DWLP_USER));
    switch (LOWORD(wParam)) {
      case IDOK: {
        // The spin's range limits its arrows, not typing: 5000 typed comes back as 5000.
        BOOL ok = FALSE;
        *state->number = GetDlgItemInt(dialog, dlgid::kNumber, &ok, FALSE);
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      case IDCANCEL:
        *state->number = 1;
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      // Opening the page settings does not end the dialog, so a number already typed stays for
      // Proceed.
      case dlgid::kPageSettings: {
        platform::com::DispatchDriver control;
        control.Attach(state->control);
        platform::com::DispatchDriver page;
        page.AttachNoAddRef(control.GetObject("Page"));
        page.InvokeByNameV("ShowProperties");
        return TRUE;
      }
      default:
        break;
    }
  }
  return FALSE;
}

struct TextState {
  int editId;
  const std::string* text;
};

// Serves a dialog with one text box, which editId names. The state is needed only while
// initializing, so it is not stored in the window.
INT_PTR TextProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* state = reinterpret_cast<TextState*>(lParam);
    SetDlgItemTextA(dialog, state->editId, state->text->c_str());
    return TRUE;
  }
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// The modeless windows: Close (or Esc) destroys them.
INT_PTR ProgressProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    // A modeless window needs DestroyWindow, as EndDialog would only hide it. The handle its
    // creator got is invalid from here on.
    DestroyWindow(dialog);
    return TRUE;
  }
  return FALSE;
}

INT_PTR AboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    // The order of these ids fixes the entry numbers the Go! branch tests. The combo has no
    // CBS_SORT, so kActiveXSite stays 0 and kTessviewSite 1.
    for (UINT id : {str::kActiveXSite, str::kTessviewSite}) {
      const std::u16string text = String(id);
      SendDlgItemMessageW(dialog, dlgid::kSites, CB_ADDSTRING, 0,
                          reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendDlgItemMessageW(dialog, dlgid::kSites, CB_SETCURSEL, 0, 0);
    return TRUE;
  }
  if (message == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case dlgid::kGo: {
        // With nothing selected CB_GETCURSEL gives CB_ERR (-1), which matches neither test, so no
        // page opens.
        const LRESULT entry = SendDlgItemMessageW(dialog, dlgid::kSites, CB_GETCURSEL, 0, 0);
        if (entry == 0) platform::ui::ShowWebAddress(dialog, kProductWebAddress);
        if (entry == 1) platform::ui::ShowWebAddress(dialog, kBrowserWebAddress);
        return TRUE;
      }
      case IDOK:
      case IDCANCEL:
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      default:
        break;
    }
  }
  return FALSE;
}

}  // namespace

// The table is built on the first call and stays unchanged, so returned references and their
// addresses hold until program exit. An id without a template makes at() throw std::out_of_range.
const DialogTemplate& DialogTemplateById(int id) {
  static const std::map<int, DialogTemplate> templates = MakeTemplates();
  return templates.at(id);
}

INT_PTR RunOpenUrlDialog(HWND owner, std::string* location, const std::vector<std::string>& history) {
  OpenUrlState state{location, &history};
  return DialogBoxIndirectParam(nullptr, &DialogTemplateById(dlgid::kOpenUrl), owner, OpenUrlProc,
                                reinterpret_cast<LPARAM>(&state));
}

INT_PTR RunPrintSettingsDialog(HWND owner, bool useDataSource, unsigned* number,
                               IDispatch* control) {
  PrintState state{useDataSource, number, control};
  return DialogBoxIndirectParam(nullptr, &DialogTemplateById(dlgid::kPrintSettings), owner,
                                PrintProc, reinterpret_cast<LPARAM>(&state));
}

INT_PTR RunHtmlCodeDialog(HWND owner, const std::string& text) {
  TextState state{dlgid::kHtmlEdit, &text};
  return DialogBoxIndirectParam(nullptr, &DialogTemplateById(dlgid::kHtmlCode), owner, TextProc,
                                reinterpret_cast<LPARAM>(&state));
}

HWND CreateEventLogWindow(HWND owner) {
  return CreateDialogIndirectParam(nullptr, &DialogTemplateById(dlgid::kEventLog), owner,
                                   ProgressProc, 0);
}

void ShowEventLogText(HWND window, const std::string& text, bool toEnd) {
  HWND edit = GetDlgItem(window, dlgid::kLogEdit);
  // A null window, or one already destroyed, yields no edit control and the call does nothing.
  if (edit == nullptr) return;
  // The caret must be read before SetWindowTextA, which resets it to 0. With 500 characters shown,
  // an end of 500 follows the new text and 120 does not, unless toEnd is set; an empty box counts
  // as at the end (0 >= 0).
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, 0, reinterpret_cast<LPARAM>(&end));
  const bool atEnd = end >= static_cast<DWORD>(GetWindowTextLengthW(edit));
  // Without the last line's break, the caret at the end stands on the newest line.
  std::string shown = text;
  if (shown.size() >= 2 && shown.compare(shown.size() - 2, 2, "\r\n") == 0)
    shown.resize(shown.size() - 2);
  SetWindowTextA(edit, shown.c_str());
  if (!toEnd && !atEnd) return;
  // A position past the text is cut to its end, and equal start and end place a caret without
  // selecting. EM_SETSEL does not scroll, hence EM_SCROLLCARET.
  constexpr int kPastTheEnd = 0x7FFFFFFF;
  SendMessageW(edit, EM_SETSEL, kPastTheEnd, kPastTheEnd);
  SendMessageW(edit, EM_SCROLLCARET, 0, 0);
}

INT_PTR RunAboutDialog(HWND owner) {
  return DialogBoxIndirectParam(nullptr, &DialogTemplateById(dlgid::kAbout), owner, AboutProc, 0);
}

HWND CreateDownloadProgress(HWND owner) {
  return CreateDialogIndirectParam(nullptr, &DialogTemplateById(dlgid::kDownloadProgress), owner,
                                   ProgressProc, 0);
}

}  // namespace browser
