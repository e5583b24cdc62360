#include <QProgressBar>
#include <algorithm>

#include "platform/ui/controls.h"

namespace platform::ui {

ProgressControl::ProgressControl(const DialogItem& item, QWidget* parent, const QFont& font)
    : Window(item.id, item.style) {
  auto* bar = new QProgressBar(parent);
  bar->setFont(font);
  bar->setTextVisible(false);
  SetWidget(bar);
  Show();
}

void ProgressControl::Show() {
  auto* bar = qobject_cast<QProgressBar*>(Widget());
  bar->setRange(std::min(low_, high_), std::max(low_, high_));
  bar->setValue(pos_);
}

void ProgressControl::SetPos(int pos) {
  pos_ = std::clamp(pos, std::min(low_, high_), std::max(low_, high_));
  Show();
}

void ProgressControl::Describe(scripted::ControlState* state) const {
  Window::Describe(state);
  state->selection = pos_;
}

LRESULT ProgressControl::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  const auto previousRange =
      static_cast<LRESULT>(MAKELONG(static_cast<WORD>(low_), static_cast<WORD>(high_)));
  const int previous = pos_;
  switch (message) {
    case PBM_SETRANGE:
      low_ = LOWORD(static_cast<std::uintptr_t>(lParam));
      high_ = HIWORD(static_cast<std::uintptr_t>(lParam));
      SetPos(pos_);
      return previousRange;
    case PBM_SETRANGE32:
      low_ = static_cast<int>(static_cast<std::intptr_t>(wParam));
      high_ = static_cast<int>(lParam);
      SetPos(pos_);
      return previousRange;
    case PBM_GETRANGE:
      if (lParam != 0) {
        auto* range = reinterpret_cast<PBRANGE*>(lParam);
        range->iLow = low_;
        range->iHigh = high_;
      }
      return wParam != 0 ? low_ : high_;
    case PBM_SETPOS:
      SetPos(static_cast<int>(static_cast<std::intptr_t>(wParam)));
      return previous;
    case PBM_DELTAPOS:
      SetPos(pos_ + static_cast<int>(static_cast<std::intptr_t>(wParam)));
      return previous;
    case PBM_SETSTEP: {
      const int previousStep = step_;
      step_ = static_cast<int>(static_cast<std::intptr_t>(wParam));
      return previousStep;
    }
    case PBM_STEPIT: {
      // Past the end the bar starts again from the beginning.
      int next = pos_ + step_;
      const int span = high_ - low_;
      if (span > 0 && next > high_) next = low_ + (next - low_) % span;
      if (span > 0 && next < low_) next = high_ - (low_ - next) % span;
      SetPos(next);
      return previous;
    }
    case PBM_GETPOS:
      return pos_;
    default:
      return Window::Proc(message, wParam, lParam);
  }
}

}  // namespace platform::ui
