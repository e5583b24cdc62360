// A small host that embeds the label control in a main window and lets you edit a label:
// click to select, drag to move or resize, arrow keys to move, Ctrl+C / Ctrl+V to copy and paste,
// the Insert menu to place new elements.
//
//   tessary_edit_host [--screenshot file.png]
//
// With --screenshot the window is drawn once, saved and the program ends (it runs offscreen).
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QResizeEvent>
#include <QTimer>
#include <QWidget>
#include <cstring>
#include <string>

#include "label_control/control_calls.h"
#include "label_control/control_module.h"
#include "label_control/edit_view.h"
#include "label_control/pindrel.h"
#include "platform/ui/qt_windows.h"

namespace {

using label_control::Pindrel;
using platform::com::Bstr;
using platform::com::ComPtr;

// The area the control fills; it keeps the control's window at its size.
class ControlArea final : public QWidget {
 public:
  explicit ControlArea(Pindrel* control) : control_(control) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    const RECT place{0, 0, event->size().width(), event->size().height()};
    control_->SetObjectRects(&place, &place);
  }

 private:
  Pindrel* control_;
};

void AddText(Pindrel* control, const char16_t* text, LONG x, LONG y) {
  ComPtr<IDispatch> element;
  Bstr name;
  if (FAILED(control->CreateElement(1, name.Get(), element.Put()))) return;
  platform::com::Variant vt = platform::com::Variant::Str(std::u16string_view(text));
  label_control::InvokeByName(element.Get(), u"Text", DISPATCH_PROPERTYPUT, &vt, 1, nullptr);
  platform::com::Variant vx = platform::com::Variant::I4(x);
  platform::com::Variant vy = platform::com::Variant::I4(y);
  label_control::InvokeByName(element.Get(), u"X", DISPATCH_PROPERTYPUT, &vx, 1, nullptr);
  label_control::InvokeByName(element.Get(), u"Y", DISPATCH_PROPERTYPUT, &vy, 1, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot = argv[i + 1];
  }
  if (screenshot != nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  ComPtr<IDispatch> object;
  if (FAILED(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, object.PutVoid()))) return 1;
  auto* control = static_cast<Pindrel*>(static_cast<IPindrel*>(object.Get()));
  control->MutableSettings().edit.editMode = TRUE;
  control->MutableSettings().edit.showScrollBars = TRUE;
  AddText(control, u"Tessary label", 1000, 1000);
  AddText(control, u"Drag me", 4000, 3000);

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Tessary label editor"));
  auto* area = new ControlArea(control);
  window.setCentralWidget(area);
  window.resize(720, 480);

  QMenu* insert = window.menuBar()->addMenu(QStringLiteral("&Insert"));
  const struct {
    const char* title;
    LONG type;
  } kinds[] = {{"&Text (click)", 1}, {"&Shape (drag a rectangle)", 3}, {"&Barcode (click)", 6}};
  for (const auto& kind : kinds) {
    const LONG type = kind.type;
    QObject::connect(insert->addAction(QString::fromUtf8(kind.title)), &QAction::triggered,
                     [control, type] { control->BeginPlacement(type, nullptr); });
  }

  window.show();
  const RECT place{0, 0, area->width(), area->height()};
  if (FAILED(control->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0,
                             platform::ui::HostWindowOf(area), &place)))
    return 1;
  control->View().UpdateScrollBars();

  int result = 0;
  if (screenshot != nullptr) {
    QCoreApplication::processEvents();
    result = window.grab().save(QString::fromUtf8(screenshot)) ? 0 : 2;
  } else {
    result = QApplication::exec();
  }
  control->InPlaceDeactivate();
  return result;
}
