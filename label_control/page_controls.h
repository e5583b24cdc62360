#pragma once
// Controls and control rows the property pages share, in dialog units.
#include <vector>

#include "platform/ui/control_messages.h"
#include "platform/ui/dialog_template.h"

namespace label_control {

// The up-down of an integer edit: the edit before it is its buddy and shows its number.
inline constexpr DWORD kSpinStyle =
    UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

// The id of a page's first unit caption; the page's others follow it.
inline constexpr int kFirstUnits = 1101;

// The columns of a row of a captioned integer edit: the caption, the edit with its up-down
// right of it, and the unit caption (none when unitsWidth is 0).
struct SpinColumns {
  int captionX, captionWidth;
  int editX, editWidth;
  int unitsX = 0, unitsWidth = 0;
};

// Appends the row at y: the caption two units lower than the edit, the edit, its up-down and,
// with a units id, the unit caption "..." that the page sets when it fills.
inline void AddSpinEdit(std::vector<platform::ui::DialogItem>& items, const SpinColumns& columns,
                        const char16_t* caption, int y, int edit, int spin, int units = 0) {
  namespace dlg = platform::ui::dlg;
  items.push_back(dlg::LText(caption, IDC_STATIC, columns.captionX, y + 2, columns.captionWidth, 8));
  items.push_back(dlg::EditText(edit, columns.editX, y, columns.editWidth, 12, ES_AUTOHSCROLL));
  items.push_back(dlg::UpDown(spin, columns.editX + columns.editWidth, y, 10, 12, kSpinStyle));
  if (units != 0 && columns.unitsWidth > 0)
    items.push_back(dlg::LText(u"...", units, columns.unitsX, y + 2, columns.unitsWidth, 8));
}

// An owner-drawn static (a preview or a swatch); the page draws it in OnDrawItem.
inline platform::ui::DialogItem OwnerDrawn(int id, int x, int y, int cx, int cy, DWORD style = 0) {
  platform::ui::DialogItem item = platform::ui::dlg::LText(u"", id, x, y, cx, cy, style);
  item.style = (item.style & ~SS_TYPEMASK) | SS_OWNERDRAW;
  return item;
}

// The item without WS_VISIBLE: kept on the page but not shown.
inline platform::ui::DialogItem Hidden(platform::ui::DialogItem item) {
  item.style &= ~WS_VISIBLE;
  return item;
}

}  // namespace label_control
