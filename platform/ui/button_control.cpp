#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStringList>
#include <QStyle>

#include "platform/ui/controls.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/qt_text.h"

namespace platform::ui {
namespace {

// A group box as Windows draws it: the frame's top line runs through the middle of the title,
// so controls placed a line below the box's top lie inside the frame.
class FrameGroupBox : public QGroupBox {
 public:
  using QGroupBox::QGroupBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const int line = metrics.height() / 2;
    const QRect frame = rect().adjusted(0, line, -1, -1);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.adjusted(1, 1, 1, 1));
    if (title().isEmpty()) return;
    const int left = metrics.averageCharWidth() * 3 / 2;
    const QRect titleRect(left, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    painter.fillRect(titleRect, palette().color(backgroundRole()));
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                   QPalette::WindowText));
    painter.drawText(titleRect, Qt::AlignCenter | Qt::TextShowMnemonic, title());
  }
};

}  // namespace

ButtonControl::ButtonControl(const DialogItem& item, QWidget* parent, const QFont& font)
    : Window(item.id, item.style), text_(item.text) {
  QWidget* widget = nullptr;
  const QString text = detail::ToQString(text_);
  switch (Type()) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: {
      auto* box = new QCheckBox(text, parent);
      box->setTristate(Type() == BS_3STATE || Type() == BS_AUTO3STATE);
      widget = box;
      break;
    }
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: {
      auto* radio = new QRadioButton(text, parent);
      // Groups follow WS_GROUP, not the Qt parent.
      radio->setAutoExclusive(false);
      widget = radio;
      break;
    }
    case BS_GROUPBOX:
      widget = new FrameGroupBox(text, parent);
      break;
    default: {
      auto* push = new QPushButton(text, parent);
      push->setDefault(Type() == BS_DEFPUSHBUTTON);
      widget = push;
      break;
    }
  }
  widget->setFont(font);
  SetWidget(widget);
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    QObject::connect(button, &QAbstractButton::clicked, Guard(), [this] {
      detail::QtCallbackScope scope;
      Clicked();
    });
  }
}

bool ButtonControl::IsCheckable() const {
  switch (Type()) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return true;
    default:
      return false;
  }
}

bool ButtonControl::IsRadio() const {
  return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON;
}

UINT ButtonControl::Check() const { return IsCheckable() ? check_ : BST_UNCHECKED; }

void ButtonControl::SetCheck(UINT state) {
  if (!IsCheckable()) return;
  const bool threeState = Type() == BS_3STATE || Type() == BS_AUTO3STATE;
  check_ = state > BST_INDETERMINATE ? BST_CHECKED : state;
  if (!threeState && check_ == BST_INDETERMINATE) check_ = BST_CHECKED;
  auto* button = qobject_cast<QAbstractButton*>(Widget());
  const QSignalBlocker blocker(button);
  if (auto* box = qobject_cast<QCheckBox*>(button)) {
    box->setCheckState(check_ == BST_CHECKED         ? Qt::Checked
                       : check_ == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                     : Qt::Unchecked);
  } else if (button != nullptr) {
    button->setChecked(check_ == BST_CHECKED);
  }
}

void ButtonControl::Clicked() {
  switch (Type()) {
    case BS_AUTOCHECKBOX:
      SetCheck(check_ == BST_UNCHECKED ? BST_CHECKED : BST_UNCHECKED);
      break;
    case BS_AUTO3STATE:
      SetCheck((check_ + 1) % 3);
      break;
    case BS_AUTORADIOBUTTON:
      if (Dialog() != nullptr) {
        for (Window* other : Dialog()->GroupOf(this)) {
          auto* radio = dynamic_cast<ButtonControl*>(other);
          if (radio != nullptr && radio != this && radio->Type() == BS_AUTORADIOBUTTON) {
            radio->SetCheck(BST_UNCHECKED);
          }
        }
      }
      SetCheck(BST_CHECKED);
      break;
    default:
      // Qt toggled a check box or radio button that the dialog procedure owns: undo it.
      SetCheck(check_);
      break;
  }
  Notify(BN_CLICKED);
}

LRESULT ButtonControl::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case BM_GETCHECK:
      return static_cast<LRESULT>(Check());
    case BM_SETCHECK:
      SetCheck(static_cast<UINT>(wParam));
      return 0;
    case BM_GETSTATE:
      return static_cast<LRESULT>(Check());
    case BM_CLICK:
      if (Enabled() && Type() != BS_GROUPBOX) Clicked();
      return 0;
    case BM_SETSTYLE: {
      const DWORD type = static_cast<DWORD>(wParam) & BS_TYPEMASK;
      if ((Type() == BS_PUSHBUTTON || Type() == BS_DEFPUSHBUTTON) &&
          (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON)) {
        SetStyleBits(BS_TYPEMASK, false);
        SetStyleBits(type, true);
        if (auto* push = qobject_cast<QPushButton*>(Widget())) {
          push->setDefault(type == BS_DEFPUSHBUTTON);
        }
      }
      return 0;
    }
    default:
      return Window::Proc(message, wParam, lParam);
  }
}

bool ButtonControl::SetText(const std::u16string& text) {
  text_ = text;
  ShowText();
  return true;
}

void ButtonControl::ShowText() {
  const QString text = detail::ToQString(text_);
  if (auto* box = qobject_cast<QGroupBox*>(Widget())) {
    box->setTitle(text);
    return;
  }
  auto* button = qobject_cast<QAbstractButton*>(Widget());
  if (button == nullptr) return;
  if ((Style() & BS_MULTILINE) == 0) {
    button->setText(text);
    return;
  }
  int room = button->width() - 8;
  if (IsCheckable()) {
    const QStyle* style = button->style();
    room = IsRadio() ? button->width() - style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth) -
                           style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing)
                     : button->width() - style->pixelMetric(QStyle::PM_IndicatorWidth) -
                           style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
  }
  // Words go on a line while they fit; a word longer than the line stands alone.
  const QFontMetrics metrics(button->font());
  QStringList lines;
  QString line;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
    const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
    if (!line.isEmpty() &&
        metrics.horizontalAdvance(detail::WithoutMnemonics(detail::FromQString(longer))) > room) {
      lines.push_back(line);
      line = word;
    } else {
      line = longer;
    }
  }
  if (!line.isEmpty()) lines.push_back(line);
  button->setText(lines.join(QLatin1Char('\n')));
}

bool ButtonControl::UserSetCheck(UINT state, std::string* error) {
  if (!IsCheckable()) {
    *error = "button " + std::to_string(Id()) + " is not a check box or radio button";
    return false;
  }
  if (IsRadio() && state != BST_CHECKED) {
    *error = "radio button " + std::to_string(Id()) + " cannot be cleared by a click";
    return false;
  }
  for (int clicks = 0; clicks < 3 && check_ != state; ++clicks) {
    Clicked();
    if (!detail::IsLiveWindow(this) || !Enabled() || !Visible()) break;
  }
  if (!detail::IsLiveWindow(this)) return true;
  if (check_ != state) {
    *error =
        "clicking button " + std::to_string(Id()) + " does not give state " + std::to_string(state);
    return false;
  }
  return true;
}

bool ButtonControl::UserClick(std::string* error) {
  if (Type() == BS_GROUPBOX) return Window::UserClick(error);
  Clicked();
  return true;
}

void ButtonControl::Describe(scripted::ControlState* state) const {
  Window::Describe(state);
  state->check = Check();
}

}  // namespace platform::ui
