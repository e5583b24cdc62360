#include "platform/ui/dialog_window.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFont>
#include <QGroupBox>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

#include "platform/gdi/mul_div.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog_font.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_text.h"

namespace platform::ui {

// The Qt window of a dialog: Enter, Esc and the close box go to the dialog's rules.
class DialogWidget : public QDialog {
 public:
  DialogWidget(DialogWindow* window, QWidget* parent, Qt::WindowFlags flags)
      : QDialog(parent, flags), window_(window) {}
  void Detach() { window_ = nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (window_ != nullptr && plain) {
      if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        detail::QtCallbackScope scope;
        window_->DefaultCommand();
        return;
      }
      if (event->key() == Qt::Key_Escape) {
        detail::QtCallbackScope scope;
        window_->CancelCommand();
        return;
      }
    }
    QDialog::keyPressEvent(event);
  }

  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (window_ == nullptr) return;
    detail::QtCallbackScope scope;
    detail::Dispatch(window_, WM_CLOSE, 0, 0);
  }

  void reject() override {
    if (window_ == nullptr) return;
    detail::QtCallbackScope scope;
    window_->CancelCommand();
  }

 private:
  DialogWindow* window_;
};

DialogWindow::DialogWindow(const DialogTemplate& dialog, Window* owner, DLGPROC proc,
                           LPARAM initParam)
    : Window(0, dialog.style & ~WS_VISIBLE),
      caption_(dialog.caption),
      owner_(owner),
      proc_(proc),
      initParam_(initParam) {}

DialogWindow::~DialogWindow() {
  if (dialogWidget_ != nullptr) dialogWidget_->Detach();
  controls_.clear();
}

DialogWindow* DialogWindow::Create(const DialogTemplate& dialog, Window* owner, DLGPROC proc,
                                   LPARAM initParam) {
  // A control cannot own a dialog: its dialog does.
  while (owner != nullptr && owner->Dialog() != nullptr) owner = owner->Dialog();
  auto* window = new DialogWindow(dialog, owner, proc, initParam);
  const bool ownFont = (dialog.style & DS_SETFONT) != 0;
  const QFont font = detail::DialogFont(ownFont ? dialog.fontFace : u"MS Shell Dlg",
                                        ownFont ? dialog.pointSize : 8);
  window->baseUnits_ = detail::BaseUnitsOf(font);

  // A WS_CHILD dialog (a property page) lies inside its owner's client area.
  const bool child = (dialog.style & WS_CHILD) != 0 && owner != nullptr && owner->Widget() != nullptr;
  QWidget* parent = child ? owner->Widget()
                    : owner != nullptr && owner->Widget() != nullptr ? owner->Widget()->window()
                                                                     : nullptr;
  Qt::WindowFlags flags = child ? Qt::Widget : Qt::Dialog | Qt::CustomizeWindowHint;
  if (!child && (dialog.style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
  if (!child && (dialog.style & WS_SYSMENU) != 0)
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  auto* widget = new DialogWidget(window, parent, flags);
  if (child) widget->setWindowFlags(Qt::Widget);  // QDialog makes itself a window otherwise
  window->dialogWidget_ = widget;
  window->SetWidget(widget);
  widget->setFont(font);
  widget->setWindowTitle(detail::ToQString(dialog.caption));
  const RECT client = window->ToPixels({0, 0, dialog.cx, dialog.cy});
  if (child) {
    widget->resize(client.right, client.bottom);
    const RECT at = window->ToPixels({dialog.x, dialog.y, dialog.x, dialog.y});
    widget->move(at.left, at.top);
  } else {
    widget->setFixedSize(client.right, client.bottom);
  }
  // A dialog its template does not place (DS_CENTER, or at 0, 0) opens centred on its owner
  // once WM_INITDIALOG has given it its size.
  window->centre_ = !child && ((dialog.style & DS_CENTER) != 0 || (dialog.x == 0 && dialog.y == 0));
  if (!child && !window->centre_) {
    const RECT at = window->ToPixels({dialog.x, dialog.y, dialog.x, dialog.y});
    QPoint origin(at.left, at.top);
    if (parent != nullptr) origin += owner->Widget()->mapToGlobal(QPoint(0, 0));
    widget->move(origin);
  }
  detail::RegisterWindow(window);
  window->Build(dialog, font);
  return window;
}

void DialogWindow::Build(const DialogTemplate& dialog, const QFont& font) {
  for (const DialogItem& item : dialog.items) {
    RECT pixels = ToPixels({item.x, item.y, item.x + item.cx, item.y + item.cy});
    if (item.controlClass == ControlClass::ComboBox) {
      // The template's height includes the dropped-down list; the field is one line high.
      pixels.bottom = pixels.top + baseUnits_.cy + 8;
    }
    controls_.push_back(CreateControl(item, this, Widget(), font, pixels));
    detail::RegisterWindow(controls_.back().get());
  }
  for (std::size_t i = 0; i < controls_.size(); ++i) {
    auto* upDown = dynamic_cast<UpDownControl*>(controls_[i].get());
    if (upDown != nullptr && i > 0 && (upDown->Style() & UDS_AUTOBUDDY) != 0) {
      upDown->SetBuddy(controls_[i - 1].get());
      upDown->AlignWithBuddy();
    }
    // Group boxes lie under the controls they frame.
    if (qobject_cast<QGroupBox*>(controls_[i]->Widget()) != nullptr)
      controls_[i]->Widget()->lower();
  }
}

RECT DialogWindow::ToPixels(RECT units) const {
  return {MulDiv(units.left, baseUnits_.cx, 4), MulDiv(units.top, baseUnits_.cy, 8),
          MulDiv(units.right, baseUnits_.cx, 4), MulDiv(units.bottom, baseUnits_.cy, 8)};
}

void DialogWindow::Initialize() {
  Window* first = nullptr;
  for (const auto& control : controls_) {
    if ((control->Style() & WS_TABSTOP) != 0 && control->Visible() && control->Enabled()) {
      first = control.get();
      break;
    }
  }
  const LRESULT setFocus =
      detail::Dispatch(this, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam_);
  if (setFocus != 0 && detail::IsLiveWindow(this) && detail::IsLiveWindow(first)) {
    first->Widget()->setFocus();
  }
  // Unless the procedure placed the dialog itself.
  if (centre_ && detail::IsLiveWindow(this) && !Widget()->testAttribute(Qt::WA_Moved))
    CentreOnOwner();
}

void DialogWindow::CentreOnOwner() {
  QWidget* widget = Widget();
  QWidget* over = owner_ != nullptr && owner_->Widget() != nullptr ? owner_->Widget()->window()
                                                                   : nullptr;
  QScreen* screen = over != nullptr ? over->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect();
  const QRect around = over != nullptr && over->isVisible() ? over->frameGeometry() : area;
  const QSize size = widget->frameGeometry().size();
  QPoint at = around.center() - QPoint(size.width() / 2, size.height() / 2);
  // Whole on the screen where it fits.
  if (area.isValid()) {
    at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - size.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - size.height())));
  }
  widget->move(at);
}

LRESULT DialogWindow::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  const INT_PTR handled = proc_ != nullptr ? proc_(this, message, wParam, lParam) : FALSE;
  if (handled != 0 || !detail::IsLiveWindow(this)) return handled;
  switch (message) {
    case WM_CLOSE:
      CancelCommand();
      return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return Window::Proc(message, wParam, lParam);
    default:
      return 0;
  }
}

std::u16string DialogWindow::Text() const { return caption_; }

bool DialogWindow::SetText(const std::u16string& text) {
  caption_ = text;
  Widget()->setWindowTitle(detail::ToQString(text));
  return true;
}

void DialogWindow::ApplyVisible() {
  if (Visible() && showOnScreen_) {
    Widget()->show();
  } else {
    Widget()->hide();
  }
}

void DialogWindow::ApplyEnabled() {
  // Qt would carry a disabled window over to the windows it owns, so only the controls follow.
  for (const auto& control : controls_) control->ApplyEnabled();
}

Window* DialogWindow::Item(int id) const {
  for (const auto& control : controls_) {
    if (control->Id() == id && !control->Destroyed()) return control.get();
  }
  return nullptr;
}

std::vector<Window*> DialogWindow::GroupOf(const Window* control) const {
  const auto at = std::find_if(controls_.begin(), controls_.end(),
                               [control](const auto& c) { return c.get() == control; });
  if (at == controls_.end()) return {};
  auto start = at;
  while (start != controls_.begin() && ((*start)->Style() & WS_GROUP) == 0) --start;
  std::vector<Window*> group;
  for (auto it = start; it != controls_.end(); ++it) {
    if (it != start && ((*it)->Style() & WS_GROUP) != 0) break;
    if (!(*it)->Destroyed()) group.push_back(it->get());
  }
  return group;
}

std::unique_ptr<Window> DialogWindow::Release(Window* control) {
  for (auto it = controls_.begin(); it != controls_.end(); ++it) {
    if (it->get() == control) {
      std::unique_ptr<Window> released = std::move(*it);
      controls_.erase(it);
      return released;
    }
  }
  return nullptr;
}

DialogWindow* DialogWindow::EnclosingDialog() const {
  if ((Style() & WS_CHILD) == 0 || owner_ == nullptr || !owner_->IsDialog()) return nullptr;
  return static_cast<DialogWindow*>(owner_);
}

void DialogWindow::DefaultCommand() {
  // A dialog inside another (a property page in its frame) leaves Enter and Esc to that one.
  if (DialogWindow* outer = EnclosingDialog()) {
    outer->DefaultCommand();
    return;
  }
  Window* button = nullptr;
  for (const auto& control : controls_) {
    if (control->Class() == ControlClass::Button && !control->Destroyed() &&
        (control->Style() & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
      button = control.get();
      break;
    }
  }
  if (button != nullptr && (!button->Enabled() || !button->Visible())) {
    MessageBeep(0);
    return;
  }
  const int id = button != nullptr ? button->Id() : IDOK;
  if (button == nullptr) button = Item(IDOK);
  detail::Dispatch(this, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                   reinterpret_cast<LPARAM>(button));
}

void DialogWindow::CancelCommand() {
  if (DialogWindow* outer = EnclosingDialog()) {
    outer->CancelCommand();
    return;
  }
  Window* cancel = Item(IDCANCEL);
  if (cancel != nullptr && !cancel->Enabled()) {
    MessageBeep(0);
    return;
  }
  detail::Dispatch(this, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                   reinterpret_cast<LPARAM>(cancel));
}

scripted::FieldSnapshot DialogWindow::Snapshot() const {
  scripted::FieldSnapshot snapshot;
  for (const auto& control : controls_) {
    if (control->Destroyed()) continue;
    scripted::ControlState state;
    control->Describe(&state);
    snapshot.controls.push_back(std::move(state));
  }
  return snapshot;
}

namespace detail {

bool DestroyWindowObject(Window* window) {
  if (!IsLiveWindow(window)) return false;
  const DispatchScope scope;
  if (window->IsDialog()) {
    auto* dialog = static_cast<DialogWindow*>(window);
    for (DialogWindow* owned : LiveDialogsOwnedBy(dialog)) DestroyWindowObject(owned);
    Dispatch(dialog, WM_DESTROY, 0, 0);
    if (!IsLiveWindow(dialog)) return true;
    dialog->MarkDestroyed();
    UnregisterWindow(dialog);
    for (const auto& control : dialog->Controls()) {
      control->MarkDestroyed();
      UnregisterWindow(control.get());
    }
    if (ModalRun* run = dialog->Run()) {
      run->destroyed = true;
      if (run->loop != nullptr) run->loop->quit();
    }
    dialog->Widget()->hide();
    Bury(std::unique_ptr<Window>(dialog));
    return true;
  }
  Dispatch(window, WM_DESTROY, 0, 0);
  if (!IsLiveWindow(window)) return true;
  window->MarkDestroyed();
  UnregisterWindow(window);
  if (window->Widget() != nullptr) window->Widget()->hide();
  DialogWindow* dialog = window->Dialog();
  std::unique_ptr<Window> released = dialog != nullptr ? dialog->Release(window) : nullptr;
  if (released == nullptr) released.reset(window);
  Bury(std::move(released));
  return true;
}

}  // namespace detail

}  // namespace platform::ui
