#include "platform/ui/window_object.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QObject>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QWidget>
#include <climits>
#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "platform/ui/dialog_window.h"

namespace platform::ui {
namespace {

std::unordered_set<Window*>& LiveWindows() {
  static auto* windows = new std::unordered_set<Window*>;
  return *windows;
}

std::vector<std::unique_ptr<Window>>& Graveyard() {
  static auto* graves = new std::vector<std::unique_ptr<Window>>;
  return *graves;
}

int g_dispatchDepth = 0;
int g_qtCallbackDepth = 0;

}  // namespace

Window::Window(int id, DWORD style) : id_(id), style_(style), guard_(new QObject) {}

Window::~Window() {
  delete guard_;
  if (widget_ != nullptr) {
    if (detail::InQtCallback()) {
      widget_->hide();
      widget_->deleteLater();
    } else {
      delete widget_;
    }
  }
}

LRESULT Window::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const char16_t*>(lParam);
      return SetText(text != nullptr ? std::u16string(text) : std::u16string()) ? TRUE : FALSE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char16_t*>(lParam);
      const auto max = static_cast<std::size_t>(wParam);
      if (buffer == nullptr || max == 0) return 0;
      const std::u16string text = Text();
      const std::size_t count = std::min(text.size(), max - 1);
      std::copy_n(text.data(), count, buffer);
      buffer[count] = u'\0';
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(Text().size());
    default:
      return 0;
  }
}

std::u16string Window::Text() const { return {}; }

RECT Window::ClientRect() const {
  if (widget_ == nullptr) return RECT{0, 0, 0, 0};
  return RECT{0, 0, widget_->width(), widget_->height()};
}
bool Window::SetText(const std::u16string&) { return true; }

bool Window::UserSetText(const std::u16string&, std::string* error) {
  *error = "control " + std::to_string(id_) + " takes no typed text";
  return false;
}
bool Window::UserSetCheck(UINT, std::string* error) {
  *error = "control " + std::to_string(id_) + " has no check";
  return false;
}
bool Window::UserSelect(int, std::string* error) {
  *error = "control " + std::to_string(id_) + " has no entries to choose";
  return false;
}
bool Window::UserClick(std::string* error) {
  *error = "control " + std::to_string(id_) + " cannot be clicked";
  return false;
}

bool Window::UserStep(int, std::string* error) {
  *error = "control " + std::to_string(id_) + " has no arrows";
  return false;
}

namespace {

// Whether the widget shows less than its whole text: a label's wrapped lines taller than it (or
// one line wider), a check box or radio button narrower than its box and text, a push button
// or a group box narrower than its text.
bool CutsItsText(const QWidget& widget) {
  const QFontMetrics metrics(widget.font());
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    if (label->text().isEmpty()) return false;
    if (!label->wordWrap()) return metrics.horizontalAdvance(label->text()) > label->width();
    const QRect needed = metrics.boundingRect(QRect(0, 0, label->width(), INT_MAX),
                                              Qt::TextWordWrap | Qt::TextShowMnemonic,
                                              label->text());
    return needed.height() > label->height() || needed.width() > label->width();
  }
  if (const auto* box = qobject_cast<const QGroupBox*>(&widget))
    return metrics.horizontalAdvance(box->title()) + 2 * metrics.averageCharWidth() > box->width();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
    if (button->text().isEmpty()) return false;
    const bool radio = qobject_cast<const QRadioButton*>(button) != nullptr;
    if (radio || qobject_cast<const QCheckBox*>(button) != nullptr) {
      // The box, the gap, and the text's longest line; its lines one under the other.
      const QStyle* style = button->style();
      const int box =
          style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                             nullptr, button) +
          style->pixelMetric(radio ? QStyle::PM_RadioButtonLabelSpacing
                                   : QStyle::PM_CheckBoxLabelSpacing,
                             nullptr, button);
      const QStringList lines = button->text().split(QLatin1Char('\n'));
      int longest = 0;
      for (const QString& line : lines) longest = std::max(longest, metrics.horizontalAdvance(line));
      return box + longest > button->width() ||
             metrics.height() * static_cast<int>(lines.size()) > button->height();
    }
    return metrics.horizontalAdvance(button->text()) + 4 > button->width();
  }
  return false;
}

}  // namespace

void Window::Describe(scripted::ControlState* state) const {
  state->id = id_;
  state->controlClass = Class();
  state->text = Text();
  state->enabled = Enabled();
  state->visible = Visible();
  state->focused = widget_ != nullptr && widget_->window()->focusWidget() == widget_;
  state->cut = Visible() && widget_ != nullptr && CutsItsText(*widget_);
}

void Window::ApplyVisible() {
  if (widget_ != nullptr) widget_->setVisible(Visible());
}

void Window::ApplyEnabled() {
  if (widget_ == nullptr) return;
  const bool dialogEnabled = dialog_ == nullptr || dialog_->Enabled();
  widget_->setEnabled(Enabled() && dialogEnabled);
}

void Window::SetStyleBits(DWORD bits, bool on) { style_ = on ? (style_ | bits) : (style_ & ~bits); }

void Window::Notify(WORD code) {
  if (dialog_ == nullptr) return;
  detail::Dispatch(dialog_, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id_), code),
                   reinterpret_cast<LPARAM>(this));
}

namespace detail {

void RegisterWindow(Window* window) { LiveWindows().insert(window); }
void UnregisterWindow(Window* window) { LiveWindows().erase(window); }
bool IsLiveWindow(const Window* window) {
  return window != nullptr && LiveWindows().count(const_cast<Window*>(window)) != 0 &&
         !window->Destroyed();
}
Window* Live(HWND hwnd) { return IsLiveWindow(hwnd) ? hwnd : nullptr; }

Window* WindowOfWidget(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    for (Window* window : LiveWindows()) {
      if (window->Widget() == w && !window->Destroyed()) return window;
    }
  }
  return nullptr;
}

std::vector<DialogWindow*> LiveDialogsOwnedBy(const Window* owner) {
  std::vector<DialogWindow*> owned;
  for (Window* window : LiveWindows()) {
    if (window->IsDialog() && !window->Destroyed() &&
        static_cast<DialogWindow*>(window)->Owner() == owner) {
      owned.push_back(static_cast<DialogWindow*>(window));
    }
  }
  return owned;
}

LRESULT Dispatch(Window* window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsLiveWindow(window)) return 0;
  const DispatchScope scope;
  return window->Proc(message, wParam, lParam);
}

void Bury(std::unique_ptr<Window> window) {
  Graveyard().push_back(std::move(window));
  if (g_dispatchDepth == 0) FlushGraveyard();
}

void FlushGraveyard() {
  while (!Graveyard().empty()) {
    std::vector<std::unique_ptr<Window>> dead = std::move(Graveyard());
    Graveyard().clear();
    // In the order of burial: owned dialogs go before the dialog whose Qt window holds theirs.
    for (auto& window : dead) window.reset();
  }
}

DispatchScope::DispatchScope() { ++g_dispatchDepth; }
DispatchScope::~DispatchScope() {
  if (--g_dispatchDepth == 0) FlushGraveyard();
}

QtCallbackScope::QtCallbackScope() {
  ++g_qtCallbackDepth;
  ++g_dispatchDepth;
}
QtCallbackScope::~QtCallbackScope() {
  // Windows destroyed by the handler go now; their widgets, whose signal may still be
  // running, are left to Qt.
  if (--g_dispatchDepth == 0) FlushGraveyard();
  --g_qtCallbackDepth;
}
bool InQtCallback() { return g_qtCallbackDepth > 0; }

}  // namespace detail

}  // namespace platform::ui
