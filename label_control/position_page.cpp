// The Position page: X and Y with their unit captions, Locked and Hidden, Name and Href. It
// walks every edited object: the edits show the last object's values, a box is checked when
// any object has the flag.
#include "label_control/page_controls.h"
#include "label_control/property_page.h"
#include "platform/ui/dialog.h"

namespace label_control {
namespace {

namespace dlg = platform::ui::dlg;

constexpr int kX = 201, kY = 202, kXSpin = 216, kYSpin = 217;
// The caption ids are consecutive because ShowUnits counts upward from kXUnits.
constexpr int kXUnits = kFirstUnits, kYUnits = kFirstUnits + 1;
constexpr int kLocked = 282, kHidden = 283, kName = 289, kHref = 365;

// Activate takes Controls, filling calls FillFrom per object, and Apply calls WriteTo per object.
// The ids in PropertyControls, FillFrom and WriteTo have to match: one left out of
// PropertyControls would stay enabled when no object has the property, and Apply would then write
// its empty value.
class PositionPage final : public PropertyPageBase {
 public:
  explicit PositionPage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    std::vector<platform::ui::DialogItem> items = {
        dlg::GroupBox(u"Position", IDC_STATIC, 7, 7, 257, 50)};
    constexpr SpinColumns kColumns{14, 20, 40, 60, 110, 90};
    AddSpinEdit(items, kColumns, u"X:", 19, kX, kXSpin, kXUnits);
    AddSpinEdit(items, kColumns, u"Y:", 35, kY, kYSpin, kYUnits);
    items.insert(items.end(), {
        dlg::GroupBox(u"Protection and visibility", IDC_STATIC, 7, 62, 257, 57),
        dlg::CheckBox(u"Locked", kLocked, 14, 74, 60, 10),
        dlg::CheckBox(u"Hidden", kHidden, 80, 74, 60, 10),
        dlg::LText(u"Name:", IDC_STATIC, 14, 90, 30, 8),
        dlg::EditText(kName, 50, 88, 207, 12, ES_AUTOHSCROLL),
        dlg::LText(u"Href:", IDC_STATIC, 14, 104, 30, 8),
        dlg::EditText(kHref, 50, 102, 207, 12, ES_AUTOHSCROLL),
    });
    return items;
  }
  bool WalksAllObjects() const override { return true; }
  std::vector<int> PropertyControls() const override {
    return {kX, kY, kLocked, kHidden, kName, kHref};
  }
  void FillFrom(DispatchDriver& object, std::size_t index) override {
    HWND page = Window();
    // Ranges, text limits and captions belong to the page, so they are set once, with the first
    // object. The captions thus show that object's units even when several are edited.
    if (index == 0) {
      SetSpinRange(kXSpin, 0, 32000);
      SetSpinRange(kYSpin, 0, 32000);
      // EM_LIMITTEXT bounds what the user types, not text set by the program, so a longer existing
      // name is still shown whole.
      SendDlgItemMessageW(page, kName, EM_LIMITTEXT, 255, 0);
      SendDlgItemMessageW(page, kHref, EM_LIMITTEXT, 511, 0);
      ShowUnits(object, kXUnits, 2);
    }
    FillInt(object, "X", kX);
    FillInt(object, "Y", kY);
    FillFlag(object, "Locked", kLocked);
    FillFlag(object, "Hidden", kHidden);
    FillText(object, "Name", kName);
    FillText(object, "Href", kHref);
  }
  void OnCommand(int id, WORD code) override {
    if (code == EN_CHANGE && (id == kX || id == kY || id == kName || id == kHref)) {
      SetDirty(true);
    } else if (code == BN_CLICKED && (id == kLocked || id == kHidden)) {
      SetDirty(true);
    }
  }
  // Each object receives the same values. With two objects at X 100 and 250 the edit shows 250,
  // and Apply puts 250 into both.
  void WriteTo(DispatchDriver& object) override {
    PutInt(object, "X", kX);
    PutInt(object, "Y", kY);
    PutFlag(object, "Locked", kLocked);
    PutFlag(object, "Hidden", kHidden);
    PutText(object, "Name", kName);
    PutText(object, "Href", kHref);
  }
};

}  // namespace

// 126 is the dialog id by which CreatePage finds the table entry; without an entry creation fails
// with E_UNEXPECTED.
HRESULT CreatePositionPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<PositionPage, 126>(outer, iid, out);
}

}  // namespace label_control
