// The Font page: face (installed scalable families), size with its unit caption, Bold, Itallic,
// Underline, character set, and a preview of the face in the chosen style. Filled from the
// first edited object.
#include "label_control/page_controls.h"
#include "label_control/property_page.h"
#include "platform/com/bstr.h"
#include "platform/gdi/font_families.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/gdi/mul_div.h"
#include "platform/ui/dialog.h"

namespace label_control {
namespace {

namespace dlg = platform::ui::dlg;

// Lets the user choose a font and writes the choice back by property name. FillFrom loads the
// choices and then the present values, OnCommand redraws the sample and marks the page dirty, and
// WriteTo puts the values on an object. One template makes both pages, with kSymbolPage adding the
// symbol. A face that is not installed keeps its place through three parts that must agree: a row
// marked kMissing, missingFace_ for writing and drawnFace_ for the preview.
constexpr int kFace = 208, kSize = 209, kSizeSpin = 210, kBold = 211, kItallic = 212,
              kUnderline = 213, kCharset = 214, kPreview = 215, kSizeUnits = kFirstUnits;
constexpr int kSymbol = 259, kSymbolSpin = 260;

// kSymbolPage: the Font and Symbol page, with the Symbol edit and the symbol as preview.
template <bool kSymbolPage>
class FontPage final : public PropertyPageBase {
 public:
  explicit FontPage(const PropertyPageClass& info) : PropertyPageBase(info) {}
  ~FontPage() override {
    // Runs before the font is deleted, because the preview control was given that font and does
    // not own it.
    Deactivate();
    if (preview_ != nullptr) DeleteObject(preview_);
  }

 protected:
  std::vector<platform::ui::DialogItem> Controls() const override {
    // The face and charset boxes are sorted, so a row number says nothing about the order of
    // adding. Rows are found by text or item data, or by the number CB_ADDSTRING returns.
    std::vector<platform::ui::DialogItem> items = {
        dlg::LText(u"Font face:", IDC_STATIC, 7, 9, 50, 8),
        dlg::ComboBox(kFace, 60, 7, 140, 120, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL)};
    AddSpinEdit(items, {7, 50, 60, 50, 124, 90}, u"Size:", 25, kSize, kSizeSpin, kSizeUnits);
    items.insert(items.end(), {
        dlg::CheckBox(u"Bold", kBold, 7, 43, 50, 10),
        dlg::CheckBox(u"Itallic", kItallic, 60, 43, 50, 10),
        dlg::CheckBox(u"Underline", kUnderline, 113, 43, 60, 10),
        dlg::LText(u"Charset:", IDC_STATIC, 7, 61, 50, 8),
        dlg::ComboBox(kCharset, 60, 59, 140, 100, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL),
        dlg::CText(kSymbolPage ? u"L" : u"Sample text", kPreview, 7, 78, 257, 38),
    });
    if (kSymbolPage) AddSpinEdit(items, {180, 30, 212, 40}, u"Symbol:", 25, kSymbol, kSymbolSpin);
    return items;
  }
  // Names the controls that WriteTo reads, so a property added to one belongs in the other as
  // well.
  std::vector<int> PropertyControls() const override {
    if (kSymbolPage) return {kFace, kSize, kBold, kItallic, kUnderline, kCharset, kSymbol};
    return {kFace, kSize, kBold, kItallic, kUnderline, kCharset};
  }
  void FillFrom(DispatchDriver& object, std::size_t) override {
    HWND page = Window();
    SetSpinRange(kSizeSpin, 100, 32000);
    ShowUnits(object, kSizeUnits, 1);
    // The families must be in the box before the face of the object is looked up there.
    for (const std::u16string& family : platform::gdi::ScalableFontFamilies())
      SendDlgItemMessageW(page, kFace, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(family.c_str()));
    HRESULT hr = S_OK;
    BSTR face = object.GetString("FontFace", &hr);
    if (SUCCEEDED(hr)) {
      MarkFilled(kFace);
      // The search starts at -1 to cover the whole list and needs the full name, so "Arial" does
      // not stop at "Arial Black". It ignores case.
      const LRESULT row = SendDlgItemMessageW(page, kFace, CB_FINDSTRINGEXACT,
                                              static_cast<WPARAM>(-1),
                                              reinterpret_cast<LPARAM>(face != nullptr ? face : u""));
      // An empty face selects no row, and WriteTo then leaves the FontFace of the object alone.
      if (face != nullptr && face[0] != u'\0' && row >= 0) {
        SendDlgItemMessageW(page, kFace, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
      } else if (face != nullptr && face[0] != u'\0') {
        // The label's face is not installed: shown by its name, marked, with the face it is
        // drawn in.
        missingFace_ = face;
        drawnFace_ = platform::gdi::DrawnFontFamily(missingFace_);
        // The row text is for display only, for example "Foo (not installed, drawn as Arial)"; the
        // real name stays in missingFace_.
        const std::u16string shown =
            missingFace_ + u" (not installed, drawn as " + drawnFace_ + u")";
        const LRESULT added = SendDlgItemMessageW(page, kFace, CB_ADDSTRING, 0,
                                                  reinterpret_cast<LPARAM>(shown.c_str()));
        if (added >= 0) {
          // Item data is 0 on the rows of installed faces, so this mark alone tells the row apart.
          SendDlgItemMessageW(page, kFace, CB_SETITEMDATA, static_cast<WPARAM>(added), kMissing);
          SendDlgItemMessageW(page, kFace, CB_SETCURSEL, static_cast<WPARAM>(added), 0);
        }
      }
    }
    SysFreeString(face);
    FillInt(object, "FontSize", kSize);
    FillFlag(object, "Bold", kBold);
    FillFlag(object, "Itallic", kItallic);
    FillFlag(object, "Underline", kUnderline);
    // Added first, so it wins if a script should have the same name.
    AddCharset(u"(default)", DEFAULT_CHARSET);
    for (const platform::gdi::FontScript& script : platform::gdi::InstalledFontScripts())
      AddCharset(script.name, script.charSet);
    const LONG charset = object.GetLong("Charset", &hr);
    if (SUCCEEDED(hr)) {
      MarkFilled(kCharset);
      const LRESULT count = SendDlgItemMessageW(page, kCharset, CB_GETCOUNT, 0, 0);
      // Compares item data because the box is sorted by name. A charset that is not listed leaves
      // no row selected, and WriteTo then does not put one.
      for (LRESULT i = 0; i < count; ++i) {
        if (SendDlgItemMessageW(page, kCharset, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) ==
            charset) {
          SendDlgItemMessageW(page, kCharset, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
          break;
        }
      }
    }
    if (kSymbolPage) {
      SetSpinRange(kSymbolSpin, 0, 255);
      FillInt(object, "Symbol", kSymbol);
    }
    // Comes last because it reads the face, style, charset and symbol from the controls filled
    // above.
    RebuildPreview();
  }
  void OnCommand(int id, WORD code) override {
    if ((id == kFace || id == kCharset) && code == CBN_SELCHANGE) {
      RebuildPreview();
      SetDirty(true);
    } else if ((id == kBold || id == kItallic || id == kUnderline) && code == BN_CLICKED) {
      RebuildPreview();
      SetDirty(true);
    } else if (id == kSize && code == EN_CHANGE) {
      // The preview has a fixed height, so a new size marks the page dirty without a redraw.
      SetDirty(true);
    } else if (kSymbolPage && id == kSymbol && code == EN_CHANGE) {
      RebuildPreview();
      SetDirty(true);
    }
  }
  void WriteTo(DispatchDriver& object) override {
    PutInt(object, "FontSize", kSize);
    const std::u16string face = SelectedFace();
    // An empty name or a disabled box means no face is written, which leaves the value of the
    // object as it is.
    if (!face.empty() && IsWindowEnabled(GetDlgItem(Window(), kFace))) {
      platform::com::Bstr text(face);
      PutBstrValue(object, "FontFace", text.Get());
    }
    PutFlag(object, "Bold", kBold);
    PutFlag(object, "Itallic", kItallic);
    PutFlag(object, "Underline", kUnderline);
    // The number stored as item data is written, not the name shown in the box.
    const LRESULT row = SendDlgItemMessageW(Window(), kCharset, CB_GETCURSEL, 0, 0);
    if (row >= 0 && IsWindowEnabled(GetDlgItem(Window(), kCharset)))
      PutLongValue(object, "Charset", static_cast<LONG>(SendDlgItemMessageW(
                                       Window(), kCharset, CB_GETITEMDATA,
                                       static_cast<WPARAM>(row), 0)));
    if (kSymbolPage) PutInt(object, "Symbol", kSymbol);
  }

 private:
  // Adds a charset unless its name is already listed, in which case the first number is kept. The
  // number goes into the item data, through the row the sorted box reports.
  void AddCharset(const std::u16string& name, BYTE charSet) {
    HWND page = Window();
    if (SendDlgItemMessageW(page, kCharset, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                            reinterpret_cast<LPARAM>(name.c_str())) >= 0)
      return;
    const LRESULT row =
        SendDlgItemMessageW(page, kCharset, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    if (row >= 0)
      SendDlgItemMessageW(page, kCharset, CB_SETITEMDATA, static_cast<WPARAM>(row), charSet);
  }
  bool MissingFaceChosen() const {
    HWND page = Window();
    const LRESULT row = SendDlgItemMessageW(page, kFace, CB_GETCURSEL, 0, 0);
    return row >= 0 && SendDlgItemMessageW(page, kFace, CB_GETITEMDATA, static_cast<WPARAM>(row),
                                           0) == kMissing;
  }
  // The chosen face by its name (a face that is not installed without its mark).
  std::u16string SelectedFace() const {
    HWND page = Window();
    const LRESULT row = SendDlgItemMessageW(page, kFace, CB_GETCURSEL, 0, 0);
    if (row < 0) return {};
    // The text of this row carries the added note, which would otherwise be written to the object
    // as part of the face name.
    if (MissingFaceChosen()) return missingFace_;
    const LRESULT length =
        SendDlgItemMessageW(page, kFace, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0);
    if (length < 0) return {};
    // One extra character holds the terminator that CB_GETLBTEXT writes; the string is cut back to
    // its true length below.
    std::u16string face(static_cast<std::size_t>(length) + 1, u'\0');
    SendDlgItemMessageW(page, kFace, CB_GETLBTEXT, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(face.data()));
    face.resize(static_cast<std::size_t>(length));
    return face;
  }
  // Makes a font from the controls and hands it to the preview. If no face is chosen or the font
  // cannot be made, the last preview stays.
  void RebuildPreview() {
    HWND page = Window();
    // A face that is not installed previews in the face the label is drawn in.
    const std::u16string face = MissingFaceChosen() ? drawnFace_ : SelectedFace();
    if (face.empty()) return;
    const LRESULT row = SendDlgItemMessageW(page, kCharset, CB_GETCURSEL, 0, 0);
    const DWORD charset =
        row >= 0 ? static_cast<DWORD>(SendDlgItemMessageW(page, kCharset, CB_GETITEMDATA,
                                                           static_cast<WPARAM>(row), 0))
                 : DEFAULT_CHARSET;
    // The height is in points turned into pixels at 96 per inch: 20 points become about 27 and the
    // symbol's 28 about 37. The minus sign asks for character height rather than cell height.
    HFONT font = CreateFontW(-MulDiv(kSymbolPage ? 28 : 20, 96, 72), 0, 0, 0,
                             IsDlgButtonChecked(page, kBold) == BST_CHECKED ? FW_BOLD : FW_NORMAL,
                             IsDlgButtonChecked(page, kItallic) == BST_CHECKED,
                             IsDlgButtonChecked(page, kUnderline) == BST_CHECKED, 0, charset,
                             OUT_DEVICE_PRECIS, 0, 0, 0, face.c_str());
    if (font == nullptr) return;
    SendDlgItemMessageW(page, kPreview, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The old font is deleted only after the control has the new one, since until then the control
    // still draws with it.
    if (preview_ != nullptr) DeleteObject(preview_);
    preview_ = font;
    if (!kSymbolPage) return;
    BOOL translated = FALSE;
    // Read as signed, so "-5" arrives as -5 and is refused by the range test instead of turning
    // into a large number.
    const int symbol = static_cast<int>(GetDlgItemInt(page, kSymbol, &translated, TRUE));
    if (!translated || symbol < 0 || symbol > 255) return;  // the last symbol stays
    // A symbol above 127 may become negative as a char, but the byte is the same; the charset
    // decides which character it stands for.
    const char byte = static_cast<char>(symbol);
    const std::u16string shown = platform::gdi::TextOfCharset(&byte, 1, static_cast<BYTE>(charset));
    SetDlgItemTextW(page, kPreview, shown.c_str());
  }

  static constexpr LRESULT kMissing = 1;  // item data of the face that is not installed
  // Owned by the page: replaced in RebuildPreview and deleted in the destructor.
  HFONT preview_ = nullptr;
  // The name as the object gave it, written back unchanged while its row is chosen.
  std::u16string missingFace_;
  // Used for the preview and the row text, and never written to the object.
  std::u16string drawnFace_;
};

}  // namespace

HRESULT CreateFontPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<FontPage<false>, 131>(outer, iid, out);
}

// The same class with the symbol parts switched on.
HRESULT CreateFontSymbolPage(IUnknown* outer, REFIID iid, void** out) {
  return CreatePage<FontPage<true>, 166>(outer, iid, out);
}

}  // namespace label_control
