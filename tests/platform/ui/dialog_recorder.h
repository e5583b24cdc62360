#pragma once
// A dialog procedure for tests: it logs the messages it gets into a Recorder (passed as the
// init parameter and kept in DWLP_USER), hands them to the recorder's handler, and by default
// ends the dialog with IDOK or IDCANCEL when those are pressed.
#include <functional>
#include <vector>

#include "platform/ui/dialog.h"

struct DialogEvent {
  UINT message = 0;
  int id = 0;
  WORD code = 0;
  bool duringInit = false;
  friend bool operator==(const DialogEvent&, const DialogEvent&) = default;
};

struct Recorder {
  std::vector<DialogEvent> events;
  bool initializing = false;
  // Runs first; a nonzero result is the procedure's answer and skips the default handling.
  std::function<INT_PTR(HWND, UINT, WPARAM, LPARAM)> handler;
  std::function<void(HWND)> onInit;

  int Count(UINT message, int id = 0, WORD code = 0) const {
    int count = 0;
    for (const auto& e : events) {
      if (e.message == message && (message != WM_COMMAND || (e.id == id && e.code == code)))
        ++count;
    }
    return count;
  }
  std::vector<DialogEvent> Commands() const {
    std::vector<DialogEvent> commands;
    for (const auto& e : events) {
      if (e.message == WM_COMMAND) commands.push_back(e);
    }
    return commands;
  }
};

inline INT_PTR CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) SetWindowLongPtr(dialog, DWLP_USER, lParam);
  auto* recorder = reinterpret_cast<Recorder*>(GetWindowLongPtr(dialog, DWLP_USER));
  if (recorder == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG:
    case WM_CLOSE:
    case WM_DESTROY:
    case WM_COMMAND:
      recorder->events.push_back({message, message == WM_COMMAND ? LOWORD(wParam) : 0,
                                  message == WM_COMMAND ? HIWORD(wParam) : WORD{0},
                                  recorder->initializing});
      break;
    default:
      break;
  }
  if (message == WM_INITDIALOG) {
    recorder->initializing = true;
    if (recorder->onInit) recorder->onInit(dialog);
    recorder->initializing = false;
    return TRUE;
  }
  if (recorder->handler) {
    if (INT_PTR handled = recorder->handler(dialog, message, wParam, lParam)) return handled;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED &&
      (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(dialog, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}
