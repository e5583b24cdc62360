// The pages of the label as a whole that the control lists: General (buttons that open the
// frames of the control's settings objects), Drawing objects (the element list and its
// actions) and Border and colors (border and background of the label, with a preview).
// General and Drawing objects act at once and never become dirty.
#include <algorithm>
#include <string>

#include "label_control/page_controls.h"
#include "label_control/property_page.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/dialog.h"
#include "platform/ui/view_window.h"
#include "platform/ui/window.h"

namespace label_control {
namespace {

namespace dlg = platform::ui::dlg;
using platform::com::Variant;

// ---- General

constexpr int kPicture = 201;

// Ties a push button to the control property that yields a settings object. The object behind the
// property is asked for ShowProperties when the button is clicked.
struct SettingsButton {
  int id;
  const char16_t* caption;
  const char* property;
};
// The order of the rows decides where a button stands in the grid, while the id alone decides what
// a click opens.
constexpr SettingsButton kSettingsButtons[] = {
    {265, u"Page layout", "Page"},     {266, u"Label layout", "Label"},
    {267, u"Data source", "Variables"}, {268, u"Text defaults", "TextDefaults"},
    {269, u"Miscellaneous", "Misc"},   {270, u"Edit mode", "Edit"},
};

// Holds no values of its own: its property list is empty, and filling and writing do nothing. Its
// work is in OnCommand, which opens a settings frame, and in OnDrawItem, which paints the picture.
class GeneralPage final : public PropertyPageBase {
 public:
  explicit GeneralPage(const PropertyPageClass& info) : PropertyPageBase(info) {}

  // Nothing to write; the site is told the page is clean.
  HRESULT Apply() override {
    SetDirty(false);
    return S_OK;
  }

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    std::vector<platform::ui::DialogItem> items = {
        OwnerDrawn(kPicture, 7, 7, 64, 36),
        dlg::LText(u"From this dialog you can access also all of the important Quorvane "
                   u"Tessary settings",
                   IDC_STATIC, 80, 12, 184, 26),
    };
    for (std::size_t i = 0; i < std::size(kSettingsButtons); ++i) {
      const int column = static_cast<int>(i % 3), line = static_cast<int>(i / 3);
      items.push_back(dlg::PushButton(kSettingsButtons[i].caption, kSettingsButtons[i].id,
                                      7 + column * 88, 52 + line * 20, 81, 14));
    }
    return items;
  }
  std::vector<int> PropertyControls() const override { return {}; }
  void FillFrom(DispatchDriver&, std::size_t) override {}
  void OnCommand(int id, WORD code) override {
    // Other notices from the controls are dropped, so a frame opens for a click alone.
    if (code != BN_CLICKED) return;
    for (const SettingsButton& button : kSettingsButtons) {
      if (button.id != id) continue;
      DispatchDriver control;
      AttachFirst(control);
      DispatchDriver settings;
      // The settings object is fetched anew on each click, so the page keeps no reference to it in
      // between.
      AttachProperty(control, button.property, settings);
      // A missing object or a frame that cannot open is no error of the page.
      if (settings.Object() != nullptr) settings.InvokeByNameV("ShowProperties");
    }
  }
  void WriteTo(DispatchDriver&) override {}
  void OnDrawItem(const DRAWITEMSTRUCT& item) override {
    if (static_cast<int>(item.CtlID) == kPicture) DrawLabelPicture(item.hDC, item.rcItem);
  }

 private:
  // A label with two text lines and a barcode, drawn in place of a bitmap.
  static void DrawLabelPicture(HDC dc, const RECT& area) {
    const int w = area.right - area.left, h = area.bottom - area.top;
    // Below 16 by 12 pixels nothing is painted, not even the background; the divisions below would
    // leave hardly any shape.
    if (w < 16 || h < 12) return;
    HBRUSH back = CreateSolidBrush(GetSysColor(COLOR_BTNFACE));
    FillRect(dc, &area, back);
    DeleteObject(back);
    // The right and bottom margins are 4 where the others are 2. The shadow, moved by 2 both ways,
    // then still ends 2 pixels inside the area.
    const RECT label{area.left + 2, area.top + 2, area.right - 4, area.bottom - 4};
    HBRUSH shadow = CreateSolidBrush(RGB(128, 128, 128));
    const RECT drop{label.left + 2, label.top + 2, label.right + 2, label.bottom + 2};
    FillRect(dc, &drop, shadow);
    DeleteObject(shadow);
    HPEN frame = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    HBRUSH paper = CreateSolidBrush(RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, frame);
    HGDIOBJ oldBrush = SelectObject(dc, paper);
    Rectangle(dc, label.left, label.top, label.right, label.bottom);
    // The old brush and pen go back first, because GDI objects must not be deleted while they are
    // selected into a device context.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(paper);
    DeleteObject(frame);
    // The text lines and the barcode are placed as fractions of the label, so the picture scales
    // with the control. At a label width of 100 the first line runs from 10 to 70.
    const int lw = label.right - label.left, lh = label.bottom - label.top;
    HBRUSH ink = CreateSolidBrush(RGB(0, 0, 128));
    const RECT lines[] = {
        {label.left + lw / 10, label.top + lh / 7, label.left + lw * 7 / 10, label.top + lh * 2 / 7},
        {label.left + lw / 10, label.top + lh * 3 / 8, label.left + lw / 2, label.top + lh / 2},
    };
    for (const RECT& line : lines) FillRect(dc, &line, ink);
    DeleteObject(ink);
    HBRUSH bar = CreateSolidBrush(RGB(0, 0, 0));
    // Widths of strokes and gaps in turn, starting with a stroke. The count is odd, so the pattern
    // ends with a stroke too.
    static const int kBars[] = {2, 1, 1, 3, 1, 2, 2, 1, 3, 1, 1, 2, 1, 1, 2};
    int units = 0;
    for (int bars : kBars) units += bars;
    // The widths add up to 24 units, spread over eight tenths of the label. A label 120 wide gives
    // 96 / 24 = 4 pixels per unit. At 20 wide the division gives 0, and the minimum of 1 keeps the
    // bars visible.
    const int module = std::max(1, lw * 8 / 10 / units);
    int x = label.left + lw / 10;
    const int top = label.top + lh * 5 / 8, bottom = label.bottom - lh / 8;
    // With the minimum unit the pattern can be wider than its room, so the loop stops at the right
    // margin and the last stroke is cut there.
    for (std::size_t i = 0; i < std::size(kBars) && x < label.right - lw / 10; ++i) {
      const int width = kBars[i] * module;
      // Odd entries are gaps: they move x on and paint nothing.
      if (i % 2 == 0) {
        const RECT stroke{x, top, std::min(x + width, label.right - lw / 10), bottom};
        FillRect(dc, &stroke, bar);
      }
      x += width;
    }
    DeleteObject(bar);
  }
};

// ---- Drawing objects

constexpr int kElementList = 277, kSelect = 278, kProperties = 279, kDelete = 280,
              kToCenter = 281, kToTop = 282, kToBottom = 283, kNew = 284, kNewType = 288;
// The buttons that act on the selected element, which UpdateButtons enables or disables together.
// New and its type list are not among them and stay usable beside a protected element.
constexpr int kElementButtons[] = {kSelect, kProperties, kDelete, kToCenter, kToTop, kToBottom};
// The reorder positions of the control: to the end of the drawing order (drawn last, on top)
// and to its start.
constexpr LONG kReorderToEnd = -3, kReorderToStart = -1;

// The names of the element types 1..7 (the texts 8001..8007 of the module).
const char16_t* const kTypeNames[] = {u"Text label", u"Text",    u"Shape",  u"Symbol",
                                      u"Image",      u"Barcode", u"Polygon"};

// Types count from 1 and the array from 0, so type 6 is Barcode at index 5. Types outside 1 to 7
// give an empty name.
std::u16string TypeName(LONG type) {
  if (type < 1 || type > static_cast<LONG>(std::size(kTypeNames))) return {};
  return kTypeNames[type - 1];
}

// The element at an index of the control's list; empty when there is none.
void ElementAt(DispatchDriver& control, LONG index, DispatchDriver& element) {
  // The driver is emptied first, so a failed call or a result of another kind leaves it without an
  // object. Callers test Object() to find that out.
  element.Release();
  control.AddLongArg(index);
  Variant item = control.InvokeByNameV("Element");
  if (item.vt == VT_DISPATCH) element.Attach(item.pdispVal);
  else if (item.vt == VT_UNKNOWN) element.AttachUnknown(item.punkVal);
}

// Lists the elements of the control and sends each button's action straight to it. The list row is
// passed on as the element index, so the list has to keep the control's order; sorting it would
// aim the buttons at other elements.
class ElementsPage final : public PropertyPageBase {
 public:
  explicit ElementsPage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    std::vector<platform::ui::DialogItem> items = {
        dlg::LText(u"The drawing objects in the label", IDC_STATIC, 7, 5, 160, 8),
        dlg::ListBox(kElementList, 7, 15, 163, 88, WS_VSCROLL),
    };
    const struct {
      int id;
      const char16_t* caption;
    } buttons[] = {{kSelect, u"Select"},   {kProperties, u"Properties"},
                   {kDelete, u"Delete"},   {kToCenter, u"Move to the label center"},
                   {kToTop, u"To top"},    {kToBottom, u"To bottom"}};
    // The six buttons stand 16 apart, from y 15 for the first to y 95 for the last.
    int y = 15;
    for (const auto& button : buttons) {
      items.push_back(dlg::PushButton(button.caption, button.id, 177, y, 87, 14));
      y += 16;
    }
    items.push_back(dlg::ComboBox(kNewType, 7, 107, 110, 100, CBS_DROPDOWNLIST));
    items.push_back(dlg::PushButton(u"New", kNew, 122, 106, 48, 14));
    return items;
  }
  std::vector<int> PropertyControls() const override { return {}; }
  void FillFrom(DispatchDriver& control, std::size_t) override {
    // The rows follow the element types in order, one less than the type number, and NewElement
    // relies on that when it adds 1.
    AddRows(kNewType, {u"Text label", u"Text", u"Shape", u"Symbol", u"Image", u"Barcode",
                       u"Polygon"});
    // New makes a text label unless another type is chosen.
    SendDlgItemMessageW(Window(), kNewType, CB_SETCURSEL, 0, 0);
    // The rows must exist before one of them can be selected below.
    FillList(control);
    DispatchDriver edit;
    AttachProperty(control, "Edit", edit);
    HRESULT hr = S_OK;
    // Without an Edit object the value is -1, which selects no row, the same as a negative index
    // from the control.
    const LONG selected = edit.Object() != nullptr ? edit.GetLong("SelectedElement", &hr) : -1;
    if (SUCCEEDED(hr) && selected >= 0)
      SendDlgItemMessageW(Window(), kElementList, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the buttons have to be updated by hand after the
    // selection.
    UpdateButtons(control);
  }
  void OnCommand(int id, WORD code) override {
    DispatchDriver control;
    if (!AttachFirst(control)) return;
    // The list is dealt with before the click test, since its selection notice has a different
    // code from BN_CLICKED.
    if (id == kElementList) {
      if (code == LBN_SELCHANGE) UpdateButtons(control);
      return;
    }
    if (code != BN_CLICKED) return;
    // New needs no selected row, so it comes before the test for one.
    if (id == kNew) {
      NewElement(control);
      FillList(control);
      UpdateButtons(control);
      return;
    }
    const LRESULT row = SendDlgItemMessageW(Window(), kElementList, LB_GETCURSEL, 0, 0);
    // After a refill no row is selected and the buttons are enabled; a click on one of them then
    // ends here.
    if (row < 0) return;
    const LONG index = static_cast<LONG>(row);
    DispatchDriver edit;
    switch (id) {
      case kSelect:
        AttachProperty(control, "Edit", edit);
        // Selecting is a write to the control's Edit object, which holds the index of the selected
        // element.
        if (edit.Object() != nullptr) edit.PutLong("SelectedElement", index);
        break;
      case kProperties:
        AttachProperty(control, "Edit", edit);
        if (edit.Object() == nullptr) break;
        edit.AddLongArg(index);
        edit.InvokeByNameV("ShowElementProperties");
        break;
      case kDelete:
        control.AddLongArg(index);
        control.InvokeByNameV("RemoveElement");
        Refill(control);
        break;
      case kToCenter:
        // No refill is needed, because a row shows index, type and name but no position.
        MoveToCenter(control, index);
        break;
      case kToTop:
      case kToBottom:
        // The element index is added last and so becomes the first argument; the position is the
        // second.
        control.AddLongArg(id == kToTop ? kReorderToEnd : kReorderToStart);
        control.AddLongArg(index);  // arguments go last first
        control.InvokeByNameV("ReorderElement");
        Refill(control);
        break;
      default:
        break;
    }
  }
  void WriteTo(DispatchDriver&) override {}

 private:
  // Row texts contain the index, so after a removal or a reorder the whole list is built again.
  // That drops the selection, and UpdateButtons then finds no row and enables the buttons.
  void Refill(DispatchDriver& control) {
    FillList(control);
    UpdateButtons(control);
  }

  // One row per element: "<index> <type>: <name>".
  void FillList(DispatchDriver& control) {
    HWND page = Window();
    SendDlgItemMessageW(page, kElementList, LB_RESETCONTENT, 0, 0);
    HRESULT hr = S_OK;
    const LONG count = control.GetLong("ElementCount", &hr);
    // When the count cannot be read the list stays empty, as the old rows are already gone.
    if (FAILED(hr)) return;
    for (LONG i = 0; i < count; ++i) {
      DispatchDriver element;
      ElementAt(control, i, element);
      if (element.Object() == nullptr) continue;
      const LONG type = element.GetLong("ElementType");
      BSTR name = element.GetString("Name");
      // A barcode named Price at index 2 reads "2 Barcode: Price". An unknown type leaves its
      // place blank, and a null name adds nothing after the colon.
      const std::u16string row = platform::com::Utf8ToUtf16(std::to_string(i)) + u" " +
                                 TypeName(type) + u": " + (name != nullptr ? name : u"");
      // The row has its own copy of the name by now, so the string can be freed before the row is
      // added.
      SysFreeString(name);
      SendDlgItemMessageW(page, kElementList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.c_str()));
    }
  }

  // A locked element of a label that protects them cannot be selected, edited or moved here.
  void UpdateButtons(DispatchDriver& control) {
    HWND page = Window();
    const LRESULT row = SendDlgItemMessageW(page, kElementList, LB_GETCURSEL, 0, 0);
    // Stays false when no row is selected or when the element or the Edit object is missing, so
    // the buttons are enabled in those cases.
    bool protectedElement = false;
    if (row >= 0) {
      DispatchDriver element;
      ElementAt(control, static_cast<LONG>(row), element);
      DispatchDriver edit;
      AttachProperty(control, "Edit", edit);
      // Protection takes both flags, Locked on the element and ProtectLockedElements on the Edit
      // object. Comparing with VARIANT_FALSE counts any other value as true, and VARIANT_TRUE is
      // -1, not 1.
      protectedElement = element.Object() != nullptr && edit.Object() != nullptr &&
                         element.GetBool("Locked") != VARIANT_FALSE &&
                         edit.GetBool("ProtectLockedElements") != VARIANT_FALSE;
    }
    // Delete and the two reorder buttons are switched off along with the rest.
    for (int id : kElementButtons) EnableWindow(GetDlgItem(page, id), protectedElement ? FALSE : TRUE);
  }

  void MoveToCenter(DispatchDriver& control, LONG index) {
    DispatchDriver element;
    ElementAt(control, index, element);
    DispatchDriver label;
    AttachProperty(control, "Label", label);
    if (element.Object() == nullptr || label.Object() == nullptr) return;
    HRESULT width = S_OK, height = S_OK;
    // Whole division: a label 101 wide puts X at 50.
    const LONG x = label.GetLong("Width", &width) / 2;
    const LONG y = label.GetLong("Height", &height) / 2;
    // The axes are independent. If one size cannot be read, that coordinate stays as it was and
    // the other is still set.
    if (SUCCEEDED(width)) element.PutLong("X", x);
    if (SUCCEEDED(height)) element.PutLong("Y", y);
  }

  void NewElement(DispatchDriver& control) {
    const LRESULT typeRow = Row(kNewType);
    if (typeRow < 0) return;
    DispatchDriver edit;
    AttachProperty(control, "Edit", edit);
    // Without an Edit object nothing forbids adding, so the method goes on. When adding is
    // forbidden it returns without a message.
    if (edit.Object() != nullptr && edit.GetBool("AddElementsForbidden") != VARIANT_FALSE) return;
    platform::com::Bstr name(u"New Element");
    control.AddStringArg(name.Get());
    // The type is the first argument and the name the second. Row 5, Barcode, becomes type 6.
    control.AddLongArg(static_cast<LONG>(typeRow) + 1);  // arguments go last first
    Variant made = control.InvokeByNameV("CreateElement");
    // Without a created object there is no frame to open; the caller refills the list in either
    // case.
    if (made.vt != VT_DISPATCH || made.pdispVal == nullptr) return;
    DispatchDriver element;
    element.Attach(made.pdispVal);
    element.InvokeByNameV("ShowProperties");
  }
};

// ---- Border and colors

constexpr int kBorderStyle = 227, kBackStyle = 228, kBorderWidth = 225, kBorderWidthSpin = 226,
              kBorderWidthUnits = kFirstUnits, kBorderColor = 223, kBackColor = 224, kPreview = 230;
// Margin in pixels between the edge of the preview control and the shape drawn in it.
constexpr int kInset = 10;

// Edits border and background of the label. The preview is drawn from the lists and colors_, not
// from the object, so it shows choices that are not applied yet.
class LabelDesignPage final : public PropertyPageBase {
 public:
  explicit LabelDesignPage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    std::vector<platform::ui::DialogItem> items = {
        dlg::LText(u"Border style:", IDC_STATIC, 7, 9, 50, 8),
        dlg::ComboBox(kBorderStyle, 60, 7, 100, 100, CBS_DROPDOWNLIST),
        dlg::LText(u"Back style:", IDC_STATIC, 7, 25, 50, 8),
        dlg::ComboBox(kBackStyle, 60, 23, 100, 100, CBS_DROPDOWNLIST),
    };
    AddSpinEdit(items, {7, 50, 60, 50, 122, 45}, u"Border width:", 41, kBorderWidth,
                kBorderWidthSpin, kBorderWidthUnits);
    items.insert(items.end(), {
        dlg::PushButton(u"Border color", kBorderColor, 170, 7, 94, 14),
        dlg::PushButton(u"Background color", kBackColor, 170, 25, 94, 14),
        OwnerDrawn(kPreview, 170, 45, 94, 74),
    });
    return items;
  }
  std::vector<int> PropertyControls() const override {
    return {kBorderStyle, kBackStyle, kBorderWidth, kBorderColor, kBackColor};
  }
  void FillFrom(DispatchDriver& object, std::size_t) override {
    AddRows(kBorderStyle, {u"Solid", u"Dash", u"Dot", u"Dash Dot", u"Dash Dot Dot", u"None",
                           u"Inside frame"});
    AddRows(kBackStyle, {u"Solid", u"Horizontal", u"Vertical", u"Diagonal left",
                         u"Diagonal right", u"Cross", u"Diagonal cross"});
    // The lower limit is 0 here, so the spin can reach a width of 0, unlike the sizes of an image.
    SetSpinRange(kBorderWidthSpin, 0, 32000);
    ShowUnits(object, kBorderWidthUnits, 1);
    FillRow(object, "BorderStyle", kBorderStyle, 0);
    // BackStyle values start at 1 where BorderStyle starts at 0, so Horizontal in row 1 stands for
    // value 2. WriteTo must pass the same first value, or an untouched list would write a
    // different style.
    FillRow(object, "BackStyle", kBackStyle, 1);
    FillInt(object, "BorderWidth", kBorderWidth);
    // A button cannot hold a color, so the value is kept in colors_, where the preview, PickColor
    // and WriteTo use it.
    FillColor(object, "BorderColor", kBorderColor, colors_[0]);
    FillColor(object, "BackColor", kBackColor, colors_[1]);
  }
  void OnCommand(int id, WORD code) override {
    const bool colour = (id == kBorderColor || id == kBackColor) && code == BN_CLICKED;
    const bool list = (id == kBorderStyle || id == kBackStyle) && code == CBN_SELCHANGE;
    const bool edit = id == kBorderWidth && code == EN_CHANGE;
    if (!colour && !list && !edit) return;
    if (colour) PickColor(colors_[id == kBorderColor ? 0 : 1]);  // a cancel marks dirty too
    // Asks for a new drawing of the preview, and OnDrawItem then reads the rows and colors as they
    // are at that time.
    Redraw(kPreview);
    SetDirty(true);
  }
  void WriteTo(DispatchDriver& object) override {
    PutRow(object, "BorderStyle", kBorderStyle, 0);
    PutRow(object, "BackStyle", kBackStyle, 1);
    PutInt(object, "BorderWidth", kBorderWidth);
    PutColor(object, "BorderColor", kBorderColor, colors_[0]);
    PutColor(object, "BackColor", kBackColor, colors_[1]);
  }
  void OnDrawItem(const DRAWITEMSTRUCT& item) override {
    if (static_cast<int>(item.CtlID) != kPreview) return;
    const RECT box{item.rcItem.left + kInset, item.rcItem.top + kInset,
                   item.rcItem.right - kInset, item.rcItem.bottom - kInset};
    DrawStyledShape(item.hDC, box, 1, static_cast<int>(Row(kBorderStyle)),
                    static_cast<int>(Row(kBackStyle)), colors_[0], colors_[1], 0);
  }

 private:
  // Border color first, background second; every use of the array keeps this order. Black on white
  // stands until FillColor supplies the object's colors.
  COLORREF colors_[2] = {RGB(0, 0, 0), RGB(255, 255, 255)};
};

}  // namespace

// Other files reach the three page classes through these functions, since the classes themselves
// are in the unnamed namespace.
HRESULT CreateGeneralPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<GeneralPage, 181>(outer, iid, out);
}

HRESULT CreateElementsPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<ElementsPage, 285>(outer, iid, out);
}

HRESULT CreateLabelDesignPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<LabelDesignPage, 196>(outer, iid, out);
}

}  // namespace label_control
