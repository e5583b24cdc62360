#pragma once
// Internal: the object behind an HWND. Every window has a window procedure (Proc) that the
// messages reach through Dispatch; the Qt widget that shows it is only forward-declared here.
// The window's WS_VISIBLE and WS_DISABLED style bits are the truth its widget follows.
//
// Life: DestroyWindow makes a handle invalid at once; the object itself goes to a graveyard that
// is emptied when no window procedure is running any more, so a procedure may destroy its own
// window. A widget whose Qt signal is being handled at that moment is deleted later by Qt.
#include <memory>
#include <string>

#include "platform/ui/scripted_answers.h"
#include "platform/ui/ui_types.h"

class QObject;
class QWidget;

namespace platform::ui {

class DialogWindow;

class Window {
 public:
  Window(int id, DWORD style);
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  virtual bool IsDialog() const { return false; }
  virtual ControlClass Class() const { return ControlClass::Static; }

  // The window procedure. The base handles WM_SETTEXT, WM_GETTEXT and WM_GETTEXTLENGTH
  // (char16_t texts) through Text and SetText.
  virtual LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual std::u16string Text() const;
  // The effect of WM_SETTEXT, notifications included; false when the window refuses the text.
  virtual bool SetText(const std::u16string& text);

  // What a user can do; the Qt signal handlers and the scripted answerer both come here.
  // False with *error set when a user could not do it.
  virtual bool UserSetText(const std::u16string& text, std::string* error);
  virtual bool UserSetCheck(UINT state, std::string* error);
  virtual bool UserSelect(int index, std::string* error);
  virtual bool UserClick(std::string* error);
  // Presses an up-down arrow steps times (up when positive).
  virtual bool UserStep(int steps, std::string* error);
  // Check, selection and entries as a user reads them.
  virtual void Describe(scripted::ControlState* state) const;

  // The client area in pixels from (0, 0); by default the whole widget.
  virtual RECT ClientRect() const;

  // Called once the widget has its place in the dialog.
  virtual void Placed() {}

  // Bring the widget in line with the WS_VISIBLE and WS_DISABLED bits.
  virtual void ApplyVisible();
  virtual void ApplyEnabled();

  int Id() const { return id_; }
  DWORD Style() const { return style_; }
  void SetStyleBits(DWORD bits, bool on);
  bool Visible() const { return (style_ & WS_VISIBLE) != 0; }
  bool Enabled() const { return (style_ & WS_DISABLED) == 0; }

  // A control's dialog (null for dialogs).
  DialogWindow* Dialog() const { return dialog_; }
  void SetDialog(DialogWindow* dialog) { dialog_ = dialog; }
  QWidget* Widget() const { return widget_; }
  // The context of the window's Qt connections; deleting it cuts them.
  QObject* Guard() const { return guard_; }
  bool Destroyed() const { return destroyed_; }
  void MarkDestroyed() { destroyed_ = true; }

  LONG_PTR UserData() const { return userData_; }
  void SetUserData(LONG_PTR value) { userData_ = value; }

  // WM_COMMAND with this control's id and the code to its dialog.
  void Notify(WORD code);

 protected:
  void SetWidget(QWidget* widget) { widget_ = widget; }

 private:
  int id_;
  DWORD style_;
  DialogWindow* dialog_ = nullptr;
  QWidget* widget_ = nullptr;
  QObject* guard_ = nullptr;
  bool destroyed_ = false;
  LONG_PTR userData_ = 0;
};

namespace detail {

void RegisterWindow(Window* window);
void UnregisterWindow(Window* window);
bool IsLiveWindow(const Window* window);
// The live window for a handle, or null.
Window* Live(HWND hwnd);

// The live window whose widget is or holds the widget, or null.
Window* WindowOfWidget(const QWidget* widget);

// Sends a message to a live window's procedure (0 for a dead one).
LRESULT Dispatch(Window* window, UINT message, WPARAM wParam, LPARAM lParam);
// Takes ownership of a window whose handle has gone; it is deleted once no procedure runs.
void Bury(std::unique_ptr<Window> window);
void FlushGraveyard();

// Keeps destroyed windows in the graveyard while it lives, as a running procedure does.
class DispatchScope {
 public:
  DispatchScope();
  ~DispatchScope();
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;
};

// Marks the time spent in a Qt signal or event handler of ours; like DispatchScope it keeps
// destroyed windows until the handler returns.
class QtCallbackScope {
 public:
  QtCallbackScope();
  ~QtCallbackScope();
  QtCallbackScope(const QtCallbackScope&) = delete;
  QtCallbackScope& operator=(const QtCallbackScope&) = delete;
};
bool InQtCallback();

}  // namespace detail

}  // namespace platform::ui
