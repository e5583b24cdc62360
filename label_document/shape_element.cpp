/*
 * Implements a label element that is a line, rectangle, ellipse or rounded rectangle. Its state
 * sits in props_, in unzoomed label units measured from the label's top left corner with y growing
 * downward. SetDefaults fills it from the owner's settings, Save and LoadElementLine carry it to
 * and from one SHAPE line, and Draw scales it and turns y round for the y-up device context. Draw
 * also sets the anchor and tracker boxes that ApplyTrack later turns back into position and size.
 */
#include "label_document/shape_element.h"

#include <iterator>

#include "label_document/base/ansi_string.h"
#include "label_document/base/command_tokens.h"
#include "label_document/base/format_locale.h"
#include "label_document/base/stream_records.h"
#include "label_document/base/variant_formatter.h"
#include "label_document/element_record.h"
#include "label_document/label_settings.h"
#include "platform/com/variant.h"
#include "platform/text/code_page.h"

namespace label_document {

namespace {

using platform::com::Bstr;
using platform::com::DispProperty;
using I = IPDSimpleShape;
namespace d = element_dispid;
namespace sd = shape_dispid;

// Each row ties a property name and dispatch id to its getter, setter and variant type;
// ElementMemberRows adds the shared element members.
constexpr auto kEntries = platform::com::MemberRows(
    DispProperty<&I::get_X, &I::put_X, VT_I4>(u"X", d::kX),
    DispProperty<&I::get_Y, &I::put_Y, VT_I4>(u"Y", d::kY),
    DispProperty<&I::get_Width, &I::put_Width, VT_I4>(u"Width", d::kWidth),
    DispProperty<&I::get_Height, &I::put_Height, VT_I4>(u"Height", d::kHeight),
    DispProperty<&I::get_Color, &I::put_Color, VT_UI4>(u"Color", d::kColor),
    DispProperty<&I::get_FillColor, &I::put_FillColor, VT_UI4>(u"FillColor", sd::kFillColor),
    DispProperty<&I::get_LineWidth, &I::put_LineWidth, VT_I4>(u"LineWidth", sd::kLineWidth),
    DispProperty<&I::get_LineStyle, &I::put_LineStyle, VT_I4>(u"LineStyle", sd::kLineStyle),
    DispProperty<&I::get_FillStyle, &I::put_FillStyle, VT_I4>(u"FillStyle", sd::kFillStyle),
    DispProperty<&I::get_Shape, &I::put_Shape, VT_I4>(u"Shape", sd::kShape),
    DispProperty<&I::get_Rounding, &I::put_Rounding, VT_I4>(u"Rounding", sd::kRounding),
    ElementMemberRows<I>());

// The data-bindable properties.
constexpr PropInfoRow kPropRows[] = {
    {u"X", VT_I4},        {u"Y", VT_I4},         {u"Width", VT_I4},     {u"Height", VT_I4},
    {u"Color", VT_I4},    {u"FillColor", VT_I4}, {u"Hidden", VT_BOOL},  {u"LineWidth", VT_I4},
    {u"LineStyle", VT_I4}, {u"FillStyle", VT_I4}, {u"Shape", VT_I4},    {u"Rounding", VT_I4},
};

constexpr CLSID kPages[] = {element_pages::kPosition, element_pages::kShape,
                            element_pages::kDataCon};

// The order must match the argument array in Save and, after the name, the reads in
// LoadElementLine.
constexpr const OLECHAR* kLineFormat = u"SHAPE:%s:%d,%d,%d,%d,%d,%d,%d,%d,%d,%d:%d,%d,%d,%s";

}  // namespace

const platform::com::MemberTable kPDSimpleShapeTable{IPDSimpleShape::kIid, kEntries};
// Runs the table's own check at compile time, so a row it objects to stops the build.
static_assert(platform::com::MemberTable(IPDSimpleShape::kIid, kEntries).Problem() == nullptr);

PDSimpleShape::PDSimpleShape()
    : ElementObject(kClsid, kElementSimpleShape, kTrackerFlags, kPropRows, kPages) {}

PDSimpleShape::~PDSimpleShape() = default;

void RegisterShapeClasses() {
  RegisterElementClass(kElementSimpleShape, &CreateElementObject<PDSimpleShape>);
}

HRESULT PDSimpleShape::SetDefaults() {
  LabelHost* host = Owner();
  if (host == nullptr) return E_FAIL;
  // An owner without settings is allowed: the constructed defaults then apply, among them a zoom
  // of 100.
  const LabelSettings* settings = OwnerSettings();
  const LabelSettings fallback{};
  const LabelSettings& s = settings ? *settings : fallback;
  Properties& p = props_;
  p.fillStyle = s.layout.backStyle;
  p.lineStyle = s.layout.borderStyle;
  p.lineWidth = s.layout.borderWidth;
  p.color = s.layout.foreColor;
  p.fillColor = s.layout.backColor;
  RECT band{};
  if (host->PlacementRect(&band)) {
    // Label-relative, y growing downward, at the current zoom.
    const int zoom = s.edit.zoom;
    p.x = MulDiv(band.left, 100, zoom);
    p.y = MulDiv(band.top, 100, zoom);
    p.width = MulDiv(band.right - band.left, 100, zoom);
    p.height = MulDiv(band.bottom - band.top, 100, zoom);
  } else {
    p.x = 0;
    p.y = 0;
    p.width = 2000;
    p.height = 3000;
  }
  p.shape = kLine;
  p.rounding = 100;
  SetCodePage(s.textDefaults.codePage);
  return S_OK;
}

HRESULT PDSimpleShape::Save(IStream* stream) {
  LabelHost* host = Owner();
  if (host == nullptr) return E_UNEXPECTED;
  Bstr name;
  // A failed name lookup does not stop the save; the element is written with an empty name.
  if (FAILED(host->GetElementName(Self(), name.Put()))) name = Bstr(u"");
  // Escaped as a copy, so that props_ keeps the plain text.
  Bstr href = props_.href;
  if (!EscapeField(name) || !EscapeField(href)) return E_OUTOFMEMORY;

  using platform::com::Variant;
  const Properties& p = props_;
  const Variant args[] = {
      Variant::Str(name.View()),
      Variant::I4(p.shape), Variant::I4(p.x), Variant::I4(p.y), Variant::I4(p.width),
      Variant::I4(p.height), Variant::I4(static_cast<LONG>(p.color)),
      Variant::I4(static_cast<LONG>(p.fillColor)), Variant::I4(p.lineWidth),
      Variant::I4(p.lineStyle), Variant::I4(p.fillStyle),
      Variant::I4(Locked() ? -1 : 0), Variant::I4(Hidden() ? -1 : 0), Variant::I4(CodePage()),
      Variant::Str(href.View()),
  };
  Bstr line;
  const int n = VariantFormatter::Format(kLineFormat, OwnerLocale(), args,
                                         static_cast<int>(std::size(args)), line.Put());
  // An empty result counts as a failure too, so no empty record reaches the stream.
  if (n <= 0) return E_FAIL;
  return WriteLengthPrefixedString(line.Get(), stream);
}

// Reading starts at the shape number, with the name already taken off the line. Fields that are
// missing keep the values the object holds, so a short line is not an error.
HRESULT PDSimpleShape::LoadElementLine(const ElementLine& line) {
  const OLECHAR* cursor = line.fields;

  Properties& p = props_;
  // Colours are stored as signed numbers, so they are read into a LONG and cast back.
  auto colour = [&](COLORREF& v, OLECHAR sep) {
    LONG n = static_cast<LONG>(v);
    if (NextIntToken(cursor, sep, n)) v = static_cast<COLORREF>(n);
  };
  NextIntToken(cursor, u',', p.shape);
  NextIntToken(cursor, u',', p.x);
  NextIntToken(cursor, u',', p.y);
  NextIntToken(cursor, u',', p.width);
  NextIntToken(cursor, u',', p.height);
  colour(p.color, u',');
  colour(p.fillColor, u',');
  NextIntToken(cursor, u',', p.lineWidth);
  NextIntToken(cursor, u',', p.lineStyle);
  NextIntToken(cursor, u':', p.fillStyle);

  // Starting from the current values lets the setters below run unconditionally: a missing field
  // writes back what was there.
  SHORT locked = Locked();
  SHORT hidden = Hidden();
  LONG codePage = CodePage();
  NextShortToken(cursor, u',', locked);
  NextShortToken(cursor, u',', hidden);
  NextIntToken(cursor, u',', codePage);
  SetLocked(locked);
  SetHidden(hidden);
  SetCodePage(codePage);
  // Separator 0 takes the rest of the line, as Href is the last field.
  if (NextToken(cursor, 0, p.href)) UnescapeField(p.href);
  return S_OK;
}

int PDSimpleShape::Draw(HDC hdc, const RECT& labelRect, int zoom) {
  const Properties& p = props_;
  const LONG dx = MulDiv(p.x, zoom, 100);
  const LONG dy = MulDiv(p.y, zoom, 100);
  const LONG dw = MulDiv(p.width, zoom, 100);
  const LONG dh = MulDiv(p.height, zoom, 100);
  // With the label's corner at (0, 0), zoom 50 and a shape at x 500, y 1000, sized 2000 by 500,
  // left is 250, top -500, right 1250 and bottom -750.
  const LONG left = labelRect.left + dx;
  const LONG top = labelRect.top - dy;
  const LONG right = left + dw;
  const LONG bottom = top - dh;

  // A line width of 0 stays 0 at every zoom, and GDI draws such a pen one pixel wide.
  HPEN pen = CreatePen(p.lineStyle, MulDiv(p.lineWidth, zoom, 100), p.color);
  // A fill style that names no hatch fills nothing.
  HBRUSH brush = p.fillStyle < 0 ? CreateSolidBrush(p.fillColor)
                                 : CreateHatchBrush(p.fillStyle, p.fillColor);
  HGDIOBJ oldPen = SelectObject(hdc, pen);
  // When no brush could be made, the stock null brush leaves the inside unpainted. It belongs to
  // the system, so only the created brush is deleted at the end.
  HGDIOBJ oldBrush = SelectObject(hdc, brush ? static_cast<HGDIOBJ>(brush)
                                             : GetStockObject(NULL_BRUSH));
  switch (p.shape) {
    case kRectangle: Rectangle(hdc, left, top, right, bottom); break;
    case kEllipse: Ellipse(hdc, left, top, right, bottom); break;
    case kRoundRectangle: {
      // RoundRect takes the full width and height of the corner ellipse, so a rounding of 100 at
      // zoom 100 gives a corner radius of 50.
      const int corner = MulDiv(p.rounding, zoom, 100);
      RoundRect(hdc, left, top, right, bottom, corner, corner);
      break;
    }
    // Lines, and shape numbers with no case above, run from the top left to the bottom right
    // corner. A line that rises to the right needs a negative width or height.
    default:
      MoveToEx(hdc, left, top, nullptr);
      LineTo(hdc, right, bottom);
      break;
  }

  // Relative to the label's corner, so labelRect is not added, but zoomed and with y upward. The
  // shape traced above gives {250, -500, 1250, -750}.
  const RECT frame{dx, -dy, dx + dw, -dy - dh};
  SetAnchor(true, dx, -dy);
  SetTrackerBoxes(frame, frame, 0);

  // The old objects go back first, because GDI must not be asked to delete a pen or brush that is
  // still selected. A null old object means the selection failed and nothing was replaced.
  if (oldPen) SelectObject(hdc, oldPen);
  if (oldBrush) SelectObject(hdc, oldBrush);
  DeleteObject(pen);
  if (brush) DeleteObject(brush);
  return S_OK;
}

// The zoom goes along because the tracker boxes set by Draw are in zoomed units while these fields
// are not.
int PDSimpleShape::ApplyTrack(HDC, const RECT&, int zoom, int, int, int kind) {
  ApplyTrackerTo(zoom, kind, props_.x, props_.y, props_.width, props_.height);
  return 0;
}

}  // namespace label_document
