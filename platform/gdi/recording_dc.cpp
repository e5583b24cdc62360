/*
 * Each paint hook appends a Primitive to a list through Record, which copies the drawing state at
 * that moment, and the hook then fills in its own geometry or text in logical units. When a raster
 * was requested, the shape hooks also convert the coordinates to device pixels and draw there with
 * the current raster operation and clip. Text is measured by simple arithmetic on the font height,
 * so no font system is involved. Print job hooks log a primitive too, which keeps pages and
 * drawing in one sequence.
 */
#include "platform/gdi/recording_dc.h"

#include <algorithm>
#include <cstdlib>

namespace platform::gdi {
namespace {

// Fields not set here keep the defaults of DeviceCaps. A raster made through the dpi constructor
// therefore takes its size from the default horzRes and vertRes.
DeviceCaps CapsFor(int dpi, int technology) {
  DeviceCaps caps;
  caps.technology = technology;
  caps.logPixelsX = dpi;
  caps.logPixelsY = dpi;
  return caps;
}

}  // namespace

RecordingDC::RecordingDC(const DeviceCaps& caps, bool withRaster) : DeviceContext(caps) {
  // Without a raster the pointer stays null, and the shape hooks test it before they convert
  // coordinates.
  if (withRaster) raster_ = std::make_unique<PixelRaster>(Caps().horzRes, Caps().vertRes);
}

RecordingDC::RecordingDC(int dpi, int technology, bool withRaster)
    : RecordingDC(CapsFor(dpi, technology), withRaster) {}

// The returned reference points into primitives_, so it holds only until the next Record or
// ClearPrimitives. A hook must finish filling its primitive before it records another.
Primitive& RecordingDC::Record(PrimitiveKind kind) {
  const DcState& s = State();
  Primitive p;
  p.kind = kind;
  p.state = RecordedState{CurrentPen(), CurrentBrush(), CurrentFont(), s.textColor, s.bkColor,
                          s.bkMode,     s.rop2,         s.textAlign,   s.mapMode,   s.clip};
  primitives_.push_back(std::move(p));
  return primitives_.back();
}

// Mapping can flip an axis: where logical y runs upwards, the top edge gets the larger device y.
// Taking the minimum and maximum of both corners keeps left <= right and top <= bottom.
RECT RecordingDC::ToDeviceRect(const RECT& r) const {
  const POINT a = ToDevice(POINT{r.left, r.top});
  const POINT b = ToDevice(POINT{r.right, r.bottom});
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Only the colour reaches the raster, so pen width and dash style show in the logged state but not
// in the pixels.
std::optional<COLORREF> RecordingDC::OutlineColour() const {
  const LOGPEN pen = CurrentPen();
  if (pen.lopnStyle == PS_NULL) return std::nullopt;
  return pen.lopnColor;
}

// A hatched brush gives its plain lbColor, so the raster fills it solid.
std::optional<COLORREF> RecordingDC::FillColour(const LOGBRUSH& brush) const {
  if (brush.lbStyle == BS_NULL) return std::nullopt;
  return brush.lbColor;
}

void RecordingDC::PaintPolyline(const POINT* points, int count) {
  Primitive& p = Record(PrimitiveKind::kPolyline);
  p.points.assign(points, points + count);
  if (raster_) {
    std::vector<POINT> device;
    for (const POINT& pt : p.points) device.push_back(ToDevice(pt));
    raster_->Lines(device, false, OutlineColour(), std::nullopt, State().rop2, State().clip);
  }
}

void RecordingDC::PaintPolygon(const POINT* points, int count) {
  Primitive& p = Record(PrimitiveKind::kPolygon);
  p.points.assign(points, points + count);
  if (raster_) {
    std::vector<POINT> device;
    for (const POINT& pt : p.points) device.push_back(ToDevice(pt));
    raster_->Lines(device, true, OutlineColour(), FillColour(CurrentBrush()), State().rop2,
                   State().clip);
  }
}

void RecordingDC::PaintPolyPolygon(const POINT* points, const int* counts, int polygons) {
  Primitive& p = Record(PrimitiveKind::kPolyPolygon);
  p.counts.assign(counts, counts + polygons);
  std::size_t total = 0;
  for (int c : p.counts) total += static_cast<std::size_t>(c);
  p.points.assign(points, points + total);
  if (!raster_) return;
  // The polygons do not overlap where the callers use them; each is rasterised on its own.
  const POINT* at = points;
  // The points lie in one flat array. With counts {4, 3} the total is 7 and the second polygon
  // starts at points + 4.
  for (int c : p.counts) {
    std::vector<POINT> device;
    for (int i = 0; i < c; ++i) device.push_back(ToDevice(at[i]));
    raster_->Lines(device, true, OutlineColour(), FillColour(CurrentBrush()), State().rop2,
                   State().clip);
    at += c;
  }
}

void RecordingDC::PaintRectangle(const RECT& rect) {
  Record(PrimitiveKind::kRectangle).rect = rect;
  if (raster_)
    raster_->Rectangle(ToDeviceRect(rect), OutlineColour(), FillColour(CurrentBrush()),
                       State().rop2, State().clip);
}

void RecordingDC::PaintEllipse(const RECT& rect) {
  Record(PrimitiveKind::kEllipse).rect = rect;
  if (raster_)
    raster_->Ellipse(ToDeviceRect(rect), OutlineColour(), FillColour(CurrentBrush()), State().rop2,
                     State().clip);
}

void RecordingDC::PaintRoundRect(const RECT& rect, int width, int height) {
  Primitive& p = Record(PrimitiveKind::kRoundRect);
  p.rect = rect;
  p.corner = SIZE{width, height};
  // The raster draws the corners square.
  if (raster_)
    raster_->Rectangle(ToDeviceRect(rect), OutlineColour(), FillColour(CurrentBrush()),
                       State().rop2, State().clip);
}

void RecordingDC::PaintFillRect(const RECT& rect, HBRUSH brush) {
  Primitive& p = Record(PrimitiveKind::kFillRect);
  p.rect = rect;
  // Record stored the selected brush, but FillRect paints with the one it is given, so the logged
  // state is corrected here.
  p.state.brush = brush->Info();
  // FillRect copies the brush whatever the raster operation.
  if (raster_)
    raster_->Rectangle(ToDeviceRect(rect), std::nullopt, FillColour(brush->Info()), R2_COPYPEN,
                       State().clip);
}

void RecordingDC::PaintText(POINT origin, std::u16string_view text) {
  Primitive& p = Record(PrimitiveKind::kText);
  p.points.push_back(origin);
  p.text = std::u16string(text);
}

// A DrawText call is logged as one primitive with its laid-out lines, and this hook adds no kText
// entries for them.
void RecordingDC::PaintTextBlock(const TextBlock& block) {
  Primitive& p = Record(PrimitiveKind::kDrawText);
  p.rect = block.rect;
  p.text = block.text;
  p.format = block.format;
  p.lines = block.lines;
}

int RecordingDC::FontHeight() const {
  const int h = std::abs(CurrentFont().lfHeight);
  return h == 0 ? 12 : h;
}

// A height of 12 gives units 6 wide, so three units measure 18 x 12. Empty text has width 0 but
// keeps the full height.
SIZE RecordingDC::MeasureText(std::u16string_view text) {
  const int h = FontHeight();
  return SIZE{static_cast<LONG>(text.size()) * ((h + 1) / 2), h};
}

TEXTMETRICW RecordingDC::MeasureFont() {
  const LOGFONTW font = CurrentFont();
  const int h = FontHeight();
  TEXTMETRICW tm{};
  tm.tmHeight = h;
  // Subtracting the rounded descent keeps ascent plus descent equal to the height: 12 splits into
  // 10 and 2.
  tm.tmAscent = h - h / 5;
  tm.tmDescent = h / 5;
  tm.tmAveCharWidth = (h + 1) / 2;
  tm.tmMaxCharWidth = (h + 1) / 2;
  tm.tmWeight = font.lfWeight == 0 ? FW_NORMAL : font.lfWeight;
  tm.tmDigitizedAspectX = Caps().logPixelsX;
  tm.tmDigitizedAspectY = Caps().logPixelsY;
  tm.tmFirstChar = u' ';
  tm.tmLastChar = u'\xFFFD';
  tm.tmDefaultChar = u'?';
  tm.tmBreakChar = u' ';
  tm.tmItalic = font.lfItalic;
  tm.tmUnderlined = font.lfUnderline;
  tm.tmStruckOut = font.lfStrikeOut;
  tm.tmCharSet = font.lfCharSet;
  return tm;
}

// Job numbers start at 1 and rise with each document, so the result is never the 0 that could be
// read as failure.
int RecordingDC::BeginDocument(std::u16string_view name) {
  Record(PrimitiveKind::kStartDoc).text = std::u16string(name);
  return ++jobs_;
}

bool RecordingDC::BeginPage() {
  Record(PrimitiveKind::kStartPage);
  return true;
}

bool RecordingDC::FinishPage() {
  Record(PrimitiveKind::kEndPage);
  return true;
}

bool RecordingDC::FinishDocument() {
  Record(PrimitiveKind::kEndDoc);
  return true;
}

void RecordingDC::CancelDocument() { Record(PrimitiveKind::kAbortDoc); }

}  // namespace platform::gdi
