#include "platform/ui/dialog_template.h"

#include <utility>

namespace platform::ui::dlg {
namespace {

DialogItem Make(ControlClass cls, std::u16string text, int id, int x, int y, int cx, int cy,
                DWORD style) {
  DialogItem item;
  item.controlClass = cls;
  item.id = id;
  item.text = std::move(text);
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  item.style = WS_CHILD | WS_VISIBLE | style;
  return item;
}

}  // namespace

DialogItem PushButton(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(ControlClass::Button, std::move(text), id, x, y, cx, cy,
              BS_PUSHBUTTON | WS_TABSTOP | style);
}

DialogItem DefPushButton(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(ControlClass::Button, std::move(text), id, x, y, cx, cy,
              BS_DEFPUSHBUTTON | WS_TABSTOP | style);
}

DialogItem CheckBox(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(ControlClass::Button, std::move(text), id, x, y, cx, cy,
              BS_AUTOCHECKBOX | WS_TABSTOP | style);
}

DialogItem RadioButton(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(ControlClass::Button, std::move(text), id, x, y, cx, cy, BS_AUTORADIOBUTTON | style);
}

DialogItem GroupBox(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(ControlClass::Button, std::move(text), id, x, y, cx, cy, BS_GROUPBOX | style);
}

DialogItem LText(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(ControlClass::Static, std::move(text), id, x, y, cx, cy, SS_LEFT | WS_GROUP | style);
}

DialogItem CText(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(ControlClass::Static, std::move(text), id, x, y, cx, cy,
              SS_CENTER | WS_GROUP | style);
}

DialogItem RText(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(ControlClass::Static, std::move(text), id, x, y, cx, cy, SS_RIGHT | WS_GROUP | style);
}

DialogItem EditText(int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(ControlClass::Edit, u"", id, x, y, cx, cy, ES_LEFT | WS_BORDER | WS_TABSTOP | style);
}

DialogItem ListBox(int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(ControlClass::ListBox, u"", id, x, y, cx, cy, LBS_NOTIFY | WS_BORDER | style);
}

DialogItem ComboBox(int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(ControlClass::ComboBox, u"", id, x, y, cx, cy, WS_TABSTOP | style);
}

DialogItem UpDown(int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(ControlClass::UpDown, u"", id, x, y, cx, cy, style);
}

DialogItem ProgressBar(int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(ControlClass::ProgressBar, u"", id, x, y, cx, cy, WS_BORDER | style);
}

DialogItem Icon(int imageId, int id, int x, int y, int cx, int cy, DWORD style) {
  DialogItem item = Make(ControlClass::Static, u"", id, x, y, cx, cy, SS_ICON | style);
  item.imageId = imageId;
  return item;
}

DialogItem Bitmap(int imageId, int id, int x, int y, int cx, int cy, DWORD style) {
  DialogItem item = Make(ControlClass::Static, u"", id, x, y, cx, cy, SS_BITMAP | style);
  item.imageId = imageId;
  return item;
}

DialogItem EtchedLine(int id, int x, int y, int cx, int cy, DWORD style) {
  return Make(ControlClass::Static, u"", id, x, y, cx, cy, SS_ETCHEDHORZ | style);
}

}  // namespace platform::ui::dlg
