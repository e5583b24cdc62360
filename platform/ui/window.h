#pragma once
// Window calls that dialog code makes on any window (a dialog or one of its controls): life,
// enabling, showing, text, messages and placement. Calls made on another thread run on the UI
// thread and wait for it. A handle that is null or destroyed makes every call fail as Windows
// does (FALSE, 0 or null).
#include "platform/ui/ui_types.h"

BOOL IsWindow(HWND hwnd);
// A dialog gets WM_DESTROY; its controls go with it. Stale handles become invalid at once.
BOOL DestroyWindow(HWND hwnd);

// Both return the previous state: EnableWindow nonzero when the window was disabled,
// ShowWindow nonzero when it was visible.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int command);
// True only when the window and every parent are shown.
BOOL IsWindowVisible(HWND hwnd);

// Window data: GWL_STYLE, GWLP_ID, GWLP_USERDATA on every window; on dialogs also DWLP_USER
// (where a dialog procedure keeps its object) and DWLP_MSGRESULT. Set returns the old value;
// an unknown index gives 0.
constexpr int GWL_STYLE = -16;
constexpr int GWLP_ID = -12;
constexpr int GWLP_USERDATA = -21;
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = 8;
constexpr int DWLP_USER = 16;
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);

// A control's dialog, or a dialog's owner.
HWND GetParent(HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();

// Text through WM_SETTEXT / WM_GETTEXT: an edit control notifies EN_CHANGE on every set.
// The A forms use the ANSI code page; Get copies at most maxCount - 1 units plus a NUL and
// returns the units copied.
BOOL SetWindowTextA(HWND hwnd, const char* text);
BOOL SetWindowTextW(HWND hwnd, const char16_t* text);
int GetWindowTextA(HWND hwnd, char* buffer, int maxCount);
int GetWindowTextW(HWND hwnd, char16_t* buffer, int maxCount);
int GetWindowTextLengthA(HWND hwnd);
int GetWindowTextLengthW(HWND hwnd);
inline BOOL SetWindowText(HWND hwnd, const char* text) { return SetWindowTextA(hwnd, text); }
inline BOOL SetWindowText(HWND hwnd, const char16_t* text) { return SetWindowTextW(hwnd, text); }
inline int GetWindowText(HWND hwnd, char* buffer, int maxCount) {
  return GetWindowTextA(hwnd, buffer, maxCount);
}
inline int GetWindowText(HWND hwnd, char16_t* buffer, int maxCount) {
  return GetWindowTextW(hwnd, buffer, maxCount);
}

// Sends a message to the window's procedure and returns its result. Texts in lParam (and the
// text buffers of WM_GETTEXT, LB_GETTEXT, CB_GETLBTEXT) are char16_t for W and ANSI for A.
LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Placement in pixels: a dialog's frame in screen coordinates, a control's place in its
// dialog's client area. SetWindowPos leaves the z order as it is (insertAfter is not used).
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);

// Pixel rectangles: the window's frame in screen coordinates, and its client area from (0, 0).
BOOL GetWindowRect(HWND hwnd, RECT* rect);
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ScreenToClient(HWND hwnd, POINT* point);
BOOL ClientToScreen(HWND hwnd, POINT* point);
