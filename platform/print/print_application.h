#pragma once
// The Qt application printing needs. Made on first use when there is none: a widget
// application, so that the print dialog can be shown.

namespace platform::print {

// True when a Qt GUI application exists afterwards.
bool EnsurePrintApplication();
// True when the application can show widgets (dialogs).
bool HasWidgetApplication();
// True when there is a display to show a dialog on.
bool HasDisplay();

}  // namespace platform::print
