// The Shape and size page: shape type, line and fill style, line width, size and rounding
// with their unit captions, line and fill colour, and an owner-drawn preview of the shape.
// Filled from the first edited object.
#include "label_control/page_controls.h"
#include "label_control/property_page.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/mul_div.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace label_control {
namespace {

namespace dlg = platform::ui::dlg;

// Shows a shape's properties for editing and previews the result before it is stored. Values go
// from the object into the controls when the page is filled and back under the same property names
// when it is written; the two colours are kept in colors_, the rest in the controls themselves. A
// change by the user redraws the preview and marks the page dirty. The preview is painted from the
// controls and colors_, not from the object, so it runs ahead of what the object holds.
constexpr int kShape = 218, kLineStyle = 227, kFillStyle = 228, kLineWidth = 225,
              kLineWidthSpin = 226, kWidth = 219, kWidthSpin = 220, kHeight = 221,
              kHeightSpin = 222, kRounding = 229, kRoundingSpin = 231, kLineColor = 223,
              kFillColor = 224, kPreview = 230;
constexpr int kInset = 10;

class ShapePage final : public PropertyPageBase {
 public:
  explicit ShapePage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    std::vector<platform::ui::DialogItem> items = {
        dlg::LText(u"Shape type:", IDC_STATIC, 7, 9, 50, 8),
        dlg::ComboBox(kShape, 60, 7, 100, 80, CBS_DROPDOWNLIST),
        dlg::LText(u"Line style:", IDC_STATIC, 7, 25, 50, 8),
        dlg::ComboBox(kLineStyle, 60, 23, 100, 100, CBS_DROPDOWNLIST),
        dlg::LText(u"Fill style:", IDC_STATIC, 7, 41, 50, 8),
        dlg::ComboBox(kFillStyle, 60, 39, 100, 100, CBS_DROPDOWNLIST),
    };
    constexpr SpinColumns kColumns{7, 50, 60, 50, 122, 45};
    // The unit captions take consecutive ids from kFirstUnits in this order, and FillFrom hands
    // ShowUnits the first id and the count 4, so another measure needs the next id and a larger
    // count.
    AddSpinEdit(items, kColumns, u"Line width", 57, kLineWidth, kLineWidthSpin, kFirstUnits);
    AddSpinEdit(items, kColumns, u"Width:", 73, kWidth, kWidthSpin, kFirstUnits + 1);
    AddSpinEdit(items, kColumns, u"Height:", 89, kHeight, kHeightSpin, kFirstUnits + 2);
    AddSpinEdit(items, kColumns, u"Rounding", 105, kRounding, kRoundingSpin, kFirstUnits + 3);
    items.push_back(dlg::PushButton(u"Line color", kLineColor, 170, 7, 94, 14));
    items.push_back(dlg::PushButton(u"Fill Color", kFillColor, 170, 25, 94, 14));
    items.push_back(OwnerDrawn(kPreview, 170, 45, 94, 74));
    return items;
  }
  std::vector<int> PropertyControls() const override {
    return {kShape,  kLineStyle, kFillStyle, kLineWidth, kWidth,
            kHeight, kRounding,  kLineColor, kFillColor};
  }
  void FillFrom(DispatchDriver& object, std::size_t) override {
    // The lists need their rows before FillRow can select one. OnDrawItem passes the row index
    // straight to DrawStyledShape, so moving a caption would make it draw a different shape.
    AddRows(kShape, {u"Line", u"Rectangle", u"Ellipse", u"Round rectangle"});
    AddRows(kLineStyle, {u"Solid", u"Dash", u"Dot", u"Dash Dot", u"Dash Dot Dot", u"None",
                         u"Inside frame"});
    AddRows(kFillStyle, {u"Solid", u"Horizontal", u"Vertical", u"Diagonal left",
                         u"Diagonal right", u"Cross", u"Diagonal cross"});
    for (int spin : {kLineWidthSpin, kWidthSpin, kHeightSpin, kRoundingSpin})
      SetSpinRange(spin, 0, 32000);
    ShowUnits(object, kFirstUnits, 4);
    FillRow(object, "Shape", kShape, 0);
    FillRow(object, "LineStyle", kLineStyle, 0);
    // FillStyle passes 1 where the other lists pass 0; WriteTo must give PutRow the same number,
    // or a value read and stored unchanged would shift.
    FillRow(object, "FillStyle", kFillStyle, 1);
    FillInt(object, "LineWidth", kLineWidth);
    FillInt(object, "Width", kWidth);
    FillInt(object, "Height", kHeight);
    FillInt(object, "Rounding", kRounding);
    FillColor(object, "Color", kLineColor, colors_[0]);
    FillColor(object, "FillColor", kFillColor, colors_[1]);
  }
  void OnCommand(int id, WORD code) override {
    // Id and code are tested together, so that focus and drop-down notifications of the same
    // controls neither redraw nor mark the page dirty.
    const bool colour = (id == kLineColor || id == kFillColor) && code == BN_CLICKED;
    const bool list = (id == kShape || id == kLineStyle || id == kFillStyle) && code == CBN_SELCHANGE;
    const bool edit = (id == kLineWidth || id == kWidth || id == kHeight || id == kRounding) &&
                      code == EN_CHANGE;
    if (!colour && !list && !edit) return;
    // The colour is picked before the redraw, so that the preview paints with the new one.
    if (colour) PickColor(colors_[id == kLineColor ? 0 : 1]);
    Redraw(kPreview);
    SetDirty(true);
  }
  void WriteTo(DispatchDriver& object) override {
    PutRow(object, "Shape", kShape, 0);
    PutRow(object, "LineStyle", kLineStyle, 0);
    PutRow(object, "FillStyle", kFillStyle, 1);
    PutInt(object, "LineWidth", kLineWidth);
    PutInt(object, "Width", kWidth);
    PutInt(object, "Rounding", kRounding);
    PutInt(object, "Height", kHeight);
    PutColor(object, "Color", kLineColor, colors_[0]);
    PutColor(object, "FillColor", kFillColor, colors_[1]);
  }
  void OnDrawItem(const DRAWITEMSTRUCT& item) override {
    if (static_cast<int>(item.CtlID) != kPreview) return;
    // An item of 150 by 120 pixels leaves a box of 130 by 100.
    const RECT box{item.rcItem.left + kInset, item.rcItem.top + kInset,
                   item.rcItem.right - kInset, item.rcItem.bottom - kInset};
    BOOL translated = FALSE;
    // An empty or non-numeric edit gives 0, so the radius falls to 0 while a number is being
    // retyped.
    const int rounding = static_cast<int>(GetDlgItemInt(Window(), kRounding, &translated, TRUE));
    // At 96 pixels to the inch, 2540 gives 96 and 1270 gives 48.
    const int radius = MulDiv(rounding, 96, 2540);  // 0.01 mm to pixels
    DrawStyledShape(item.hDC, box, static_cast<int>(Row(kShape)), static_cast<int>(Row(kLineStyle)),
                    static_cast<int>(Row(kFillStyle)), colors_[0], colors_[1], radius);
  }

 private:
  // Index 0 is the line colour and 1 the fill colour, in every method that uses them.
  COLORREF colors_[2] = {RGB(0, 0, 0), RGB(255, 255, 255)};
};

}  // namespace

HRESULT CreateShapePage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<ShapePage, 136>(outer, iid, out);
}

}  // namespace label_control
