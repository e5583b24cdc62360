#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "platform/ui/controls.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/qt_image_dc.h"
#include "platform/ui/dialog_window.h"
#include "platform/ui/dialog_font.h"
#include "platform/ui/qt_text.h"
#include "platform/ui/theme_icons.h"

namespace platform::ui {
namespace {

// An SS_OWNERDRAW static: each paint asks the dialog to draw it into an image of its size.
class OwnerDrawnStatic final : public QWidget {
 public:
  OwnerDrawnStatic(StaticControl* control, QWidget* parent) : QWidget(parent), control_(control) {}
  void Detach() { control_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (control_ == nullptr || control_->Dialog() == nullptr) return;
    gdi::ImageDC dc(std::max(1, width()), std::max(1, height()));
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_STATIC;
    item.CtlID = static_cast<UINT>(control_->Id());
    item.itemAction = ODA_DRAWENTIRE;
    item.hwndItem = control_;
    item.hDC = &dc;
    item.rcItem = RECT{0, 0, width(), height()};
    detail::Dispatch(control_->Dialog(), WM_DRAWITEM, static_cast<WPARAM>(item.CtlID),
                     reinterpret_cast<LPARAM>(&item));
    QPainter painter(this);
    painter.drawImage(0, 0, dc.Image());
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (control_ == nullptr || event->button() != Qt::LeftButton || !rect().contains(event->pos()))
      return;
    detail::QtCallbackScope scope;
    std::string ignored;
    control_->UserClick(&ignored);
  }

 private:
  StaticControl* control_;
};

}  // namespace

StaticControl::~StaticControl() {
  if (auto* drawn = dynamic_cast<OwnerDrawnStatic*>(Widget())) drawn->Detach();
}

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
  if (type == SS_OWNERDRAW) {
    SetWidget(new OwnerDrawnStatic(this, parent));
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
    case SS_ICON: {
      // The theme's icon of the image id, at the 32 x 32 pixels of a standard icon.
      label->setAlignment(Qt::AlignCenter);
      const QIcon icon = detail::ThemeIcon(ImageIcon(item.imageId));
      if (!icon.isNull()) label->setPixmap(icon.pixmap(QSize(32, 32)));
      break;
    }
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
  if (auto* drawn = dynamic_cast<OwnerDrawnStatic*>(Widget())) {
    drawn->update();  // drawn again by its dialog
    return true;
  }
  auto* label = qobject_cast<QLabel*>(Widget());
  if (label == nullptr) return true;
  const DWORD type = Style() & SS_TYPEMASK;
  if (type == SS_ICON || type == SS_BITMAP) return true;
  label->setText((Style() & SS_NOPREFIX) != 0 ? detail::ToQString(text)
                                              : detail::WithoutMnemonics(text));
  return true;
}

bool StaticControl::UserClick(std::string* error) {
  if ((Style() & SS_NOTIFY) == 0 || !Enabled()) return Window::UserClick(error);
  Notify(STN_CLICKED);
  return true;
}

LRESULT StaticControl::Proc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETFONT) return static_cast<LRESULT>(font_);
  if (message != WM_SETFONT) return Window::Proc(message, wParam, lParam);
  auto* font = reinterpret_cast<HFONT>(wParam);
  if (font == nullptr || !platform::gdi::IsLiveObject(font) || Widget() == nullptr) return 0;
  const LOGFONTW& info = font->Info();
  QFont shown = detail::DialogFont(info.lfFaceName, 8);
  shown.setPixelSize(std::max(1, static_cast<int>(info.lfHeight < 0 ? -info.lfHeight : info.lfHeight)));
  shown.setBold(info.lfWeight >= FW_BOLD);
  shown.setItalic(info.lfItalic != 0);
  shown.setUnderline(info.lfUnderline != 0);
  Widget()->setFont(shown);
  font_ = wParam;
  if (LOWORD(lParam) != 0) Widget()->update();
  return 0;
}

}  // namespace platform::ui
