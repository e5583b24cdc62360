#pragma once
// PDLabel: the text label element (type 1, keyword "LABEL"): one line of text drawn at a point
// of the label in a font, at any angle, left-, centre- or right-aligned on that point, with or
// without an opaque background, carrying a link (Href).
//
// The symbol element (symbol_element.h) is built the same way with a character code in place of
// the text, so the shared part lives here: IPDPointText (the members both interfaces declare),
// PointTextStyle (their common properties with drawing, tracking and the fields of their lines)
// and PointTextElement (the object template serving those members).
#include <array>
#include <optional>
#include <string_view>

#include "label_document/base/format_locale.h"
#include "label_document/element_object.h"
#include "label_document/label_settings.h"

namespace label_document {

// The members the text label and the symbol share, beyond the common element members.
struct IPDPointText : IPDElement {
  virtual HRESULT get_X(LONG* out) = 0;
  virtual HRESULT put_X(LONG value) = 0;
  virtual HRESULT get_Y(LONG* out) = 0;
  virtual HRESULT put_Y(LONG value) = 0;
  virtual HRESULT get_FontFace(BSTR* out) = 0;
  virtual HRESULT put_FontFace(BSTR value) = 0;
  virtual HRESULT get_FontSize(LONG* out) = 0;
  virtual HRESULT put_FontSize(LONG value) = 0;
  virtual HRESULT get_Bold(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Bold(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Itallic(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Itallic(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Underline(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Underline(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Orientation(LONG* out) = 0;
  virtual HRESULT put_Orientation(LONG value) = 0;
  virtual HRESULT get_Color(OLE_COLOR* out) = 0;
  virtual HRESULT put_Color(OLE_COLOR value) = 0;
  virtual HRESULT get_Alignment(LONG* out) = 0;
  virtual HRESULT put_Alignment(LONG value) = 0;
  virtual HRESULT get_Charset(LONG* out) = 0;
  virtual HRESULT put_Charset(LONG value) = 0;
  virtual HRESULT get_Transparent(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_Transparent(VARIANT_BOOL value) = 0;
  virtual HRESULT get_BkColor(OLE_COLOR* out) = 0;
  virtual HRESULT put_BkColor(OLE_COLOR value) = 0;
  virtual HRESULT get_Href(BSTR* out) = 0;
  virtual HRESULT put_Href(BSTR value) = 0;

 protected:
  ~IPDPointText() = default;
};

struct IPDLabel : IPDPointText {
  // {C6667176-EA59-4FAA-9E81-A991E1762603}
  static constexpr IID kIid{0xC6667176, 0xEA59, 0x4FAA,
                            {0x9E, 0x81, 0xA9, 0x91, 0xE1, 0x76, 0x26, 0x03}};
  using Base = IDispatch;
  virtual HRESULT get_Text(BSTR* out) = 0;
  virtual HRESULT put_Text(BSTR value) = 0;

 protected:
  ~IPDLabel() = default;
};

// Dispids of the point-text members that the shared table does not fix.
namespace point_text_dispid {
inline constexpr DISPID kText = 0;  // the text label's default member; the symbol's Symbol
inline constexpr DISPID kAlignment = 1;
inline constexpr DISPID kTransparent = 3;
}  // namespace point_text_dispid

// The member-table rows of the point-text interface I (the text label's or the symbol's), with
// the rows of its character member (Text, Symbol) in their place between Charset and
// Transparent.
template <class I, class Character>
constexpr auto PointTextMemberRows(const Character& character) {
  namespace pc = platform::com;
  namespace d = element_dispid;
  namespace pd = point_text_dispid;
  return pc::MemberRows(
      pc::DispProperty<&I::get_X, &I::put_X, VT_I4>(u"X", d::kX),
      pc::DispProperty<&I::get_Y, &I::put_Y, VT_I4>(u"Y", d::kY),
      pc::DispProperty<&I::get_FontFace, &I::put_FontFace, VT_BSTR>(u"FontFace", d::kFontFace),
      pc::DispProperty<&I::get_FontSize, &I::put_FontSize, VT_I4>(u"FontSize", d::kFontSize),
      pc::DispProperty<&I::get_Bold, &I::put_Bold, VT_BOOL>(u"Bold", d::kBold),
      pc::DispProperty<&I::get_Itallic, &I::put_Itallic, VT_BOOL>(u"Itallic", d::kItallic),
      pc::DispProperty<&I::get_Underline, &I::put_Underline, VT_BOOL>(u"Underline",
                                                                       d::kUnderline),
      pc::DispProperty<&I::get_Orientation, &I::put_Orientation, VT_I4>(u"Orientation",
                                                                         d::kOrientation),
      pc::DispProperty<&I::get_Color, &I::put_Color, VT_UI4>(u"Color", d::kColor),
      pc::DispProperty<&I::get_Alignment, &I::put_Alignment, VT_I4>(u"Alignment",
                                                                     pd::kAlignment),
      pc::DispProperty<&I::get_Charset, &I::put_Charset, VT_I4>(u"Charset", d::kCharset),
      character,
      pc::DispProperty<&I::get_Transparent, &I::put_Transparent, VT_BOOL>(u"Transparent",
                                                                           pd::kTransparent),
      pc::DispProperty<&I::get_BkColor, &I::put_BkColor, VT_UI4>(u"BkColor", d::kBkColor),
      ElementMemberRows<I>(),
      pc::DispGet<&I::get_Index, pc::Retval(VT_I4)>(u"Index", d::kIndex));
}

// The data-bindable properties of a point-text class: its character member first.
constexpr std::array<PropInfoRow, 15> PointTextPropRows(PropInfoRow character) {
  return {character,
          PropInfoRow{u"X", VT_I4},          PropInfoRow{u"Y", VT_I4},
          PropInfoRow{u"FontFace", VT_BSTR}, PropInfoRow{u"FontSize", VT_I4},
          PropInfoRow{u"Bold", VT_BOOL},     PropInfoRow{u"Itallic", VT_BOOL},
          PropInfoRow{u"Underline", VT_BOOL}, PropInfoRow{u"Charset", VT_I4},
          PropInfoRow{u"Orientation", VT_I4}, PropInfoRow{u"Color", VT_I4},
          PropInfoRow{u"Hidden", VT_BOOL},   PropInfoRow{u"CodePage", VT_I4},
          PropInfoRow{u"Alignment", VT_I4},  PropInfoRow{u"Transparent", VT_BOOL}};
}

// The properties the text label and the symbol share, and what they do with them.
struct PointTextStyle {
  LONG charset = 1;
  LONG alignment = -1;
  OLE_COLOR color = 0;
  LONG orientation = 0;
  SHORT underline = 0;
  SHORT bold = 0;
  SHORT itallic = 0;
  LONG fontSize = 400;
  platform::com::Bstr fontFace;
  LONG x = 0;
  LONG y = 0;
  OLE_COLOR bkColor = 0xFFFFFF;
  SHORT transparent = -1;
  platform::com::Bstr href;

  // The boxes a Draw computed, relative to the label origin.
  struct Drawn {
    RECT rotated;
    RECT unrotated;
    POINT anchor;
  };

  // Font, colours and alignment from the settings (text defaults, Layout.ForeColor and
  // BackColor); the point from the placement tool divided by the zoom, else 2000, 2000. The
  // font face is copied (false when memory runs out).
  bool SetDefaults(const LabelSettings& settings, const LabelHost& host);

  // Draws count bytes at the point in the style's font and returns the boxes of the tracker.
  // The bytes are read in codePage, or without one in the code page of the font's character
  // set (as TextOutA reads them). restoreBkMode: put the previous background mode back
  // afterwards.
  Drawn Draw(HDC hdc, const RECT& labelRect, int zoom, const char* bytes, int count,
             std::optional<unsigned> codePage, bool restoreBkMode) const;

  // Turns a dragged tracker back into X, Y and FontSize: tracker, drawn box and unrotated box.
  void ApplyTrack(const RECT& tracker, const RECT& drawn, const RECT& unrotated, int zoom,
                  int kind);

  // Reads group 2 of a line (X .. Orientation); FontFace is cleared first, numbers missing at
  // the end keep their values.
  void LoadGroup2(const OLECHAR*& cursor);
  // Reads group 4 (Locked, Hidden, CodePage, Href unescaped); missing fields keep their values.
  void LoadGroup4(const OLECHAR*& cursor, SHORT& locked, SHORT& hidden, LONG& codePage);

  // Formats a line of format with the name, group 2, the given group 3 value and group 4, and
  // appends it to stream as one record. E_FAIL when the line comes out empty.
  HRESULT SaveLine(IStream* stream, const OLECHAR* format, const FormatLocale& locale,
                   BSTR name, const VARIANT& group3, SHORT locked, SHORT hidden,
                   LONG codePage) const;
};

// The element's escaped name from the owner, "" when it cannot be read.
platform::com::Bstr EscapedElementName(LabelHost* host, IDispatch* self);

// The object of a point-text element class: the shared members served from style_, the
// tracker after Draw, and ApplyTrack. The class adds its character member, SetDefaults, Save,
// Load and Draw.
template <class Interface, const platform::com::MemberTable& Table, class... More>
class PointTextElement : public ElementObject<Interface, Table, More...> {
 public:
  HRESULT get_X(LONG* out) override { return this->GetProperty(style_.x, out); }
  HRESULT put_X(LONG value) override { return this->PutProperty(style_.x, value); }
  HRESULT get_Y(LONG* out) override { return this->GetProperty(style_.y, out); }
  HRESULT put_Y(LONG value) override { return this->PutProperty(style_.y, value); }
  HRESULT get_FontFace(BSTR* out) override { return this->GetText(style_.fontFace, out); }
  HRESULT put_FontFace(BSTR value) override { return this->PutText(style_.fontFace, value); }
  HRESULT get_FontSize(LONG* out) override { return this->GetProperty(style_.fontSize, out); }
  HRESULT put_FontSize(LONG value) override { return this->PutSize(style_.fontSize, value); }
  HRESULT get_Bold(VARIANT_BOOL* out) override { return this->GetFlag(style_.bold, out); }
  HRESULT put_Bold(VARIANT_BOOL value) override { return this->PutProperty(style_.bold, value); }
  HRESULT get_Itallic(VARIANT_BOOL* out) override { return this->GetFlag(style_.itallic, out); }
  HRESULT put_Itallic(VARIANT_BOOL value) override {
    return this->PutProperty(style_.itallic, value);
  }
  HRESULT get_Underline(VARIANT_BOOL* out) override {
    return this->GetFlag(style_.underline, out);
  }
  HRESULT put_Underline(VARIANT_BOOL value) override {
    return this->PutProperty(style_.underline, value);
  }
  HRESULT get_Orientation(LONG* out) override {
    return this->GetProperty(style_.orientation, out);
  }
  HRESULT put_Orientation(LONG value) override {
    return this->PutProperty(style_.orientation, value);
  }
  HRESULT get_Color(OLE_COLOR* out) override { return this->GetProperty(style_.color, out); }
  HRESULT put_Color(OLE_COLOR value) override { return this->PutProperty(style_.color, value); }
  HRESULT get_Alignment(LONG* out) override { return this->GetProperty(style_.alignment, out); }
  HRESULT put_Alignment(LONG value) override {
    return this->PutProperty(style_.alignment, value);
  }
  HRESULT get_Charset(LONG* out) override { return this->GetProperty(style_.charset, out); }
  HRESULT put_Charset(LONG value) override { return this->PutProperty(style_.charset, value); }
  HRESULT get_Transparent(VARIANT_BOOL* out) override {
    return this->GetFlag(style_.transparent, out);
  }
  HRESULT put_Transparent(VARIANT_BOOL value) override {
    return this->PutProperty(style_.transparent, value);
  }
  HRESULT get_BkColor(OLE_COLOR* out) override { return this->GetProperty(style_.bkColor, out); }
  HRESULT put_BkColor(OLE_COLOR value) override {
    return this->PutProperty(style_.bkColor, value);
  }
  HRESULT get_Href(BSTR* out) override { return this->GetText(style_.href, out); }
  HRESULT put_Href(BSTR value) override { return this->PutText(style_.href, value); }

  int ApplyTrack(HDC, const RECT&, int zoom, int, int, int kind) override {
    style_.ApplyTrack(this->Tracker(), this->DrawnBox(), this->UnrotatedBox(), zoom, kind);
    return 0;
  }

  const PointTextStyle& Style() const { return style_; }

 protected:
  using ElementObject<Interface, Table, More...>::ElementObject;
  ~PointTextElement() override = default;

  // Draws the bytes in the style and records the tracker.
  void DrawCharacters(HDC hdc, const RECT& labelRect, int zoom, const char* bytes, int count,
                      std::optional<unsigned> codePage, bool restoreBkMode) {
    const PointTextStyle::Drawn d =
        style_.Draw(hdc, labelRect, zoom, bytes, count, codePage, restoreBkMode);
    this->SetAnchor(true, d.anchor.x, d.anchor.y);
    this->SetTrackerBoxes(d.rotated, d.unrotated, style_.orientation);
  }
  // SetDefaults shared by both: E_FAIL when detached; the style and CodePage from the settings.
  HRESULT SetStyleDefaults() {
    LabelHost* host = this->Owner();
    if (host == nullptr) return E_FAIL;
    const LabelSettings* settings = this->OwnerSettings();
    if (settings == nullptr) return E_FAIL;
    if (!style_.SetDefaults(*settings, *host)) return E_OUTOFMEMORY;
    this->SetCodePage(settings->textDefaults.codePage);
    return S_OK;
  }
  // Save shared by both: E_UNEXPECTED when detached.
  HRESULT SaveWith(IStream* stream, const OLECHAR* format, const VARIANT& group3) {
    LabelHost* host = this->Owner();
    if (host == nullptr) return E_UNEXPECTED;
    if (stream == nullptr) return E_POINTER;
    platform::com::Bstr name = EscapedElementName(host, this->Self());
    return style_.SaveLine(stream, format, this->OwnerLocale(), name.Get(), group3, this->Locked(),
                           this->Hidden(), this->CodePage());
  }

  PointTextStyle style_;
};

// The member table of IPDLabel.
extern const platform::com::MemberTable kPDLabelTable;

class PDLabel final : public PointTextElement<IPDLabel, kPDLabelTable> {
 public:
  // {7878ABF3-5E5C-4984-87C0-65C50BB721A5}
  static constexpr CLSID kClsid{0x7878ABF3, 0x5E5C, 0x4984,
                                {0x87, 0xC0, 0x65, 0xC5, 0x0B, 0xB7, 0x21, 0xA5}};
  static constexpr const OLECHAR* kLineFormat =
      u"LABEL:%s:%d,%d,%d,%d,%d,%d,%s,%d,%d,%d,%d,%d,%d:%s:%d,%d,%d,%s";

  PDLabel();
  ~PDLabel() override;

  HRESULT get_Text(BSTR* out) override { return GetText(text_, out); }
  HRESULT put_Text(BSTR value) override { return PutText(text_, value); }

  // IElementLink: the defaults of the text defaults and layout, text "Element " and the
  // number of elements in the list.
  HRESULT SetDefaults() override;
  // IElementPersist: the LABEL line.
  HRESULT Save(IStream* stream) override;
  HRESULT LoadElementLine(const ElementLine& line) override;

  // Draws the text converted with TextDefaults.CodePage; E_FAIL when detached.
  int Draw(HDC hdc, const RECT& labelRect, int zoom) override;

 private:
  platform::com::Bstr text_;
};

// Adds the text label to the element factory.
void RegisterTextLabelClass();

}  // namespace label_document
