// A small host that embeds the label control in a main window and lets you edit a label:
// click to select, drag to move or resize, arrow keys to move, Ctrl+C / Ctrl+V to copy and paste,
// the Insert menu to place new elements.
//
//   tessary_edit_host [--screenshot file.png]
//
// The control is created from its registered library (register it first, as the README's main
// job does), activated in place in the window and driven by member names only. With --screenshot
// the window is drawn once, saved and the program ends (it runs offscreen).
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QResizeEvent>
#include <QWidget>
#include <cstdio>
#include <cstring>

#include "label_control/pindrel_window_interfaces.h"
#include "platform/com/bstr.h"
#include "platform/dispatch/class_creation.h"
#include "platform/dispatch/dispatch_driver.h"
#include "platform/text/code_page.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt_windows.h"

namespace {

using platform::com::DispatchDriver;

constexpr char kControlClsid[] = "{09A02CEE-410B-47BA-A837-E62C9C8D70BF}";
constexpr unsigned kUtf8 = 65001;

// The area the control fills; it keeps the control's window at its size.
class ControlArea final : public QWidget {
 public:
  explicit ControlArea(IOleInPlaceObject* control) : control_(control) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    const RECT place{0, 0, event->size().width(), event->size().height()};
    control_->SetObjectRects(&place, &place);
  }

 private:
  IOleInPlaceObject* control_;
};

void AddText(DispatchDriver& control, const char* text, LONG x, LONG y) {
  DispatchDriver element;
  platform::com::Bstr name;
  control.AddStringArg(name.Get());
  control.AddLongArg(1);
  platform::com::Variant result = control.InvokeByNameV("CreateElement");
  if (result.vt != VT_DISPATCH || result.pdispVal == nullptr) return;
  element.Attach(result.pdispVal);
  element.PutString("Text", text, kUtf8);
  element.PutLong("X", x);
  element.PutLong("Y", y);
}

}  // namespace

int main(int argc, char** argv) {
  const char* screenshot = nullptr;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0) screenshot = argv[i + 1];
  }
  if (screenshot != nullptr) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  DispatchDriver control;
  const HRESULT created = control.CreateObject(kControlClsid, CLSCTX_INPROC_SERVER);
  if (FAILED(created)) {
    std::fprintf(stderr, "Cannot create Tessary ActiveX control (0x%08X): register it first\n",
                 static_cast<unsigned>(created));
    if (screenshot == nullptr) MessageBoxA(nullptr, "Cannot create Tessary ActiveX control", "", MB_OK);
    return 1;
  }
  platform::com::ComPtr<IOleObject> ole;
  platform::com::ComPtr<IOleInPlaceObject> inPlace;
  if (FAILED(control.QueryInterface(IOleObject::kIid, ole.PutVoid())) ||
      FAILED(control.QueryInterface(IOleInPlaceObject::kIid, inPlace.PutVoid()))) {
    std::fprintf(stderr, "The control cannot be activated in place\n");
    return 1;
  }
  DispatchDriver edit;
  edit.AttachNoAddRef(control.GetObject("Edit"));
  edit.PutBool("EditMode", VARIANT_TRUE);
  edit.PutBool("ShowScrollBars", VARIANT_TRUE);
  AddText(control, "Tessary label", 1000, 1000);
  AddText(control, "Drag me", 4000, 3000);

  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Tessary label editor"));
  auto* area = new ControlArea(inPlace.Get());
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
                     [&edit, type] {
                       edit.AddLongArg(type);
                       edit.InvokeByNameV("InteractiveNew");
                     });
  }

  window.show();
  const RECT place{0, 0, area->width(), area->height()};
  if (FAILED(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0,
                         platform::ui::HostWindowOf(area), &place)))
    return 1;

  int result = 0;
  if (screenshot != nullptr) {
    QCoreApplication::processEvents();
    result = window.grab().save(QString::fromUtf8(screenshot)) ? 0 : 2;
  } else {
    result = QApplication::exec();
  }
  inPlace->InPlaceDeactivate();
  ole->Close(0);
  return result;
}
