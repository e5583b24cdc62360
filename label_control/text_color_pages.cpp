// The Text colors etc. page (text and background colour, Transparent, one alignment) and the
// Text color and alignment page (the same with horizontal and vertical alignment), each with
// an owner-drawn preview of the colours and the alignment. Filled from the first object.
#include "label_control/page_controls.h"
#include "label_control/property_page.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace label_control {
namespace {

namespace dlg = platform::ui::dlg;

// Builds both text colour pages from one template, whose kTwoWays flag picks either a single
// alignment list or a horizontal and vertical pair. The colours are kept in colors_, while the
// Transparent box and the lists hold their own state. Filling turns each alignment value into a
// list row and writing turns the row back into a value. A change by the user repaints the preview
// from this current state and marks the page dirty; the object changes when the page is written.
constexpr int kTextColor = 232, kBackColor = 233, kTransparent = 234, kAlignment = 236,
              kPreview = 237, kHAlignment = 273, kVAlignment = 238;
constexpr int kInset = 10;

// A row from a value: negative 0, zero 1, positive 2; written back as row - 1.
int RowOf(LONG value) { return value < 0 ? 0 : value == 0 ? 1 : 2; }

// kTwoWays: the Text color and alignment page (HAlignment and VAlignment).
template <bool kTwoWays>
class TextColorPage final : public PropertyPageBase {
 public:
  explicit TextColorPage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    std::vector<platform::ui::DialogItem> items = {
        dlg::PushButton(u"Text color", kTextColor, 7, 7, 80, 14),
        dlg::PushButton(u"Background color", kBackColor, 7, 25, 80, 14),
        dlg::CheckBox(u"Transparent", kTransparent, 7, 45, 80, 10),
    };
    // Just one variant's lists are created, so filling, writing and drawing must branch the same
    // way: a message sent to an id without a control reaches no window.
    if (kTwoWays) {
      items.push_back(dlg::LText(u"Horizontal alignment:", IDC_STATIC, 7, 61, 80, 8));
      items.push_back(dlg::ComboBox(kHAlignment, 7, 71, 80, 60, CBS_DROPDOWNLIST));
      items.push_back(dlg::LText(u"Vertical alignment:", IDC_STATIC, 7, 89, 80, 8));
      items.push_back(dlg::ComboBox(kVAlignment, 7, 99, 80, 60, CBS_DROPDOWNLIST));
    } else {
      items.push_back(dlg::LText(u"Alignment:", IDC_STATIC, 7, 61, 80, 8));
      items.push_back(dlg::ComboBox(kAlignment, 7, 71, 80, 60, CBS_DROPDOWNLIST));
    }
    items.push_back(OwnerDrawn(kPreview, 95, 7, 169, 112));
    return items;
  }
  std::vector<int> PropertyControls() const override {
    if (kTwoWays) return {kTextColor, kBackColor, kTransparent, kHAlignment, kVAlignment};
    return {kTextColor, kBackColor, kTransparent, kAlignment};
  }
  void FillFrom(DispatchDriver& object, std::size_t) override {
    HWND page = Window();
    if (kTwoWays) {
      // The rows stand for -1, 0 and 1 in this order, so Left is -1 and Right is 1; the vertical
      // list runs likewise from top to bottom.
      AddRows(kHAlignment, {u"Left", u"Center", u"Right"});
      AddRows(kVAlignment, {u"Multiline - top", u"Single line - middle", u"Single line - Bottom"});
    } else {
      AddRows(kAlignment, {u"Left", u"Center", u"Right"});
    }
    FillColor(object, "Color", kTextColor, colors_[0]);
    FillColor(object, "BkColor", kBackColor, colors_[1]);
    HRESULT hr = S_OK;
    FillFlag(object, "Transparent", kTransparent);
    // The range-based for keeps the temporary vector alive for the whole loop.
    for (const auto& [name, id] : kTwoWays ? std::vector<std::pair<const char*, int>>{{"HAlignment", kHAlignment}, {"VAlignment", kVAlignment}}
                                           : std::vector<std::pair<const char*, int>>{{"Alignment", kAlignment}}) {
      const LONG value = object.GetLong(name, &hr);
      // A property that cannot be read leaves its list without a selection, and the loop goes on
      // to the next one.
      if (FAILED(hr)) continue;
      // CB_SETCURSEL sends no CBN_SELCHANGE, so filling a list does not mark the page dirty.
      // Values beyond the three collapse: 5 selects row 2 and would be written back as 1.
      SendDlgItemMessageW(page, id, CB_SETCURSEL, static_cast<WPARAM>(RowOf(value)), 0);
      MarkFilled(id);
    }
  }
  void OnCommand(int id, WORD code) override {
    if ((id == kTextColor || id == kBackColor) && code == BN_CLICKED) {
      PickColor(colors_[id == kTextColor ? 0 : 1]);  // a cancelled dialog marks dirty too
      Repaint();
      SetDirty(true);
    } else if (id == kTransparent && code == BN_CLICKED) {
      Repaint();
      SetDirty(true);
    } else if ((id == kAlignment || id == kHAlignment || id == kVAlignment) &&
               code == CBN_SELCHANGE) {
      Repaint();
      SetDirty(true);
    }
  }
  void WriteTo(DispatchDriver& object) override {
    HWND page = Window();
    PutColor(object, "Color", kTextColor, colors_[0]);
    PutColor(object, "BkColor", kBackColor, colors_[1]);
    PutFlag(object, "Transparent", kTransparent);
    for (const auto& [name, id] : kTwoWays ? std::vector<std::pair<const char*, int>>{{"HAlignment", kHAlignment}, {"VAlignment", kVAlignment}}
                                           : std::vector<std::pair<const char*, int>>{{"Alignment", kAlignment}}) {
      // A disabled list is skipped, so the object keeps its own value for that property.
      if (!IsWindowEnabled(GetDlgItem(page, id))) continue;
      const LRESULT row = SendDlgItemMessageW(page, id, CB_GETCURSEL, 0, 0);
      // Row 2 is stored as 1. With no selection CB_GETCURSEL gives -1, which is raised to row 0
      // and stored as -1, the first row's value, instead of -2.
      PutLongValue(object, name, static_cast<LONG>(row < 0 ? 0 : row) - 1);
    }
  }
  void OnDrawItem(const DRAWITEMSTRUCT& item) override {
    if (static_cast<int>(item.CtlID) != kPreview) return;
    HDC dc = item.hDC;
    RECT box{item.rcItem.left + kInset, item.rcItem.top + kInset, item.rcItem.right - kInset,
             item.rcItem.bottom - kInset};
    // An item 20 pixels wide or less has no room left between the insets. Leaving here, before the
    // pen is created, means there is nothing to release.
    if (box.right <= box.left || box.bottom <= box.top) return;
    HWND page = Window();
    SetTextColor(dc, colors_[0]);
    SetBkColor(dc, colors_[1]);
    SetBkMode(dc, IsDlgButtonChecked(page, kTransparent) == BST_CHECKED ? TRANSPARENT : OPAQUE);
    HPEN pen = CreatePen(PS_SOLID, 1, colors_[0]);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    // The null brush leaves the frame's inside unpainted, so the background colour shows just
    // behind the text, and only in OPAQUE mode.
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    const int centreX = (box.left + box.right) / 2, centreY = (box.top + box.bottom) / 2;
    // The vertical line marks the x position that the single-alignment sample is aligned to.
    MoveToEx(dc, centreX, box.top, nullptr);
    LineTo(dc, centreX, box.bottom);
    if (kTwoWays) {
      const LRESULT h = SendDlgItemMessageW(page, kHAlignment, CB_GETCURSEL, 0, 0);
      const LRESULT v = SendDlgItemMessageW(page, kVAlignment, CB_GETCURSEL, 0, 0);
      // Left and top are the zero defaults of DrawTextW, so row 0 or a missing selection adds no
      // flag.
      UINT format = DT_WORDBREAK | DT_NOPREFIX;
      if (h == 1) format |= DT_CENTER;
      if (h == 2) format |= DT_RIGHT;
      // DrawTextW honours DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, so these rows
      // give up wrapping.
      if (v == 1) format |= DT_VCENTER | DT_SINGLELINE;
      if (v == 2) format |= DT_BOTTOM | DT_SINGLELINE;
      static const char16_t kSample[] =
          u"Sample text Sample text Sample text Sample text Sample text Sample text Sample text "
          u"Sample text";
      DrawTextW(dc, kSample, -1, &box, format);
    } else {
      const LRESULT row = SendDlgItemMessageW(page, kAlignment, CB_GETCURSEL, 0, 0);
      // TA_LEFT starts the word at the centre line and TA_RIGHT ends it there; a missing selection
      // (-1) is drawn centred, like row 1.
      SetTextAlign(dc, row == 0 ? TA_LEFT : row == 2 ? TA_RIGHT : TA_CENTER);
      TextOutW(dc, centreX, centreY, u"Text", 4);
    }
    // The old objects go back first, because a pen still selected into a device context must not
    // be deleted. The stock brush needs no deletion.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }

 private:
  // Setting an owner-drawn static's text draws it again.
  void Repaint() { SetDlgItemTextW(Window(), kPreview, u""); }

  // Index 0 is the text colour, also used for the preview's frame and line, and 1 the background.
  COLORREF colors_[2] = {RGB(0, 0, 0), RGB(255, 255, 255)};
};

}  // namespace

HRESULT CreateTextColorPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<TextColorPage<false>, 146>(outer, iid, out);
}

HRESULT CreateTextColor2Page(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<TextColorPage<true>, 280>(outer, iid, out);
}

}  // namespace label_control
