#include <QFrame>
#include <QLabel>

#include "platform/ui/controls.h"
#include "platform/ui/qt_text.h"

namespace platform::ui {

StaticControl::StaticControl(const DialogItem& item, QWidget* parent, const QFont& font)
    : Window(item.id, item.style), text_(item.text) {
  const DWORD type = item.style & SS_TYPEMASK;
  if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(type == SS_ETCHEDHORZ   ? QFrame::HLine
                         : type == SS_ETCHEDVERT ? QFrame::VLine
                                                 : QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    SetWidget(frame);
    return;
  }
  auto* label = new QLabel(parent);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  Qt::Alignment vertical = (item.style & SS_CENTERIMAGE) != 0 ? Qt::AlignVCenter : Qt::AlignTop;
  switch (type) {
    case SS_CENTER:
      label->setAlignment(Qt::AlignHCenter | vertical);
      label->setWordWrap(true);
      break;
    case SS_RIGHT:
      label->setAlignment(Qt::AlignRight | vertical);
      label->setWordWrap(true);
      break;
    case SS_LEFT:
      label->setAlignment(Qt::AlignLeft | vertical);
      label->setWordWrap(true);
      break;
    case SS_ICON:
    case SS_BITMAP:
      // The picture itself comes with the image resources; until then the place stays empty.
      label->setAlignment(Qt::AlignCenter);
      break;
    default:
      label->setAlignment(Qt::AlignLeft | vertical);
      break;
  }
  if ((item.style & SS_SUNKEN) != 0) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  SetWidget(label);
  SetText(text_);
}

bool StaticControl::SetText(const std::u16string& text) {
  text_ = text;
  auto* label = qobject_cast<QLabel*>(Widget());
  if (label == nullptr) return true;
  const DWORD type = Style() & SS_TYPEMASK;
  if (type == SS_ICON || type == SS_BITMAP) return true;
  label->setText((Style() & SS_NOPREFIX) != 0 ? detail::ToQString(text)
                                              : detail::WithoutMnemonics(text));
  return true;
}

}  // namespace platform::ui
