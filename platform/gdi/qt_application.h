#pragma once
// The Qt application object the Qt-backed contexts need for fonts and printing. Made on first
// use when the program has none; without a display (no QT_QPA_PLATFORM, DISPLAY or
// WAYLAND_DISPLAY) it runs on Qt's offscreen platform, so headless programs can still draw and
// print.

namespace platform::gdi {

// Makes a Qt GUI application when there is no Qt application yet. True when a GUI application
// exists afterwards (false when the program made a non-GUI one first: text is then measured
// with fixed metrics and not drawn).
bool EnsureGuiApplication();

// Made by the printing layer, which links Qt Widgets, when it is part of the program: the Qt
// application is then a widget application from the start, whichever layer needs Qt first,
// so dialogs can be shown later. True when it made one.
bool MakeWidgetApplication();

// The arguments a Qt application made by this layer starts with (a program name, and the
// offscreen platform when there is no display). They live as long as the program.
int& QtArgumentCount();
char** QtArguments();

}  // namespace platform::gdi
