// The Barcode page (symbology, values, start and stop characters, check characters and the
// human-readable options the symbology offers) and the Visualization page (bar sizes with their
// unit captions, device mode, colour with a clickable swatch, human-readable text). Both fill
// from the first edited object.
#include <string>

#include "label_control/page_controls.h"
#include "label_control/property_page.h"
#include "label_document/barcode/barcode_symbology.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/ui/dialog.h"
#include "platform/ui/window.h"

namespace label_control {
namespace {

namespace dlg = platform::ui::dlg;
using platform::com::Bstr;

// The first `characters` characters of a text; a surrogate pair counts as one character and
// is never split.
std::u16string FirstCharacters(const std::u16string& text, std::size_t characters) {
  std::size_t end = 0;
  for (std::size_t taken = 0; taken < characters && end < text.size(); ++taken) {
    const bool pair = text[end] >= 0xD800 && text[end] <= 0xDBFF && end + 1 < text.size() &&
                      text[end + 1] >= 0xDC00 && text[end + 1] <= 0xDFFF;
    end += pair ? 2 : 1;
  }
  return text.substr(0, end);
}

// ---------------------------------------------------------------------------------------------

constexpr int kCode = 240, kValue = 241, kAlternate = 242, kStart = 243, kStop = 244,
              kShowAlternate = 285, kAppendChecksum = 283, kCheckSums = 284;
constexpr std::size_t kValueCharacters = 4095;

class BarcodePage final : public PropertyPageBase {
 public:
  explicit BarcodePage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    return {
        dlg::LText(u"Code:", IDC_STATIC, 7, 9, 60, 8),
        dlg::ComboBox(kCode, 70, 7, 120, 160, CBS_DROPDOWNLIST | WS_VSCROLL),
        dlg::LText(u"Value:", IDC_STATIC, 7, 25, 60, 8),
        dlg::EditText(kValue, 70, 23, 194, 12, ES_AUTOHSCROLL),
        dlg::LText(u"Alternate value:", IDC_STATIC, 7, 41, 60, 8),
        dlg::EditText(kAlternate, 70, 39, 194, 12, ES_AUTOHSCROLL),
        dlg::LText(u"Start", IDC_STATIC, 7, 57, 20, 8),
        dlg::EditText(kStart, 30, 55, 16, 12),
        dlg::LText(u"Stop", IDC_STATIC, 52, 57, 20, 8),
        dlg::EditText(kStop, 74, 55, 16, 12),
        dlg::LText(u"characters (For codabar only)", IDC_STATIC, 96, 57, 120, 8),
        dlg::LText(u"Additional settings", IDC_STATIC, 7, 74, 120, 8),
        dlg::CheckBox(u"Show alternate value as human readable text", kShowAlternate, 7, 86, 257,
                      10),
        dlg::CheckBox(u"Append checksum chars to human readable", kAppendChecksum, 7, 99, 257, 10),
        dlg::LText(u"Optional checksum characters", IDC_STATIC, 7, 114, 110, 8),
        dlg::ComboBox(kCheckSums, 120, 112, 40, 60, CBS_DROPDOWNLIST | WS_VSCROLL),
    };
  }
  std::vector<int> PropertyControls() const override {
    return {kCode, kValue, kAlternate, kStart, kStop, kShowAlternate, kAppendChecksum, kCheckSums};
  }
  void FillFrom(DispatchDriver& object, std::size_t) override {
    HWND page = Window();
    for (int code = 0; code < label_document::kBarcodeSymbologyCount; ++code) {
      const std::u16string name =
          platform::com::Utf8ToUtf16(label_document::FindBarcodeSymbology(code)->name);
      SendDlgItemMessageW(page, kCode, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    SendDlgItemMessageW(page, kValue, EM_LIMITTEXT, kValueCharacters, 0);
    SendDlgItemMessageW(page, kAlternate, EM_LIMITTEXT, kValueCharacters, 0);
    SendDlgItemMessageW(page, kStart, EM_LIMITTEXT, 1, 0);
    SendDlgItemMessageW(page, kStop, EM_LIMITTEXT, 1, 0);
    FillRow(object, "Code", kCode, 0);
    FillText(object, "Value", kValue);
    FillText(object, "AlternateValue", kAlternate);
    startFilled_ = FillText(object, "StartCharacter", kStart);
    stopFilled_ = FillText(object, "StopCharacter", kStop);
    FillFlag(object, "ShowAlternate", kShowAlternate);
    FillFlag(object, "AppendChecksumToText", kAppendChecksum);
    UpdateForCode();
    HRESULT hr = S_OK;
    const LONG checks = object.GetLong("AddCheckSum", &hr);
    if (SUCCEEDED(hr)) {
      // A count the symbology does not offer leaves the list without a selection.
      const LRESULT rows = SendDlgItemMessageW(page, kCheckSums, CB_GETCOUNT, 0, 0);
      const WPARAM row = checks >= 0 && checks < rows ? static_cast<WPARAM>(checks)
                                                      : static_cast<WPARAM>(-1);
      SendDlgItemMessageW(page, kCheckSums, CB_SETCURSEL, row, 0);
      MarkFilled(kCheckSums);
    }
  }
  void OnCommand(int id, WORD code) override {
    if (id == kCode && code == CBN_SELCHANGE) {
      UpdateForCode();
      SetDirty(true);
    } else if (id == kCheckSums && code == CBN_SELCHANGE) {
      SetDirty(true);
    } else if ((id == kValue || id == kAlternate || id == kStart || id == kStop) &&
               code == EN_CHANGE) {
      SetDirty(true);
    } else if ((id == kShowAlternate || id == kAppendChecksum) && code == BN_CLICKED) {
      SetDirty(true);
    }
  }
  void WriteTo(DispatchDriver& object) override {
    HWND page = Window();
    // The start and stop edits are disabled for most symbologies but written all the same.
    const struct {
      const char* name;
      int id;
      bool write;
      std::size_t characters;
    } texts[] = {
        {"Value", kValue, IsWindowEnabled(GetDlgItem(page, kValue)) != FALSE, kValueCharacters},
        {"AlternateValue", kAlternate, IsWindowEnabled(GetDlgItem(page, kAlternate)) != FALSE,
         kValueCharacters},
        {"StartCharacter", kStart, startFilled_, 1},
        {"StopCharacter", kStop, stopFilled_, 1},
    };
    for (const auto& text : texts) {
      if (!text.write) continue;
      Bstr value(FirstCharacters(ItemText(page, text.id), text.characters));
      PutBstrValue(object, text.name, value.Get());
    }
    PutRow(object, "Code", kCode, 0);
    PutRow(object, "AddCheckSum", kCheckSums, 0);
    PutFlag(object, "ShowAlternate", kShowAlternate);
    PutFlag(object, "AppendChecksumToText", kAppendChecksum);
  }

 private:
  // Shows the options of the chosen symbology; the check-character list starts again at "0".
  void UpdateForCode() {
    HWND page = Window();
    const label_document::BarcodeSymbologyRow* row =
        label_document::FindBarcodeSymbology(static_cast<int>(Row(kCode)));
    const label_document::BarcodeSymbologyRow none{"", 0, 0, 0, 0};
    if (row == nullptr) row = &none;
    ShowWindow(GetDlgItem(page, kShowAlternate), row->alternateControl != 0 ? SW_SHOW : SW_HIDE);
    SendDlgItemMessageW(page, kCheckSums, CB_RESETCONTENT, 0, 0);
    for (int index = 0; index <= row->maxChecks; ++index) {
      const std::u16string text = platform::com::Utf8ToUtf16(std::to_string(index));
      SendDlgItemMessageW(page, kCheckSums, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendDlgItemMessageW(page, kCheckSums, CB_SETCURSEL, 0, 0);
    ShowWindow(GetDlgItem(page, kAppendChecksum), row->appendControl != 0 ? SW_SHOW : SW_HIDE);
    EnableWindow(GetDlgItem(page, kStart), row->startStop != 0 && startFilled_);
    EnableWindow(GetDlgItem(page, kStop), row->startStop != 0 && stopFilled_);
  }

  bool startFilled_ = false;
  bool stopFilled_ = false;
};

// ---------------------------------------------------------------------------------------------

constexpr int kHeight = 244, kHeightSpin = 245, kHeightLong = 246, kHeightLongSpin = 247,
              kTextSpacing = 248, kTextSpacingSpin = 249, kNarrow = 250, kNarrowSpin = 251,
              kWide = 252, kWideSpin = 253, kDeviceMode = 254, kColor = 256, kSwatch = 257,
              kOrientation = 258, kHumanReadable = 259;

class BarcodeVisualPage final : public PropertyPageBase {
 public:
  explicit BarcodeVisualPage(const PropertyPageClass& info) : PropertyPageBase(info) {}

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    std::vector<platform::ui::DialogItem> items = {
        dlg::GroupBox(u"Widths", IDC_STATIC, 4, 62, 170, 44),
    };
    constexpr SpinColumns kColumns{9, 64, 74, 44, 130, 42};
    AddSpinEdit(items, kColumns, u"Height:", 7, kHeight, kHeightSpin, kFirstUnits);
    AddSpinEdit(items, kColumns, u"Long bars height:", 23, kHeightLong, kHeightLongSpin,
                kFirstUnits + 1);
    AddSpinEdit(items, kColumns, u"Text spacing:", 39, kTextSpacing, kTextSpacingSpin,
                kFirstUnits + 2);
    AddSpinEdit(items, kColumns, u"Narrow bars/gaps:", 74, kNarrow, kNarrowSpin, kFirstUnits + 3);
    AddSpinEdit(items, kColumns, u"Wide bars/gaps:", 89, kWide, kWideSpin, kFirstUnits + 4);
    items.push_back(dlg::LText(u"Text:", IDC_STATIC, 9, 114, 30, 8));
    items.push_back(dlg::ComboBox(kHumanReadable, 40, 112, 88, 60, CBS_DROPDOWNLIST));
    items.push_back(dlg::CheckBox(u"Device mode", kDeviceMode, 184, 7, 80, 10));
    items.push_back(dlg::PushButton(u"Color", kColor, 184, 23, 80, 14));
    items.push_back(OwnerDrawn(kSwatch, 184, 41, 80, 20, SS_NOTIFY));
    items.push_back(Hidden(dlg::LText(u"Orientation:", IDC_STATIC, 184, 74, 60, 8)));
    items.push_back(Hidden(dlg::ComboBox(kOrientation, 184, 84, 80, 60, CBS_DROPDOWNLIST)));
    return items;
  }
  std::vector<int> PropertyControls() const override {
    return {kHeight, kHeightLong, kTextSpacing, kNarrow, kWide,
            kDeviceMode, kColor, kSwatch, kHumanReadable};
  }
  void FillFrom(DispatchDriver& object, std::size_t) override {
    HWND page = Window();
    AddRows(kHumanReadable, {u"Do not show", u"Centered below"});
    AddRows(kOrientation, {u"0\u00B0", u"90\u00B0", u"180\u00B0", u"270\u00B0"});
    SetSpinRange(kHeightSpin, 1, 10000);
    SetSpinRange(kHeightLongSpin, 1, 12000);
    SetSpinRange(kTextSpacingSpin, 0, 3000);
    SetSpinRange(kNarrowSpin, 1, 1000);
    SetSpinRange(kWideSpin, 1, 1000);
    ShowUnits(object, kFirstUnits, 5);
    FillInt(object, "Height", kHeight);
    FillInt(object, "HeightLong", kHeightLong);
    FillInt(object, "TextSpacing", kTextSpacing);
    FillInt(object, "Narrow", kNarrow);
    FillInt(object, "Wide", kWide);
    FillFlag(object, "DeviceMode", kDeviceMode);
    FillRow(object, "HumanReadable", kHumanReadable, 0);
    if (FillColor(object, "Color", kColor, color_)) MarkFilled(kSwatch);
    HRESULT hr = S_OK;
    const LONG orientation = object.GetLong("Orientation", &hr);
    if (SUCCEEDED(hr) && orientation >= 0 && orientation / 90 < 4)
      SendDlgItemMessageW(page, kOrientation, CB_SETCURSEL, static_cast<WPARAM>(orientation / 90), 0);
  }
  void OnCommand(int id, WORD code) override {
    if ((id == kColor && code == BN_CLICKED) || (id == kSwatch && code == STN_CLICKED)) {
      PickColor(color_);  // a cancelled dialog marks the page dirty too
      Redraw(kSwatch);
      SetDirty(true);
    } else if ((id == kHeight || id == kHeightLong || id == kTextSpacing || id == kNarrow ||
                id == kWide) && code == EN_CHANGE) {
      SetDirty(true);
    } else if (id == kDeviceMode && code == BN_CLICKED) {
      SetDirty(true);
    } else if ((id == kHumanReadable || id == kOrientation) && code == CBN_SELCHANGE) {
      SetDirty(true);
    }
  }
  void WriteTo(DispatchDriver& object) override {
    PutRow(object, "HumanReadable", kHumanReadable, 0);
    PutInt(object, "Height", kHeight);
    PutInt(object, "HeightLong", kHeightLong);
    PutInt(object, "TextSpacing", kTextSpacing);
    PutInt(object, "Narrow", kNarrow);
    PutInt(object, "Wide", kWide);
    PutCheck(object, "DeviceMode", kDeviceMode);
    PutColor(object, "Color", kColor, color_);
  }
  void OnDrawItem(const DRAWITEMSTRUCT& item) override {
    if (static_cast<int>(item.CtlID) != kSwatch) return;
    HPEN pen = CreatePen(PS_INSIDEFRAME, 1, color_);
    HBRUSH brush = CreateSolidBrush(color_);
    HGDIOBJ oldPen = SelectObject(item.hDC, pen);
    HGDIOBJ oldBrush = SelectObject(item.hDC, brush);
    Rectangle(item.hDC, item.rcItem.left, item.rcItem.top, item.rcItem.right, item.rcItem.bottom);
    SelectObject(item.hDC, oldBrush);
    SelectObject(item.hDC, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
  }

 private:
  COLORREF color_ = RGB(0, 0, 0);
};

}  // namespace

HRESULT CreateBarcodePage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<BarcodePage, 156>(outer, iid, out);
}

HRESULT CreateBarcodeVisualPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<BarcodeVisualPage, 161>(outer, iid, out);
}

}  // namespace label_control
