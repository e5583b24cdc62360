#include "platform/ui/window.h"

#include <QApplication>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <algorithm>

#include "platform/text/code_page.h"
#include "platform/ui/control_messages.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/ui_thread.h"

using platform::ui::Window;
using platform::ui::detail::Live;
using platform::ui::detail::OnUiThread;

namespace {

int CopyAnsi(const std::u16string& text, char* buffer, int maxCount) {
  if (buffer == nullptr || maxCount <= 0) return 0;
  // Whole characters only: a character whose bytes do not all fit is left out.
  std::string ansi;
  const auto room = static_cast<std::size_t>(maxCount - 1);
  for (std::size_t i = 0; i < text.size();) {
    const bool pair = text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() &&
                      text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
    const std::size_t units = pair ? 2 : 1;
    const std::string bytes =
        platform::text::FromWide(text.substr(i, units), platform::text::CP_ACP);
    if (ansi.size() + bytes.size() > room) break;
    ansi += bytes;
    i += units;
  }
  std::copy(ansi.begin(), ansi.end(), buffer);
  buffer[ansi.size()] = '\0';
  return static_cast<int>(ansi.size());
}

std::u16string WideOf(const char* text) {
  return text != nullptr ? platform::text::ToWide(text, platform::text::CP_ACP) : std::u16string();
}

}  // namespace

BOOL IsWindow(HWND hwnd) {
  return OnUiThread([&] { return Live(hwnd) != nullptr ? TRUE : FALSE; });
}

BOOL DestroyWindow(HWND hwnd) {
  return OnUiThread(
      [&] { return platform::ui::detail::DestroyWindowObject(Live(hwnd)) ? TRUE : FALSE; });
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  return OnUiThread([&]() -> BOOL {
    Window* window = Live(hwnd);
    if (window == nullptr) return FALSE;
    const bool wasDisabled = !window->Enabled();
    if (wasDisabled == (enable == FALSE)) return wasDisabled ? TRUE : FALSE;
    window->SetStyleBits(WS_DISABLED, enable == FALSE);
    window->ApplyEnabled();
    platform::ui::detail::Dispatch(window, WM_ENABLE, enable != FALSE ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
  });
}

BOOL IsWindowEnabled(HWND hwnd) {
  return OnUiThread([&]() -> BOOL {
    Window* window = Live(hwnd);
    return window != nullptr && window->Enabled() ? TRUE : FALSE;
  });
}

BOOL ShowWindow(HWND hwnd, int command) {
  return OnUiThread([&]() -> BOOL {
    Window* window = Live(hwnd);
    if (window == nullptr) return FALSE;
    const bool wasVisible = window->Visible();
    window->SetStyleBits(WS_VISIBLE, command != SW_HIDE);
    window->ApplyVisible();
    return wasVisible ? TRUE : FALSE;
  });
}

BOOL IsWindowVisible(HWND hwnd) {
  return OnUiThread([&]() -> BOOL {
    Window* window = Live(hwnd);
    if (window == nullptr || !window->Visible()) return FALSE;
    if (window->Dialog() != nullptr && !window->Dialog()->Visible()) return FALSE;
    return TRUE;
  });
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  return OnUiThread([&]() -> LONG_PTR {
    Window* window = Live(hwnd);
    if (window == nullptr) return 0;
    auto* dialog = window->IsDialog() ? static_cast<platform::ui::DialogWindow*>(window) : nullptr;
    switch (index) {
      case GWL_STYLE:
        return static_cast<LONG_PTR>(window->Style());
      case GWLP_ID:
        return window->Id();
      case GWLP_USERDATA:
        return window->UserData();
      case DWLP_USER:
        return dialog != nullptr ? dialog->DialogUser() : 0;
      case DWLP_MSGRESULT:
        return dialog != nullptr ? dialog->MessageResult() : 0;
      case DWLP_DLGPROC:
        return dialog != nullptr ? reinterpret_cast<LONG_PTR>(dialog->Procedure()) : 0;
      default:
        return 0;
    }
  });
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  return OnUiThread([&]() -> LONG_PTR {
    Window* window = Live(hwnd);
    if (window == nullptr) return 0;
    auto* dialog = window->IsDialog() ? static_cast<platform::ui::DialogWindow*>(window) : nullptr;
    LONG_PTR previous = 0;
    switch (index) {
      case GWL_STYLE:
        previous = static_cast<LONG_PTR>(window->Style());
        window->SetStyleBits(static_cast<DWORD>(previous), false);
        window->SetStyleBits(static_cast<DWORD>(value), true);
        window->ApplyVisible();
        window->ApplyEnabled();
        return previous;
      case GWLP_USERDATA:
        previous = window->UserData();
        window->SetUserData(value);
        return previous;
      case DWLP_USER:
        if (dialog == nullptr) return 0;
        previous = dialog->DialogUser();
        dialog->SetDialogUser(value);
        return previous;
      case DWLP_MSGRESULT:
        if (dialog == nullptr) return 0;
        previous = dialog->MessageResult();
        dialog->SetMessageResult(value);
        return previous;
      case DWLP_DLGPROC:
        if (dialog == nullptr) return 0;
        previous = reinterpret_cast<LONG_PTR>(dialog->Procedure());
        dialog->SetProcedure(reinterpret_cast<DLGPROC>(value));
        return previous;
      default:
        return 0;
    }
  });
}

HWND GetParent(HWND hwnd) {
  return OnUiThread([&]() -> HWND {
    Window* window = Live(hwnd);
    if (window == nullptr) return nullptr;
    if (window->Dialog() != nullptr) return window->Dialog();
    if (window->IsDialog()) return Live(static_cast<platform::ui::DialogWindow*>(window)->Owner());
    return nullptr;
  });
}

int GetDlgCtrlID(HWND hwnd) {
  return OnUiThread([&] {
    Window* window = Live(hwnd);
    return window != nullptr && window->Dialog() != nullptr ? window->Id() : 0;
  });
}

HWND GetFocus() {
  return OnUiThread(
      [&]() -> HWND { return platform::ui::detail::WindowOfWidget(QApplication::focusWidget()); });
}

HWND SetFocus(HWND hwnd) {
  HWND previous = GetFocus();
  return OnUiThread([&]() -> HWND {
    Window* window = Live(hwnd);
    if (window == nullptr || window->Widget() == nullptr) return nullptr;
    window->Widget()->setFocus();
    return previous;
  });
}

BOOL SetWindowTextW(HWND hwnd, const char16_t* text) {
  return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

BOOL SetWindowTextA(HWND hwnd, const char* text) {
  return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, char16_t* buffer, int maxCount) {
  if (buffer != nullptr && maxCount > 0) buffer[0] = u'\0';
  if (maxCount <= 0) return 0;
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextA(HWND hwnd, char* buffer, int maxCount) {
  if (buffer != nullptr && maxCount > 0) buffer[0] = '\0';
  if (maxCount <= 0) return 0;
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                       reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
  return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

int GetWindowTextLengthA(HWND hwnd) {
  return static_cast<int>(SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return OnUiThread([&]() -> LRESULT {
    Window* window = Live(hwnd);
    return window != nullptr ? platform::ui::detail::Dispatch(window, message, wParam, lParam) : 0;
  });
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Text in.
    case WM_SETTEXT:
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT: {
      const std::u16string wide = WideOf(reinterpret_cast<const char*>(lParam));
      return SendMessageW(hwnd, message, wParam,
                          lParam != 0 ? reinterpret_cast<LPARAM>(wide.c_str()) : 0);
    }
    // Text out.
    case WM_GETTEXT: {
      const auto length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
      std::u16string wide(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
      const auto copied = SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(wide.size()),
                                       reinterpret_cast<LPARAM>(wide.data()));
      wide.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
      return CopyAnsi(wide, reinterpret_cast<char*>(lParam), static_cast<int>(wParam));
    }
    case WM_GETTEXTLENGTH: {
      const auto length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0);
      std::u16string wide(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
      const auto copied = SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(wide.size()),
                                       reinterpret_cast<LPARAM>(wide.data()));
      wide.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
      return static_cast<LRESULT>(platform::text::FromWide(wide, platform::text::CP_ACP).size());
    }
    case LB_GETTEXT:
    case CB_GETLBTEXT: {
      const UINT lengthMessage = message == LB_GETTEXT ? LB_GETTEXTLEN : CB_GETLBTEXTLEN;
      const auto length = SendMessageW(hwnd, lengthMessage, wParam, 0);
      if (length < 0) return length;
      std::u16string wide(static_cast<std::size_t>(length) + 1, u'\0');
      SendMessageW(hwnd, message, wParam, reinterpret_cast<LPARAM>(wide.data()));
      wide.resize(static_cast<std::size_t>(length));
      const std::string ansi = platform::text::FromWide(wide, platform::text::CP_ACP);
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (buffer == nullptr) return -1;
      std::copy(ansi.begin(), ansi.end(), buffer);
      buffer[ansi.size()] = '\0';
      return static_cast<LRESULT>(ansi.size());
    }
    case LB_GETTEXTLEN:
    case CB_GETLBTEXTLEN: {
      const auto length = SendMessageW(hwnd, message, wParam, 0);
      if (length < 0) return length;
      const UINT textMessage = message == LB_GETTEXTLEN ? LB_GETTEXT : CB_GETLBTEXT;
      std::u16string wide(static_cast<std::size_t>(length) + 1, u'\0');
      SendMessageW(hwnd, textMessage, wParam, reinterpret_cast<LPARAM>(wide.data()));
      wide.resize(static_cast<std::size_t>(length));
      return static_cast<LRESULT>(platform::text::FromWide(wide, platform::text::CP_ACP).size());
    }
    default:
      return SendMessageW(hwnd, message, wParam, lParam);
  }
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
  return OnUiThread([&]() -> BOOL {
    Window* window = Live(hwnd);
    if (window == nullptr || window->Widget() == nullptr) return FALSE;
    QWidget* widget = window->Widget();
    if (widget->isWindow()) {
      if ((flags & SWP_NOMOVE) == 0) widget->move(x, y);
      if ((flags & SWP_NOSIZE) == 0) {
        // The size asked for is the frame's; Qt sizes the client area.
        const QSize frame = widget->frameGeometry().size() - widget->size();
        widget->setFixedSize(std::max(0, cx - frame.width()), std::max(0, cy - frame.height()));
      }
    } else {
      const QRect place = widget->geometry();
      const QPoint at = (flags & SWP_NOMOVE) != 0 ? place.topLeft() : QPoint(x, y);
      const QSize size =
          (flags & SWP_NOSIZE) != 0 ? place.size() : QSize(std::max(0, cx), std::max(0, cy));
      widget->setGeometry(QRect(at, size));
    }
    if ((flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0) {
      window->SetStyleBits(WS_VISIBLE, (flags & SWP_SHOWWINDOW) != 0);
      window->ApplyVisible();
    }
    return TRUE;
  });
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  return OnUiThread([&]() -> BOOL {
    Window* window = Live(hwnd);
    if (window == nullptr || rect == nullptr || window->Widget() == nullptr) return FALSE;
    const QWidget* widget = window->Widget();
    if (widget->isWindow()) {
      const QRect frame = widget->frameGeometry();
      *rect = {frame.left(), frame.top(), frame.left() + frame.width(),
               frame.top() + frame.height()};
    } else {
      const QPoint origin = widget->mapToGlobal(QPoint(0, 0));
      *rect = {origin.x(), origin.y(), origin.x() + widget->width(), origin.y() + widget->height()};
    }
    return TRUE;
  });
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  return OnUiThread([&]() -> BOOL {
    Window* window = Live(hwnd);
    if (window == nullptr || rect == nullptr || window->Widget() == nullptr) return FALSE;
    *rect = window->ClientRect();
    return TRUE;
  });
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  return OnUiThread([&]() -> BOOL {
    Window* window = Live(hwnd);
    if (window == nullptr || point == nullptr || window->Widget() == nullptr) return FALSE;
    const QPoint local = window->Widget()->mapFromGlobal(QPoint(point->x, point->y));
    *point = {local.x(), local.y()};
    return TRUE;
  });
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  return OnUiThread([&]() -> BOOL {
    Window* window = Live(hwnd);
    if (window == nullptr || point == nullptr || window->Widget() == nullptr) return FALSE;
    const QPoint global = window->Widget()->mapToGlobal(QPoint(point->x, point->y));
    *point = {global.x(), global.y()};
    return TRUE;
  });
}
