#pragma once
// Windows with a window procedure of their own that draw themselves: the messages they get
// (paint, erase, show, size, focus, keys, mouse with double clicks, wheel, scroll bars, timers,
// capture), painting through a device context of platform/gdi, scroll bars, cursors, mouse
// capture, drag detection, accelerator tables, key state and system colours.
//
// Such a window is a child of another window (a host's window or a dialog); its Qt widget is a
// child of the parent's widget. Painting: BeginPaint and GetDC hand out a device context on the
// window's backing image (its client size, 96 dpi); EndPaint and ReleaseDC show what was drawn.
// Every call on a null or destroyed handle does nothing and reports failure.
#include "platform/ui/ui_types.h"
#include "platform/ui/window.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

// Messages of drawing windows.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_NOTIFY = 0x004E;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT OCM_BASE = WM_USER + 0x1C00;  // reflected notifications

// Key and button state of mouse messages (low word of wParam).
constexpr WORD MK_LBUTTON = 0x0001;
constexpr WORD MK_RBUTTON = 0x0002;
constexpr WORD MK_SHIFT = 0x0004;
constexpr WORD MK_CONTROL = 0x0008;
constexpr WORD MK_MBUTTON = 0x0010;
constexpr short WHEEL_DELTA = 120;

constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<short>(LOWORD(static_cast<WPARAM>(lp))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<short>(HIWORD(static_cast<WPARAM>(lp))); }
constexpr WORD GET_KEYSTATE_WPARAM(WPARAM wp) { return LOWORD(wp); }
constexpr short GET_WHEEL_DELTA_WPARAM(WPARAM wp) { return static_cast<short>(HIWORD(wp)); }

// Window styles and classes of drawing windows.
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_CLASSDC = 0x0040;

// Virtual keys.
constexpr WORD VK_LBUTTON = 0x01;
constexpr WORD VK_RBUTTON = 0x02;
constexpr WORD VK_MBUTTON = 0x04;
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_TAB = 0x09;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_SHIFT = 0x10;
constexpr WORD VK_CONTROL = 0x11;
constexpr WORD VK_MENU = 0x12;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_F1 = 0x70;

// A queued message as hosts hand it to TranslateAccelerator.
struct MSG {
  HWND hwnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt{0, 0};
};

// Creates a child window of parent (a window of this layer, e.g. the host's window wrapped by
// platform::ui::HostWindowOf) at x, y with cx x cy pixels. classStyle takes CS_DBLCLKS (double
// clicks arrive as WM_LBUTTONDBLCLK / WM_RBUTTONDBLCLK; without it as button downs); style
// takes WS_VISIBLE, WS_DISABLED, WS_HSCROLL, WS_VSCROLL. The procedure gets WM_CREATE with
// createParam in lParam before the call returns. Null without a live parent or procedure.
HWND CreateViewWindow(HWND parent, UINT classStyle, DWORD style, int x, int y, int cx, int cy,
                      WNDPROC proc, void* createParam);
// What a procedure does not handle: WM_ERASEBKGND erases with the window colour and reports 1,
// WM_PAINT validates; everything else 0.
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Painting
struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = FALSE;
  RECT rcPaint{0, 0, 0, 0};
};
// Marks the rectangle (null: the whole client area) for painting; WM_PAINT comes when the
// event loop runs (or at once through UpdateWindow).
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
// A device context on the client area (MM_TEXT, pixels from its top-left). Drawing shows once
// it is released; the window keeps it between uses, so every GetDC needs a ReleaseDC.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

// ---- Scroll bars (signed 32-bit ranges)
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;
constexpr WORD SB_LINEUP = 0;
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};
// WM_HSCROLL / WM_VSCROLL carry the code in the low word of wParam; the position of
// SB_THUMBTRACK / SB_THUMBPOSITION (16 bits there) is read in full with GetScrollInfo
// (SIF_TRACKPOS). Positions stay within nMin..nMax - max(nPage - 1, 0).
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

// ---- Cursors
struct CursorObject;
using HCURSOR = CursorObject*;
// Standard cursors (with a null module).
constexpr unsigned IDC_ARROW = 32512;
constexpr unsigned IDC_IBEAM = 32513;
constexpr unsigned IDC_WAIT = 32514;
constexpr unsigned IDC_CROSS = 32515;
constexpr unsigned IDC_SIZENWSE = 32642;
constexpr unsigned IDC_SIZENESW = 32643;
constexpr unsigned IDC_SIZEWE = 32644;
constexpr unsigned IDC_SIZENS = 32645;
constexpr unsigned IDC_SIZEALL = 32646;
constexpr unsigned IDC_HAND = 32649;
// A cursor resource of a module (platform/resource RegisterCursor), or a standard cursor with
// a null module; null when there is none. Cursors live until DestroyCursor.
HCURSOR LoadCursorW(HINSTANCE module, unsigned id);
BOOL DestroyCursor(HCURSOR cursor);
// Shows the cursor over the window that has the mouse (the capture window, else the window
// whose mouse message is being handled, else the last window the mouse was over); returns the
// previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// ---- Mouse capture and dragging
// Mouse messages go to the capture window until it is released; the window losing the capture
// gets WM_CAPTURECHANGED.
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// After a button press at pt (client pixels): waits for the mouse, taking its messages, until
// it leaves the SM_CXDRAG x SM_CYDRAG box around pt (TRUE) or the left button is released, the
// window goes or about a second passes without either (FALSE).
BOOL DragDetect(HWND hwnd, POINT pt);

// ---- Keyboard
// Pressed state of a key as of the input message being handled: the high bit (negative) when
// down. VK_SHIFT, VK_CONTROL, VK_MENU and the mouse buttons are known.
SHORT GetKeyState(int key);

// ---- Accelerators
struct AcceleratorTable;
using HACCEL = AcceleratorTable*;
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
struct ACCEL {
  BYTE fVirt = 0;
  WORD key = 0;
  WORD cmd = 0;
};
HACCEL CreateAcceleratorTableW(const ACCEL* entries, int count);
// An accelerator resource of a module (platform/resource RegisterAccelerators).
HACCEL LoadAcceleratorsW(HINSTANCE module, unsigned id);
BOOL DestroyAcceleratorTable(HACCEL table);
// A WM_KEYDOWN / WM_SYSKEYDOWN that matches an entry (key and exactly its Shift, Ctrl and Alt
// state) is sent to hwnd as WM_COMMAND with the command in the low word and 1 in the high
// word; then nonzero. Other messages: 0.
int TranslateAcceleratorW(HWND hwnd, HACCEL table, MSG* msg);

// ---- Timers: WM_TIMER with the id in wParam every elapse milliseconds.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, void* unused);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

// ---- System colours (the standard colour scheme)
constexpr int COLOR_SCROLLBAR = 0;
constexpr int COLOR_BACKGROUND = 1;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_WINDOWFRAME = 6;
constexpr int COLOR_WINDOWTEXT = 8;
constexpr int COLOR_APPWORKSPACE = 12;
constexpr int COLOR_HIGHLIGHT = 13;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_BTNSHADOW = 16;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int COLOR_BTNTEXT = 18;
constexpr int COLOR_BTNHIGHLIGHT = 20;
DWORD GetSysColor(int index);

namespace platform::ui {
// The window whose procedure is handling a mouse or key message now, or null.
HWND CurrentInputWindow();
}  // namespace platform::ui
