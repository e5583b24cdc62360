#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QObject>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>

#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"

namespace platform::ui {
namespace {

// Steps an up-down control from its buddy's arrow keys.
class ArrowKeys : public QObject {
 public:
  ArrowKeys(UpDownControl* control, QObject* parent) : QObject(parent), control_(control) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Up || key == Qt::Key_Down) {
        detail::QtCallbackScope scope;
        control_->Step(key == Qt::Key_Up);
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  UpDownControl* control_;
};

}  // namespace

void UpDownControl::SetBuddy(Window* buddy) {
  buddy_ = buddy;
  if ((Style() & UDS_ARROWKEYS) != 0 && detail::IsLiveWindow(buddy) && buddy->Widget() != nullptr) {
    // The filter belongs to the guard, so it goes when this control goes.
    buddy->Widget()->installEventFilter(new ArrowKeys(this, Guard()));
  }
}

UpDownControl::UpDownControl(const DialogItem& item, QWidget* parent, const QFont& font)
    : Window(item.id, item.style) {
  auto* box = new QWidget(parent);
  box->setFont(font);
  const bool horizontal = (item.style & UDS_HORZ) != 0;
  QBoxLayout* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                                  : static_cast<QBoxLayout*>(new QVBoxLayout(box));
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* up = new QToolButton(box);
  auto* down = new QToolButton(box);
  up->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
  down->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
  for (QToolButton* button : {up, down}) {
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  // The left or lower button steps down.
  layout->addWidget(horizontal ? down : up);
  layout->addWidget(horizontal ? up : down);
  QObject::connect(up, &QToolButton::clicked, Guard(), [this] {
    detail::QtCallbackScope scope;
    Step(true);
  });
  QObject::connect(down, &QToolButton::clicked, Guard(), [this] {
    detail::QtCallbackScope scope;
    Step(false);
  });
  SetWidget(box);
}

int UpDownControl::Clamp(int pos) const {
  return std::clamp(pos, std::min(lower_, upper_), std::max(lower_, upper_));
}

void UpDownControl::SetPos(int pos) {
  pos_ = Clamp(pos);
  if ((Style() & UDS_SETBUDDYINT) == 0 || !detail::IsLiveWindow(buddy_)) return;
  const std::u16string digits = Digits(pos_);
  // The buddy hears it as WM_SETTEXT, so an edit buddy notifies EN_CHANGE.
  detail::Dispatch(buddy_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(digits.c_str()));
}

std::u16string UpDownControl::Digits(int value) const {
  std::u16string digits;
  const bool negative = value < 0;
  long long magnitude = negative ? -static_cast<long long>(value) : value;
  int count = 0;
  do {
    if (count > 0 && count % 3 == 0 && (Style() & UDS_NOTHOUSANDS) == 0) digits.push_back(u',');
    digits.push_back(static_cast<char16_t>(u'0' + magnitude % 10));
    magnitude /= 10;
    ++count;
  } while (magnitude > 0);
  if (negative) digits.push_back(u'-');
  std::reverse(digits.begin(), digits.end());
  return digits;
}

void UpDownControl::ReadBuddy() {
  if ((Style() & UDS_SETBUDDYINT) == 0 || !detail::IsLiveWindow(buddy_)) return;
  std::u16string text = buddy_->Text();
  std::u16string digits;
  for (char16_t c : text) {
    if (c != u',') digits.push_back(c);
  }
  bool ok = false;
  const int value = detail::ToQString(digits).trimmed().toInt(&ok);
  if (ok) pos_ = value;
}

void UpDownControl::Step(bool up) {
  ReadBuddy();
  const int low = std::min(lower_, upper_);
  const int high = std::max(lower_, upper_);
  // Up moves towards the upper end of the range, which may be the smaller number.
  const int delta = (up == (upper_ >= lower_)) ? 1 : -1;
  long long next = static_cast<long long>(pos_) + delta;
  if (next < low || next > high) {
    if ((Style() & UDS_WRAP) == 0) return;
    next = next < low ? high : low;
  }
  SetPos(static_cast<int>(next));
}

void UpDownControl::AlignWithBuddy() {
  if (!detail::IsLiveWindow(buddy_) || buddy_->Widget() == nullptr || Widget() == nullptr) return;
  if ((Style() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) == 0) return;
  QRect buddy = buddy_->Widget()->geometry();
  const int width = Widget()->width();
  if ((Style() & UDS_ALIGNRIGHT) != 0) {
    buddy.setWidth(std::max(0, buddy.width() - width));
    Widget()->setGeometry(buddy.right() + 1, buddy.top(), width, buddy.height());
  } else {
    Widget()->setGeometry(buddy.left(), buddy.top(), width, buddy.height());
    buddy.setLeft(buddy.left() + width);
  }
  buddy_->Widget()->setGeometry(buddy);
}

bool UpDownControl::UserClick(std::string* error) {
  *error = "up-down control " + std::to_string(Id()) + " is stepped by its arrows";
  return false;
}

bool UpDownControl::UserStep(int steps, std::string*) {
  for (int i = 0; i < std::abs(steps) && detail::IsLiveWindow(this) && Enabled(); ++i) {
    Step(steps > 0);
  }
  return true;
}

void UpDownControl::Describe(scripted::ControlState* state) const {
  Window::Describe(state);
  state->selection = pos_;
  // Cut when the edit it writes cannot show both ends of its range whole.
  state->cut = state->cut || (Visible() && !BuddyHolds(lower_)) || (Visible() && !BuddyHolds(upper_));
}

bool UpDownControl::BuddyHolds(int value) const {
  if ((Style() & UDS_SETBUDDYINT) == 0 || !detail::IsLiveWindow(buddy_)) return true;
  const auto* edit = qobject_cast<const QLineEdit*>(buddy_->Widget());
  if (edit == nullptr) return true;
  QStyleOptionFrame option;
  option.initFrom(edit);
  option.rect = edit->rect();
  option.lineWidth =
      edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
  const QMargins margins = edit->textMargins();
  // Qt keeps two pixels free on either side of an edit's text.
  const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() -
                   margins.left() - margins.right() - 4;
  return QFontMetrics(edit->font()).horizontalAdvance(detail::ToQString(Digits(value))) <= room;
}

LRESULT UpDownControl::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case UDM_SETRANGE:
      upper_ = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      lower_ = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
      return 0;
    case UDM_GETRANGE:
      return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(upper_), static_cast<WORD>(lower_)));
    case UDM_SETRANGE32:
      lower_ = static_cast<int>(static_cast<std::intptr_t>(wParam));
      upper_ = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE32:
      if (wParam != 0) *reinterpret_cast<int*>(wParam) = lower_;
      if (lParam != 0) *reinterpret_cast<int*>(lParam) = upper_;
      return 0;
    case UDM_SETPOS: {
      const int previous = pos_;
      SetPos(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))));
      return static_cast<WORD>(previous);
    }
    case UDM_SETPOS32: {
      const int previous = pos_;
      SetPos(static_cast<int>(lParam));
      return previous;
    }
    case UDM_GETPOS:
      ReadBuddy();
      return static_cast<WORD>(pos_);
    case UDM_GETPOS32:
      ReadBuddy();
      if (lParam != 0) *reinterpret_cast<BOOL*>(lParam) = FALSE;
      return pos_;
    case UDM_SETBUDDY: {
      Window* previous = buddy_;
      SetBuddy(reinterpret_cast<HWND>(wParam));
      AlignWithBuddy();
      return reinterpret_cast<LRESULT>(previous);
    }
    case UDM_GETBUDDY:
      return reinterpret_cast<LRESULT>(detail::IsLiveWindow(buddy_) ? buddy_ : nullptr);
    default:
      return Window::Proc(message, wParam, lParam);
  }
}

}  // namespace platform::ui
