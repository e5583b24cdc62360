#pragma once
// Dialogs from templates, with a dialog procedure that receives WM_INITDIALOG, WM_COMMAND with
// the controls' notifications, WM_CLOSE and WM_DESTROY, and the calls on dialog items.
//
// Notification rules, as Windows has them: a user's click sends BN_CLICKED (after an automatic
// check box or radio button changed its state), BM_SETCHECK / CheckDlgButton send nothing; an
// edit sends EN_CHANGE after a user's edit and after every WM_SETTEXT (SetDlgItemText,
// SetDlgItemInt, an up-down control writing its buddy); a list box sends LBN_SELCHANGE (with
// LBS_NOTIFY) and a combo box CBN_SELCHANGE only for a user's choice, not for LB_SETCURSEL or
// CB_SETCURSEL; typing into a combo box's edit field sends CBN_EDITCHANGE. Enter sends
// WM_COMMAND with the default push button's id (IDOK without one), Esc IDCANCEL; WM_CLOSE that
// the procedure leaves unhandled becomes IDCANCEL.
//
// With a queued scripted answer (platform/ui/scripted_answers.h) a modal dialog is answered
// without an event loop. Without one, on a display-less platform (offscreen, as in tests), the
// call fails with -1 and is recorded instead of waiting for a user.
#include <string>

#include "platform/ui/control_messages.h"
#include "platform/ui/dialog_template.h"
#include "platform/ui/ui_types.h"
#include "platform/ui/window.h"

// Runs a modal dialog: WM_INITDIALOG gets initParam in lParam; the owner is disabled while the
// dialog runs. Returns the value given to EndDialog, or -1 when the dialog cannot be created.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const platform::ui::DialogTemplate* dialog,
                               HWND owner, DLGPROC proc, LPARAM initParam);
// A modeless dialog, shown at once when its template style has WS_VISIBLE; ends with
// DestroyWindow. Null on failure.
HWND CreateDialogIndirectParam(HINSTANCE instance, const platform::ui::DialogTemplate* dialog,
                               HWND owner, DLGPROC proc, LPARAM initParam);
inline INT_PTR DialogBoxIndirect(HINSTANCE instance, const platform::ui::DialogTemplate* dialog,
                                 HWND owner, DLGPROC proc) {
  return DialogBoxIndirectParam(instance, dialog, owner, proc, 0);
}
inline HWND CreateDialogIndirect(HINSTANCE instance, const platform::ui::DialogTemplate* dialog,
                                 HWND owner, DLGPROC proc) {
  return CreateDialogIndirectParam(instance, dialog, owner, proc, 0);
}
// Ends a modal dialog once its procedure returns; a modeless dialog is hidden.
BOOL EndDialog(HWND dialog, INT_PTR result);

HWND GetDlgItem(HWND dialog, int id);

BOOL SetDlgItemTextA(HWND dialog, int id, const char* text);
BOOL SetDlgItemTextW(HWND dialog, int id, const char16_t* text);
UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int maxCount);
UINT GetDlgItemTextW(HWND dialog, int id, char16_t* buffer, int maxCount);
inline BOOL SetDlgItemText(HWND dialog, int id, const char* text) {
  return SetDlgItemTextA(dialog, id, text);
}
inline BOOL SetDlgItemText(HWND dialog, int id, const char16_t* text) {
  return SetDlgItemTextW(dialog, id, text);
}
inline UINT GetDlgItemText(HWND dialog, int id, char* buffer, int maxCount) {
  return GetDlgItemTextA(dialog, id, buffer, maxCount);
}
inline UINT GetDlgItemText(HWND dialog, int id, char16_t* buffer, int maxCount) {
  return GetDlgItemTextW(dialog, id, buffer, maxCount);
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// Leading and trailing blanks are allowed; anything else but digits (and '-' when signed), no
// digits at all, or a value out of range gives 0 with *translated FALSE.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);

BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks check and clears every other button whose id lies in [first, last].
BOOL CheckRadioButton(HWND dialog, int first, int last, int check);

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// Dialog units of the dialog's font to pixels: x * baseX / 4, y * baseY / 8 (MulDiv rounding).
BOOL MapDialogRect(HWND dialog, RECT* rect);

namespace platform::ui {

// The dialog base units of a font: x from the average width of the 52 letters A-Z a-z, y the
// font's height, at 96 pixels per inch. Windows faces ("MS Sans Serif", "MS Shell Dlg") map to
// DejaVu Sans; a face that is not installed falls back to the default font.
SIZE DialogBaseUnits(const std::u16string& fontFace, int pointSize);

}  // namespace platform::ui
