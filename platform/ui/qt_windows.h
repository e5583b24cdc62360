#pragma once
// The Qt side of windows, for programs that build their own Qt widgets around ours (a host's
// main window, tests driving real widgets).
#include "platform/ui/ui_types.h"

class QWidget;
class QScrollBar;

namespace platform::ui {

// A window handle over a widget of the program (a host's window) that drawing windows can be
// children of. The same widget gives the same handle; the handle goes when the widget does. The
// widget stays the program's.
HWND HostWindowOf(QWidget* widget);
// The widget of a window (for a drawing window the widget whose events become its messages);
// null for a dead handle.
QWidget* WidgetOf(HWND hwnd);
// The horizontal (SB_HORZ) or vertical (SB_VERT) scroll bar of a drawing window.
QScrollBar* ScrollBarOf(HWND hwnd, int bar);

}  // namespace platform::ui
