#pragma once
// PDBarCode: the barcode element. A value encoded in one of the symbologies of the barcode
// encoders (or given directly as a module pattern) is drawn as bars hanging down from the
// element origin in one of four orientations, with an optional human-readable text under the
// bars. Element type 6, keyword "BARCODE".
#include "label_document/barcode/barcode_pattern.h"
#include "label_document/base/ansi_string.h"
#include "label_document/element_object.h"
#include "platform/com/bstr.h"

namespace label_document {

// Dispids of the barcode's own members (the others take the shared ones).
namespace barcode_dispid {
inline constexpr DISPID kHeightLong = 1;
inline constexpr DISPID kWide = 2;
inline constexpr DISPID kNarrow = 3;
inline constexpr DISPID kCode = 4;
inline constexpr DISPID kHumanReadable = 5;
inline constexpr DISPID kTextSpacing = 6;
inline constexpr DISPID kStartCharacter = 7;
inline constexpr DISPID kStopCharacter = 8;
inline constexpr DISPID kAppendChecksumToText = 9;
inline constexpr DISPID kDeviceMode = 10;
inline constexpr DISPID kAlternateValue = 11;
inline constexpr DISPID kAddCheckSum = 12;
inline constexpr DISPID kShowAlternate = 13;
inline constexpr DISPID kSupplementDistance = 14;
}  // namespace barcode_dispid

// The barcode's dual interface; the common element members come from IPDElement.
struct IPDBarCode : IPDElement {
  // {94BB41E6-F9B0-4BC5-987C-965C04982D13}
  static constexpr IID kIid{0x94BB41E6, 0xF9B0, 0x4BC5,
                            {0x98, 0x7C, 0x96, 0x5C, 0x04, 0x98, 0x2D, 0x13}};
  using Base = IDispatch;

  virtual HRESULT get_X(LONG* out) = 0;
  virtual HRESULT put_X(LONG value) = 0;
  virtual HRESULT get_Y(LONG* out) = 0;
  virtual HRESULT put_Y(LONG value) = 0;
  virtual HRESULT get_Height(LONG* out) = 0;
  virtual HRESULT put_Height(LONG value) = 0;
  virtual HRESULT get_HeightLong(LONG* out) = 0;
  virtual HRESULT put_HeightLong(LONG value) = 0;
  virtual HRESULT get_Wide(LONG* out) = 0;
  virtual HRESULT put_Wide(LONG value) = 0;
  virtual HRESULT get_Narrow(LONG* out) = 0;
  virtual HRESULT put_Narrow(LONG value) = 0;
  virtual HRESULT get_Code(LONG* out) = 0;
  virtual HRESULT put_Code(LONG value) = 0;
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
  virtual HRESULT get_Charset(LONG* out) = 0;
  virtual HRESULT put_Charset(LONG value) = 0;
  virtual HRESULT get_HumanReadable(LONG* out) = 0;
  virtual HRESULT put_HumanReadable(LONG value) = 0;
  virtual HRESULT get_TextSpacing(LONG* out) = 0;
  virtual HRESULT put_TextSpacing(LONG value) = 0;
  virtual HRESULT get_StartCharacter(BSTR* out) = 0;
  virtual HRESULT put_StartCharacter(BSTR value) = 0;
  virtual HRESULT get_StopCharacter(BSTR* out) = 0;
  virtual HRESULT put_StopCharacter(BSTR value) = 0;
  virtual HRESULT get_AppendChecksumToText(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_AppendChecksumToText(VARIANT_BOOL value) = 0;
  virtual HRESULT get_DeviceMode(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_DeviceMode(VARIANT_BOOL value) = 0;
  virtual HRESULT get_AlternateValue(BSTR* out) = 0;
  virtual HRESULT put_AlternateValue(BSTR value) = 0;
  virtual HRESULT get_Orientation(LONG* out) = 0;
  virtual HRESULT put_Orientation(LONG value) = 0;
  virtual HRESULT get_Color(OLE_COLOR* out) = 0;
  virtual HRESULT put_Color(OLE_COLOR value) = 0;
  virtual HRESULT get_AddCheckSum(LONG* out) = 0;
  virtual HRESULT put_AddCheckSum(LONG value) = 0;
  virtual HRESULT get_ShowAlternate(VARIANT_BOOL* out) = 0;
  virtual HRESULT put_ShowAlternate(VARIANT_BOOL value) = 0;
  virtual HRESULT get_SupplementDistance(LONG* out) = 0;
  virtual HRESULT put_SupplementDistance(LONG value) = 0;
  virtual HRESULT get_Value(BSTR* out) = 0;
  virtual HRESULT put_Value(BSTR value) = 0;
  virtual HRESULT get_Href(BSTR* out) = 0;
  virtual HRESULT put_Href(BSTR value) = 0;

 protected:
  ~IPDBarCode() = default;
};

extern const platform::com::MemberTable kPDBarCodeTable;

class PDBarCode final : public ElementObject<IPDBarCode, kPDBarCodeTable> {
 public:
  // {94EA2FE6-1910-4A8F-94B0-0A81B4FFE127}
  static constexpr CLSID kClsid{0x94EA2FE6, 0x1910, 0x4A8F,
                                {0x94, 0xB0, 0x0A, 0x81, 0xB4, 0xFF, 0xE1, 0x27}};
  // Tracker flags: movable with vertical handles (and the bits 1 and 32).
  static constexpr int kTrackerFlags = 43;
  // Values longer than this many bytes draw only the placeholder.
  static constexpr int kMaxValueBytes = 256;
  // Size rules, kept by the puts (E_INVALIDARG, the old value stays) and by Load (the old
  // value stays): bar widths are not negative and bar heights are positive.
  static bool IsValidBarWidth(LONG width) { return width >= 1; }
  static bool IsValidBarHeight(LONG height) { return height > 0; }

  // The element's own fields.
  struct Properties {
    SHORT deviceMode = 0;
    SHORT underline = 0;
    SHORT itallic = 0;
    SHORT bold = 0;
    COLORREF color = 0;
    LONG x = 0;
    LONG y = 0;
    LONG height = 0;
    LONG heightLong = 0;
    LONG wide = 0;
    LONG narrow = 0;
    LONG code = 0;
    LONG fontSize = 0;
    LONG charset = 0;
    LONG humanReadable = 0;
    LONG textSpacing = 0;
    LONG orientation = 0;
    platform::com::Bstr value;
    platform::com::Bstr fontFace;
    platform::com::Bstr alternateValue;
    platform::com::Bstr startCharacter;
    platform::com::Bstr stopCharacter;
    LONG addCheckSum = 0;
    SHORT showAlternate = 0;
    LONG supplementDistance = 0;
    SHORT appendChecksumToText = 0;
    platform::com::Bstr href;
  };

  PDBarCode();

  const Properties& Props() const { return props_; }

  HRESULT get_X(LONG* out) override { return GetProperty(props_.x, out); }
  HRESULT put_X(LONG v) override { return PutProperty(props_.x, v); }
  HRESULT get_Y(LONG* out) override { return GetProperty(props_.y, out); }
  HRESULT put_Y(LONG v) override { return PutProperty(props_.y, v); }
  HRESULT get_Height(LONG* out) override { return GetProperty(props_.height, out); }
  HRESULT put_Height(LONG v) override { return PutBarHeight(props_.height, v); }
  HRESULT get_HeightLong(LONG* out) override { return GetProperty(props_.heightLong, out); }
  HRESULT put_HeightLong(LONG v) override { return PutBarHeight(props_.heightLong, v); }
  HRESULT get_Wide(LONG* out) override { return GetProperty(props_.wide, out); }
  HRESULT put_Wide(LONG v) override { return PutBarWidth(props_.wide, v); }
  HRESULT get_Narrow(LONG* out) override { return GetProperty(props_.narrow, out); }
  HRESULT put_Narrow(LONG v) override { return PutBarWidth(props_.narrow, v); }
  HRESULT get_Code(LONG* out) override { return GetProperty(props_.code, out); }
  HRESULT put_Code(LONG v) override { return PutProperty(props_.code, v); }
  HRESULT get_FontFace(BSTR* out) override { return GetText(props_.fontFace, out); }
  HRESULT put_FontFace(BSTR v) override { return PutText(props_.fontFace, v); }
  HRESULT get_FontSize(LONG* out) override { return GetProperty(props_.fontSize, out); }
  HRESULT put_FontSize(LONG v) override { return PutProperty(props_.fontSize, v); }
  HRESULT get_Bold(VARIANT_BOOL* out) override { return GetFlag(props_.bold, out); }
  HRESULT put_Bold(VARIANT_BOOL v) override { return PutProperty(props_.bold, v); }
  HRESULT get_Itallic(VARIANT_BOOL* out) override { return GetFlag(props_.itallic, out); }
  HRESULT put_Itallic(VARIANT_BOOL v) override { return PutProperty(props_.itallic, v); }
  HRESULT get_Underline(VARIANT_BOOL* out) override { return GetFlag(props_.underline, out); }
  HRESULT put_Underline(VARIANT_BOOL v) override { return PutProperty(props_.underline, v); }
  HRESULT get_Charset(LONG* out) override { return GetProperty(props_.charset, out); }
  HRESULT put_Charset(LONG v) override { return PutProperty(props_.charset, v); }
  HRESULT get_HumanReadable(LONG* out) override { return GetProperty(props_.humanReadable, out); }
  HRESULT put_HumanReadable(LONG v) override { return PutProperty(props_.humanReadable, v); }
  HRESULT get_TextSpacing(LONG* out) override { return GetProperty(props_.textSpacing, out); }
  HRESULT put_TextSpacing(LONG v) override { return PutProperty(props_.textSpacing, v); }
  HRESULT get_StartCharacter(BSTR* out) override { return GetText(props_.startCharacter, out); }
  HRESULT put_StartCharacter(BSTR v) override { return PutText(props_.startCharacter, v); }
  HRESULT get_StopCharacter(BSTR* out) override { return GetText(props_.stopCharacter, out); }
  HRESULT put_StopCharacter(BSTR v) override { return PutText(props_.stopCharacter, v); }
  HRESULT get_AppendChecksumToText(VARIANT_BOOL* out) override {
    return GetFlag(props_.appendChecksumToText, out);
  }
  HRESULT put_AppendChecksumToText(VARIANT_BOOL v) override {
    return PutProperty(props_.appendChecksumToText, v);
  }
  HRESULT get_DeviceMode(VARIANT_BOOL* out) override { return GetFlag(props_.deviceMode, out); }
  HRESULT put_DeviceMode(VARIANT_BOOL v) override { return PutProperty(props_.deviceMode, v); }
  HRESULT get_AlternateValue(BSTR* out) override { return GetText(props_.alternateValue, out); }
  HRESULT put_AlternateValue(BSTR v) override { return PutText(props_.alternateValue, v); }
  HRESULT get_Orientation(LONG* out) override { return GetProperty(props_.orientation, out); }
  HRESULT put_Orientation(LONG v) override { return PutProperty(props_.orientation, v); }
  HRESULT get_Color(OLE_COLOR* out) override { return GetProperty(props_.color, out); }
  HRESULT put_Color(OLE_COLOR v) override { return PutProperty(props_.color, v); }
  HRESULT get_AddCheckSum(LONG* out) override { return GetProperty(props_.addCheckSum, out); }
  HRESULT put_AddCheckSum(LONG v) override { return PutProperty(props_.addCheckSum, v); }
  HRESULT get_ShowAlternate(VARIANT_BOOL* out) override { return GetFlag(props_.showAlternate, out); }
  HRESULT put_ShowAlternate(VARIANT_BOOL v) override { return PutProperty(props_.showAlternate, v); }
  HRESULT get_SupplementDistance(LONG* out) override {
    return GetProperty(props_.supplementDistance, out);
  }
  HRESULT put_SupplementDistance(LONG v) override {
    return PutProperty(props_.supplementDistance, v);
  }
  HRESULT get_Value(BSTR* out) override { return GetText(props_.value, out); }
  HRESULT put_Value(BSTR v) override { return PutText(props_.value, v); }
  HRESULT get_Href(BSTR* out) override { return GetText(props_.href, out); }
  HRESULT put_Href(BSTR v) override { return PutText(props_.href, v); }

  // IElementLink: E_FAIL when detached.
  HRESULT SetDefaults() override;
  // IElementPersist: the BARCODE line.
  HRESULT Save(IStream* stream) override;
  HRESULT LoadElementLine(const ElementLine& line) override;

  // E_FAIL (nothing drawn) when detached; otherwise S_OK.
  int Draw(HDC hdc, const RECT& labelRect, int zoom) override;
  int ApplyTrack(HDC hdc, const RECT& labelRect, int zoom, int x, int y, int kind) override;

 private:
  ~PDBarCode() override;
  // The module pattern of value under Code (the value itself outside 1 to 18); null when the
  // symbology refuses the value or the value is too long. owned holds an encoder's pattern;
  // text receives the human-readable text as the encoder leaves it.
  const char* PatternOf(const AnsiString& value, AnsiString& text, BarcodePattern& owned) const;
  // Whether the symbol of the current value with these module widths fits on the label along
  // its bars (Layout.Width, or Layout.Height at 90 and 270 degrees); when the value makes no
  // symbol, whether module alone does.
  bool SymbolFits(LONG narrow, LONG wide, LONG module) const;
  // Puts of the module widths (which must also let the symbol fit) and of the bar heights.
  HRESULT PutBarWidth(LONG& field, LONG value);
  HRESULT PutBarHeight(LONG& field, LONG value);
  // Draws the bars and returns their width in logical units; 0 when nothing was drawn.
  // text receives the human-readable text as the encoder leaves it.
  int DrawBars(HDC hdc, const RECT& labelRect, int zoom, const AnsiString& value,
               AnsiString& text);
  void DrawHumanReadable(HDC hdc, const RECT& labelRect, int zoom, int width,
                         const AnsiString& text, unsigned codePage);

  Properties props_;
};

// Makes PDBarCode the class the element factory creates for type 6.
void RegisterBarcodeClasses();

}  // namespace label_document
