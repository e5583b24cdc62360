#include <QWidget>

#include "platform/ui/controls.h"

namespace platform::ui {

std::unique_ptr<Window> CreateControl(const DialogItem& item, DialogWindow* dialog, QWidget* parent,
                                      const QFont& font, const RECT& pixels) {
  std::unique_ptr<Window> control;
  switch (item.controlClass) {
    case ControlClass::Button:
      control = std::make_unique<ButtonControl>(item, parent, font);
      break;
    case ControlClass::Edit:
      control = std::make_unique<EditControl>(item, parent, font);
      break;
    case ControlClass::Static:
      control = std::make_unique<StaticControl>(item, parent, font);
      break;
    case ControlClass::ListBox:
      control = std::make_unique<ListBoxControl>(item, parent, font);
      break;
    case ControlClass::ComboBox:
      control = std::make_unique<ComboBoxControl>(item, parent, font);
      break;
    case ControlClass::UpDown:
      control = std::make_unique<UpDownControl>(item, parent, font);
      break;
    case ControlClass::ProgressBar:
      control = std::make_unique<ProgressControl>(item, parent, font);
      break;
  }
  control->SetDialog(dialog);
  control->Widget()->setGeometry(pixels.left, pixels.top, pixels.right - pixels.left,
                                 pixels.bottom - pixels.top);
  control->Placed();
  control->ApplyVisible();
  control->ApplyEnabled();
  return control;
}

}  // namespace platform::ui
