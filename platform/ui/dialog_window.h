#pragma once
// Internal: a dialog built from a template, its controls and the state of a modal run.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/scripted_answers.h"
#include "platform/ui/window_object.h"

class QEventLoop;
class QFont;

namespace platform::ui {

class DialogWidget;

// The state of one modal run; it outlives the dialog object.
struct ModalRun {
  bool ended = false;
  bool destroyed = false;
  INT_PTR result = 0;
  QEventLoop* loop = nullptr;
};

class DialogWindow : public Window {
 public:
  // Builds the dialog and its controls (hidden); null when the template cannot be built.
  static DialogWindow* Create(const DialogTemplate& dialog, Window* owner, DLGPROC proc,
                              LPARAM initParam);
  ~DialogWindow() override;

  bool IsDialog() const override { return true; }
  LRESULT Proc(UINT message, WPARAM wParam, LPARAM lParam) override;
  std::u16string Text() const override;
  bool SetText(const std::u16string& text) override;
  void ApplyVisible() override;
  void ApplyEnabled() override;

  // Sends WM_INITDIALOG and sets the focus the procedure asked for; then a dialog its template
  // does not place, and that the procedure did not move, is centred on its owner.
  void Initialize();
  // Centres the dialog on its owner's window (on the screen without a shown owner), kept on
  // the screen.
  void CentreOnOwner();

  Window* Owner() const { return owner_; }
  Window* Item(int id) const;
  // The controls of a control's group: from the nearest WS_GROUP control at or before it to
  // the next WS_GROUP control.
  std::vector<Window*> GroupOf(const Window* control) const;
  const std::vector<std::unique_ptr<Window>>& Controls() const { return controls_; }
  // Takes a destroyed control out of the dialog.
  std::unique_ptr<Window> Release(Window* control);
  RECT ToPixels(RECT dialogUnits) const;

  void SetModalRun(ModalRun* run) { run_ = run; }
  ModalRun* Run() const { return run_; }
  // Shown on screen; false while a scripted answer runs the dialog.
  void SetShowOnScreen(bool show) { showOnScreen_ = show; }

  LONG_PTR DialogUser() const { return dialogUser_; }
  void SetDialogUser(LONG_PTR value) { dialogUser_ = value; }
  LONG_PTR MessageResult() const { return messageResult_; }
  void SetMessageResult(LONG_PTR value) { messageResult_ = value; }
  DLGPROC Procedure() const { return proc_; }
  void SetProcedure(DLGPROC proc) { proc_ = proc; }

  // What Enter, Esc and WM_CLOSE lead to; a child dialog hands them to the dialog it lies in.
  void DefaultCommand();
  void CancelCommand();
  // The dialog a WS_CHILD dialog lies in (a property page's frame); null for any other.
  DialogWindow* EnclosingDialog() const;

  scripted::FieldSnapshot Snapshot() const;

 private:
  DialogWindow(const DialogTemplate& dialog, Window* owner, DLGPROC proc, LPARAM initParam);
  void Build(const DialogTemplate& dialog, const QFont& font);

  std::u16string caption_;
  Window* owner_;
  DLGPROC proc_;
  LPARAM initParam_;
  SIZE baseUnits_{4, 8};
  std::vector<std::unique_ptr<Window>> controls_;
  DialogWidget* dialogWidget_ = nullptr;
  ModalRun* run_ = nullptr;
  bool showOnScreen_ = true;
  bool centre_ = false;
  LONG_PTR dialogUser_ = 0;
  LONG_PTR messageResult_ = 0;
};

namespace detail {
// Destroys a window (a dialog with its owned dialogs and controls, or a single control).
bool DestroyWindowObject(Window* window);
// The live dialogs whose owner is the window.
std::vector<DialogWindow*> LiveDialogsOwnedBy(const Window* owner);
}  // namespace detail

}  // namespace platform::ui
