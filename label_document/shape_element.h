#pragma once
// PDSimpleShape: the shape element. A line, rectangle, ellipse or rounded rectangle given by an
// origin, a width and a height, drawn with a pen and, for closed shapes, a solid or hatched
// brush. Element type 3, keyword "SHAPE".
#include "label_document/element_object.h"
#include "platform/com/bstr.h"
#include "platform/dispatch/connection_point.h"

namespace label_document {

// Dispids of the shape's own members (the position, size and colour take the shared ones).
namespace shape_dispid {
inline constexpr DISPID kShape = 1;
inline constexpr DISPID kRounding = 2;
inline constexpr DISPID kFillColor = 117;
inline constexpr DISPID kFillStyle = 124;
inline constexpr DISPID kLineWidth = 125;
inline constexpr DISPID kLineStyle = 126;
}  // namespace shape_dispid

// The shape's dual interface; the common element members come from IPDElement (the shape
// publishes no Index).
struct IPDSimpleShape : IPDElement {
  // {036A5683-CD65-4C85-9910-8CC6DD956B5C}
  static constexpr IID kIid{0x036A5683, 0xCD65, 0x4C85,
                            {0x99, 0x10, 0x8C, 0xC6, 0xDD, 0x95, 0x6B, 0x5C}};
  using Base = IDispatch;

  virtual HRESULT get_X(LONG* out) = 0;
  virtual HRESULT put_X(LONG value) = 0;
  virtual HRESULT get_Y(LONG* out) = 0;
  virtual HRESULT put_Y(LONG value) = 0;
  virtual HRESULT get_Width(LONG* out) = 0;
  virtual HRESULT put_Width(LONG value) = 0;
  virtual HRESULT get_Height(LONG* out) = 0;
  virtual HRESULT put_Height(LONG value) = 0;
  virtual HRESULT get_Color(OLE_COLOR* out) = 0;
  virtual HRESULT put_Color(OLE_COLOR value) = 0;
  virtual HRESULT get_FillColor(OLE_COLOR* out) = 0;
  virtual HRESULT put_FillColor(OLE_COLOR value) = 0;
  virtual HRESULT get_LineWidth(LONG* out) = 0;
  virtual HRESULT put_LineWidth(LONG value) = 0;
  virtual HRESULT get_LineStyle(LONG* out) = 0;
  virtual HRESULT put_LineStyle(LONG value) = 0;
  virtual HRESULT get_FillStyle(LONG* out) = 0;
  virtual HRESULT put_FillStyle(LONG value) = 0;
  virtual HRESULT get_Shape(LONG* out) = 0;
  virtual HRESULT put_Shape(LONG value) = 0;
  virtual HRESULT get_Rounding(LONG* out) = 0;
  virtual HRESULT put_Rounding(LONG value) = 0;
  virtual HRESULT get_Href(BSTR* out) = 0;
  virtual HRESULT put_Href(BSTR value) = 0;

 protected:
  ~IPDSimpleShape() = default;
};

extern const platform::com::MemberTable kPDSimpleShapeTable;

class PDSimpleShape final
    : public ElementObject<IPDSimpleShape, kPDSimpleShapeTable,
                           platform::com::ConnectionPointContainerImpl> {
 public:
  // {FC700F7F-C8AC-4979-B26C-63852613B165}
  static constexpr CLSID kClsid{0xFC700F7F, 0xC8AC, 0x4979,
                                {0xB2, 0x6C, 0x63, 0x85, 0x26, 0x13, 0xB1, 0x65}};
  // Tracker flags: movable with horizontal and vertical handles (and bit 1).
  static constexpr int kTrackerFlags = 15;

  // Shape values; any value but 1 to 3 draws a line.
  static constexpr LONG kLine = 0;
  static constexpr LONG kRectangle = 1;
  static constexpr LONG kEllipse = 2;
  static constexpr LONG kRoundRectangle = 3;
  // FillStyle: below 0 a solid fill, otherwise a hatch style.
  static constexpr LONG kSolidFill = -1;

  struct Properties {
    LONG fillStyle = 0;
    LONG lineStyle = 0;
    LONG lineWidth = 0;
    LONG height = 0;
    LONG width = 0;
    LONG x = 0;
    LONG y = 0;
    COLORREF color = 0;
    COLORREF fillColor = 0;
    LONG shape = 0;
    LONG rounding = 0;
    platform::com::Bstr href;
  };

  PDSimpleShape();

  const Properties& Props() const { return props_; }

  HRESULT get_X(LONG* out) override { return GetProperty(props_.x, out); }
  HRESULT put_X(LONG v) override { return PutProperty(props_.x, v); }
  HRESULT get_Y(LONG* out) override { return GetProperty(props_.y, out); }
  HRESULT put_Y(LONG v) override { return PutProperty(props_.y, v); }
  HRESULT get_Width(LONG* out) override { return GetProperty(props_.width, out); }
  HRESULT put_Width(LONG v) override { return PutProperty(props_.width, v); }
  HRESULT get_Height(LONG* out) override { return GetProperty(props_.height, out); }
  HRESULT put_Height(LONG v) override { return PutProperty(props_.height, v); }
  HRESULT get_Color(OLE_COLOR* out) override { return GetProperty(props_.color, out); }
  HRESULT put_Color(OLE_COLOR v) override { return PutProperty(props_.color, v); }
  HRESULT get_FillColor(OLE_COLOR* out) override { return GetProperty(props_.fillColor, out); }
  HRESULT put_FillColor(OLE_COLOR v) override { return PutProperty(props_.fillColor, v); }
  HRESULT get_LineWidth(LONG* out) override { return GetProperty(props_.lineWidth, out); }
  HRESULT put_LineWidth(LONG v) override { return PutProperty(props_.lineWidth, v); }
  HRESULT get_LineStyle(LONG* out) override { return GetProperty(props_.lineStyle, out); }
  HRESULT put_LineStyle(LONG v) override { return PutProperty(props_.lineStyle, v); }
  HRESULT get_FillStyle(LONG* out) override { return GetProperty(props_.fillStyle, out); }
  HRESULT put_FillStyle(LONG v) override { return PutProperty(props_.fillStyle, v); }
  HRESULT get_Shape(LONG* out) override { return GetProperty(props_.shape, out); }
  HRESULT put_Shape(LONG v) override { return PutProperty(props_.shape, v); }
  HRESULT get_Rounding(LONG* out) override { return GetProperty(props_.rounding, out); }
  HRESULT put_Rounding(LONG v) override { return PutProperty(props_.rounding, v); }
  HRESULT get_Href(BSTR* out) override { return GetText(props_.href, out); }
  HRESULT put_Href(BSTR v) override { return PutText(props_.href, v); }

  // IElementLink: E_FAIL when detached.
  HRESULT SetDefaults() override;
  // IElementPersist: the SHAPE line (Rounding is not part of it).
  HRESULT Save(IStream* stream) override;
  HRESULT LoadElementLine(const ElementLine& line) override;

  // Draws whether or not the element is attached; S_OK.
  int Draw(HDC hdc, const RECT& labelRect, int zoom) override;
  int ApplyTrack(HDC hdc, const RECT& labelRect, int zoom, int x, int y, int kind) override;

 private:
  ~PDSimpleShape() override;

  Properties props_;
};

// Makes PDSimpleShape the class the element factory creates for type 3.
void RegisterShapeClasses();

}  // namespace label_document
