#pragma once
// Dialog templates: a dialog's caption, client size in dialog units, font and styles, and its
// controls in creation (tab and z) order, each with class, id, text, place in dialog units and
// styles. The dlg:: builders read like the statements of a resource script and add the styles
// those statements imply (WS_CHILD | WS_VISIBLE plus the statement's own).
#include <string>
#include <vector>

#include "platform/ui/control_messages.h"
#include "platform/ui/ui_types.h"

namespace platform::ui {

enum class ControlClass { Button, Edit, Static, ListBox, ComboBox, UpDown, ProgressBar };

struct DialogItem {
  ControlClass controlClass = ControlClass::Static;
  int id = IDC_STATIC;
  std::u16string text;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  DWORD style = WS_CHILD | WS_VISIBLE;
  // The bitmap or icon resource of an SS_BITMAP or SS_ICON static (0: none).
  int imageId = 0;
};

struct DialogTemplate {
  // The resource id, by which tests name the dialog they answer.
  int id = 0;
  std::u16string caption;
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  // With DS_SETFONT: the dialog font; otherwise the system dialog font ("MS Shell Dlg", 8).
  std::u16string fontFace = u"MS Sans Serif";
  int pointSize = 8;
  std::vector<DialogItem> items;
};

namespace dlg {

DialogItem PushButton(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItem DefPushButton(std::u16string text, int id, int x, int y, int cx, int cy,
                         DWORD style = 0);
// AUTOCHECKBOX and AUTORADIOBUTTON; pass WS_GROUP on the first radio button of a group.
DialogItem CheckBox(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItem RadioButton(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItem GroupBox(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItem LText(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItem CText(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItem RText(std::u16string text, int id, int x, int y, int cx, int cy, DWORD style = 0);
// ES_ styles: ES_MULTILINE, ES_READONLY, ES_NUMBER, ES_AUTOHSCROLL, with WS_VSCROLL/WS_HSCROLL.
DialogItem EditText(int id, int x, int y, int cx, int cy, DWORD style = 0);
// LBS_ styles; LBS_NOTIFY and WS_BORDER are implied.
DialogItem ListBox(int id, int x, int y, int cx, int cy, DWORD style = 0);
// CBS_DROPDOWN (edit field) or CBS_DROPDOWNLIST, with CBS_SORT.
DialogItem ComboBox(int id, int x, int y, int cx, int cy, DWORD style);
// UDS_ styles; with UDS_AUTOBUDDY the buddy is the item before it.
DialogItem UpDown(int id, int x, int y, int cx, int cy, DWORD style);
DialogItem ProgressBar(int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItem Icon(int imageId, int id, int x, int y, int cx, int cy, DWORD style = 0);
DialogItem Bitmap(int imageId, int id, int x, int y, int cx, int cy, DWORD style = 0);
// A static etched line (SS_ETCHEDHORZ), the separator of dialog layouts.
DialogItem EtchedLine(int id, int x, int y, int cx, int cy, DWORD style = 0);

}  // namespace dlg

}  // namespace platform::ui
