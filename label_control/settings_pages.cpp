// The pages of the control's settings objects: Label format (the label's size and margins and
// the control's caption), Page setup (page size, margins and label spacing), Miscellaneous
// (units, save format, last load error, print timeout) and Edit mode (edit mode, zoom, rulers,
// scroll bars). Each is filled from the first edited object.
#include "label_control/page_controls.h"
#include "label_control/property_page.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace label_control {
namespace {

namespace dlg = platform::ui::dlg;
using platform::ui::DialogItem;

// Above 32767, so the spin needs a 32-bit range; kLargeLength stays below that limit.
constexpr int kLargeSize = 100000;  // label and page sizes
constexpr int kLargeLength = 32000;

// One integer edit with its spin and unit caption; the spin's id follows the edit's.
struct Length {
  // Name of the property on the edited object, used for reading in FillFrom and writing in
  // WriteTo; it must match the interface's spelling.
  const char* property;
  const char16_t* caption;
  // The ids go up in twos to leave room for the spins: edit 261 has spin 262, and the next edit is
  // 263.
  int edit;
  // Top of the spin's range, which starts at 0. It also decides how wide the edit is drawn.
  int upper;
  int x, y;        // the caption's place in dialog units
  int labelWidth;  // the caption's width; the edit follows it
};

void AddLength(std::vector<DialogItem>& items, const Length& length, int units) {
  const int editX = length.x + length.labelWidth;
  // Wide enough for the largest value allowed: six digits or five.
  const int editWidth = length.upper > 99999 ? 42 : 34;
  // Caption, edit and unit stand in one row, with 12 units left between edit and unit caption. For
  // the label's height: the edit starts at 13 + 28 = 41, is 42 wide, and the unit starts at 41 +
  // 42 + 12 = 95. It ends at 135, right on the edge of its group box (7 + 128), so there is no
  // room for a wider caption.
  AddSpinEdit(items, {length.x, length.labelWidth, editX, editWidth, editX + editWidth + 12, 40},
              length.caption, length.y, length.edit, length.edit + 1, units);
}

// The pages that edit lengths only (plus, on Label format, the control's caption).
class LengthsPage : public PropertyPageBase {
 protected:
  LengthsPage(const PropertyPageClass& info, std::vector<Length> lengths)
      : PropertyPageBase(info), lengths_(std::move(lengths)) {}

  // Lists the edits and leaves out spins and unit captions, as those hold no property. A page with
  // further controls extends the list.
  std::vector<int> PropertyControls() const override {
    std::vector<int> ids;
    for (const Length& length : lengths_) ids.push_back(length.edit);
    return ids;
  }
  void FillFrom(DispatchDriver& object, std::size_t) override {
    // The count must match the number of unit captions that AddLengths created, which is one per
    // length.
    ShowUnits(object, kFirstUnits, static_cast<int>(lengths_.size()));
    for (const Length& length : lengths_) {
      SetSpinRange(length.edit + 1, 0, length.upper);
      FillInt(object, length.property, length.edit);
    }
  }
  // Reacts to a change in one of the listed edits; other ids and notifications pass without
  // effect, so a derived page can handle its own and then call this.
  void OnCommand(int id, WORD code) override {
    if (code != EN_CHANGE) return;
    for (const Length& length : lengths_)
      if (length.edit == id) SetDirty(true);
  }
  // Each length is written on its own, in list order: height first, then width, then the rest. A
  // value refused by the object does not undo the ones before it.
  void WriteTo(DispatchDriver& object) override {
    for (const Length& length : lengths_) PutInt(object, length.property, length.edit);
  }
  void AddLengths(std::vector<DialogItem>& items) const {
    // The position in the list gives the unit caption its id, so six lengths take kFirstUnits to
    // kFirstUnits + 5. Other controls of the page must stay clear of these ids.
    for (std::size_t i = 0; i < lengths_.size(); ++i)
      AddLength(items, lengths_[i], kFirstUnits + static_cast<int>(i));
  }

 private:
  std::vector<Length> lengths_;  // in Apply order
};

// ---- Label format

constexpr int kLabelName = 365;
// Limits what the user types; Windows does not apply an edit limit to text set by the program, so
// a longer caption can still be shown.
constexpr int kLabelNameLimit = 259;

class LabelFormatPage final : public LengthsPage {
 public:
  // Edits and spins take the ids 261 to 272; the label name's 365 lies outside that run.
  explicit LabelFormatPage(const PropertyPageClass& info)
      : LengthsPage(info, {{"Height", u"Height:", 261, kLargeSize, 13, 19, 28},
                           {"Width", u"Width:", 263, kLargeSize, 13, 35, 28},
                           {"LeftMargin", u"Left:", 265, kLargeLength, 145, 19, 28},
                           {"TopMargin", u"Top:", 267, kLargeLength, 145, 35, 28},
                           {"RightMargin", u"Right:", 269, kLargeLength, 145, 51, 28},
                           {"BottomMargin", u"Bottom:", 271, kLargeLength, 145, 67, 28}}) {}

 protected:
  std::vector<DialogItem> Controls() const override {
    std::vector<DialogItem> items = {dlg::GroupBox(u"Label size", IDC_STATIC, 7, 7, 128, 46),
                                     dlg::GroupBox(u"Margins", IDC_STATIC, 139, 7, 125, 78)};
    // The order of the items is the tab order of the dialog: height, width, the four margins, then
    // the label name.
    AddLengths(items);
    items.push_back(dlg::LText(u"Label name:", IDC_STATIC, 7, 94, 44, 8));
    items.push_back(dlg::EditText(kLabelName, 52, 92, 212, 12, ES_AUTOHSCROLL));
    items.push_back(dlg::LText(u"The label caption may be important if you are using some kind of "
                               u"label repository that uses the label captions to sort and "
                               u"distinguish the labels.",
                               IDC_STATIC, 7, 112, 257, 32));
    return items;
  }
  std::vector<int> PropertyControls() const override {
    std::vector<int> ids = LengthsPage::PropertyControls();
    ids.push_back(kLabelName);
    return ids;
  }
  void FillFrom(DispatchDriver& object, std::size_t index) override {
    LengthsPage::FillFrom(object, index);
    SendDlgItemMessageW(Window(), kLabelName, EM_LIMITTEXT, kLabelNameLimit, 0);
    DispatchDriver control;
    // The caption belongs to the control and not to the layout object being edited, so it is
    // reached through the object's "Pindrel" property. If that fails, as it does once the label is
    // gone, the field is simply not filled.
    if (AttachProperty(object, "Pindrel", control)) FillText(control, "Caption", kLabelName);
  }
  void OnCommand(int id, WORD code) override {
    if (id == kLabelName && code == EN_CHANGE) SetDirty(true);
    // The base sees each notification too; the name's id is in none of its lengths, so nothing is
    // handled twice.
    LengthsPage::OnCommand(id, code);
  }
  void WriteTo(DispatchDriver& object) override {
    LengthsPage::WriteTo(object);
    DispatchDriver control;
    // Written last, after the lengths, and to the control instead of the layout object.
    if (AttachProperty(object, "Pindrel", control)) PutText(control, "Caption", kLabelName);
  }
};

// ---- Page setup

class PageSetupPage final : public LengthsPage {
 public:
  // Some ids also occur on Label format with another meaning: 263 is the width there and the
  // height here. Each page is a dialog of its own, so they do not clash. The spacing captions are
  // wider, 36 units instead of 28, to hold "Horizontal:".
  explicit PageSetupPage(const PropertyPageClass& info)
      : LengthsPage(info, {{"Height", u"Height:", 263, kLargeSize, 13, 19, 28},
                           {"Width", u"Width:", 265, kLargeSize, 13, 35, 28},
                           {"LeftMargin", u"Left:", 267, kLargeLength, 145, 19, 28},
                           {"TopMargin", u"Top:", 269, kLargeLength, 145, 35, 28},
                           {"RightMargin", u"Right:", 271, kLargeLength, 145, 51, 28},
                           {"BottomMargin", u"Bottom:", 273, kLargeLength, 145, 67, 28},
                           {"LabelSpacingHorz", u"Horizontal:", 275, kLargeLength, 13, 95, 36},
                           {"LabelSpacingVert", u"Vertical:", 277, kLargeLength, 13, 111, 36}}) {}

 protected:
  std::vector<DialogItem> Controls() const override {
    // The note speaks of the page size: it stands in that group.
    std::vector<DialogItem> items = {dlg::GroupBox(u"Page size", IDC_STATIC, 7, 7, 128, 72),
                                     dlg::GroupBox(u"Margins", IDC_STATIC, 139, 7, 125, 78),
                                     dlg::GroupBox(u"Label spacing", IDC_STATIC, 7, 83, 128, 46)};
    AddLengths(items);
    // The note fills the lower part of the page size box: it ends at 51 + 26 = 77, and the box
    // ends at 7 + 72 = 79.
    items.push_back(dlg::LText(u"Set both to 0 in order to use automatically the paper size from "
                               u"the printer.",
                               IDC_STATIC, 13, 51, 116, 26));
    return items;
  }
};

// ---- Miscellaneous

constexpr int kUnits = 272, kSaveFormat = 275, kLastLoadError = 276, kPrintTimeout = 350,
              kPrintTimeoutSpin = 351, kFailPrint = 352;

// The one page here with a hidden setting: the print timeout takes part in filling and writing but
// cannot be seen.
class MiscPage final : public PropertyPageBase {
 public:
  explicit MiscPage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<DialogItem> Controls() const override {
    std::vector<DialogItem> items = {
        dlg::LText(u"Measurement units:", IDC_STATIC, 7, 9, 80, 8),
        dlg::ComboBox(kUnits, 90, 7, 100, 80, CBS_DROPDOWNLIST),
        dlg::LText(u"Note that the changing the measurement units in a label with some drawing "
                   u"objects in it will drastically change their positions. It is recommended "
                   u"to not change this setting after starting the design work.",
                   IDC_STATIC, 7, 25, 257, 26),
        dlg::LText(u"Save format:", IDC_STATIC, 7, 59, 80, 8),
        dlg::ComboBox(kSaveFormat, 90, 57, 100, 60, CBS_DROPDOWNLIST),
        dlg::LText(u"Last load error command number:", IDC_STATIC, 7, 77, 120, 8),
        dlg::EditText(kLastLoadError, 130, 75, 60, 12, ES_READONLY | ES_NUMBER),
    };
    // The print timeout is kept but not shown; what follows closes up over its place.
    std::vector<DialogItem> timeout;
    AddSpinEdit(timeout, {7, 80, 90, 50}, u"Print timeout:", 93, kPrintTimeout, kPrintTimeoutSpin);
    timeout.push_back(dlg::LText(u"Milliseconds", IDC_STATIC, 152, 95, 60, 8));
    // The hidden controls must still exist, because FillFrom and WriteTo use the edit to carry the
    // value. They share their place with the check box below (93 and 95), so showing them again
    // means moving what follows.
    for (const DialogItem& item : timeout) items.push_back(Hidden(item));
    items.push_back(dlg::CheckBox(u"Cancel printing if load fails", kFailPrint, 7, 95, 200, 10));
    items.push_back(dlg::LText(u"These settings affect the printing of elements that load their "
                               u"data from external sources (images for instance). See the "
                               u"documentation for more information",
                               IDC_STATIC, 7, 111, 257, 32));
    return items;
  }
  // Includes the read-only load error and the hidden timeout, as both stand for properties of the
  // object.
  std::vector<int> PropertyControls() const override {
    return {kUnits, kSaveFormat, kLastLoadError, kPrintTimeout, kFailPrint};
  }
  void FillFrom(DispatchDriver& object, std::size_t) override {
    // The rows must be in the lists before FillRow selects one. Their order is their meaning,
    // since a row is stored by its number, so new units may only be added at the end.
    AddRows(kUnits, {u"Unit = 0.01 mm", u"Unit = 0.001 inch", u"Unit = 0.1 mm",
                     u"Unit = 0.01 inch"});
    AddRows(kSaveFormat, {u"Binary", u"Text", u"Unicode text"});
    SetSpinRange(kPrintTimeoutSpin, 5000, 32000);
    FillRow(object, "Units", kUnits, 0);
    // Save formats count from 1 and rows from 0, hence the shift of -1: format 1 is row 0,
    // "Binary", and format 3 is row 2, "Unicode text". PutRow in WriteTo must be given the same
    // shift.
    FillRow(object, "SaveFormat", kSaveFormat, -1);
    FillInt(object, "LastLoadError", kLastLoadError);
    FillInt(object, "PrintTimeout", kPrintTimeout);
    FillFlag(object, "FailPrintOnTimeout", kFailPrint);
  }
  void OnCommand(int id, WORD code) override {
    // Lists the controls the user can change. The load error is read-only and the timeout hidden,
    // so neither needs to mark the page as changed.
    if (((id == kUnits || id == kSaveFormat) && code == CBN_SELCHANGE) ||
        (id == kFailPrint && code == BN_CLICKED))
      SetDirty(true);
  }
  void WriteTo(DispatchDriver& object) override {
    PutRow(object, "Units", kUnits, 0);
    PutRow(object, "SaveFormat", kSaveFormat, -1);
    // Writes back what FillFrom put into the hidden edit. The load error is left out, because the
    // object has no put for it.
    PutInt(object, "PrintTimeout", kPrintTimeout);
    PutCheck(object, "FailPrintOnTimeout", kFailPrint);
  }
};

// ---- Edit mode

constexpr int kEditMode = 268, kZoom = 269, kZoomSpin = 270, kShowRulers = 271,
              kShowScrollBars = 272, kProtectLocked = 273, kAddForbidden = 274;

// Shows two settings it does not let the user change: locked-element protection and the ban on
// adding elements.
class EditModePage final : public PropertyPageBase {
 public:
  explicit EditModePage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<DialogItem> Controls() const override {
    // The last two boxes are created disabled. To make one editable, it also has to be added to
    // PropertyControls, OnCommand and WriteTo.
    return {
        dlg::CheckBox(u"Visual editing mode", kEditMode, 7, 7, 150, 10),
        dlg::LText(u"Zoom:", IDC_STATIC, 7, 27, 30, 8),
        dlg::EditText(kZoom, 40, 25, 40, 12, ES_AUTOHSCROLL),
        dlg::UpDown(kZoomSpin, 80, 25, 10, 12, kSpinStyle),
        dlg::LText(u"%", IDC_STATIC, 92, 27, 10, 8),
        dlg::CheckBox(u"Show rulers", kShowRulers, 7, 45, 150, 10),
        dlg::CheckBox(u"Show scroll bars", kShowScrollBars, 7, 59, 150, 10),
        dlg::CheckBox(u"Protect locked elements", kProtectLocked, 7, 79, 150, 10, WS_DISABLED),
        dlg::CheckBox(u"Add elements forbidden", kAddForbidden, 7, 93, 150, 10, WS_DISABLED),
    };
  }
  std::vector<int> PropertyControls() const override {
    return {kEditMode, kZoom, kShowRulers, kShowScrollBars};
  }
  void FillFrom(DispatchDriver& object, std::size_t) override {
    // Zoom is in percent, and the spin runs from 10 to 1600. A number typed by hand still meets
    // the check in PindrelEdit::put_Zoom.
    SetSpinRange(kZoomSpin, 10, 1600);
    FillFlag(object, "EditMode", kEditMode);
    FillInt(object, "Zoom", kZoom);
    FillFlag(object, "ShowRulers", kShowRulers);
    FillFlag(object, "ShowScrollBars", kShowScrollBars);
    FillFlag(object, "ProtectLockedElements", kProtectLocked);
    FillFlag(object, "AddElementsForbidden", kAddForbidden);
  }
  void OnCommand(int id, WORD code) override {
    // Check boxes report clicks and the edit reports changes, so each kind is matched with its own
    // code.
    if (((id == kEditMode || id == kShowRulers || id == kShowScrollBars) && code == BN_CLICKED) ||
        (id == kZoom && code == EN_CHANGE))
      SetDirty(true);
  }
  void WriteTo(DispatchDriver& object) override {
    PutFlag(object, "EditMode", kEditMode);
    // A zoom that the object refuses keeps its old value there, while the flags are separate
    // writes.
    PutInt(object, "Zoom", kZoom);
    PutFlag(object, "ShowRulers", kShowRulers);
    PutFlag(object, "ShowScrollBars", kShowScrollBars);
  }
};

}  // namespace

// The page classes sit in the unnamed namespace above, so other code can create them just through
// these four functions. The parameters follow COM's usual creation call: an outer object for
// aggregation, the wanted interface and the place for the result.
HRESULT CreateLabelFormatPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<LabelFormatPage, 171>(outer, iid, out);
}

HRESULT CreatePageSetupPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<PageSetupPage, 176>(outer, iid, out);
}

HRESULT CreateMiscPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<MiscPage, 206>(outer, iid, out);
}

HRESULT CreateEditModePage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<EditModePage, 191>(outer, iid, out);
}

}  // namespace label_control
