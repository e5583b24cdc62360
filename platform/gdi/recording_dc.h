#pragma once
// RecordingDC: a device context for tests that logs every primitive in logical units together
// with the drawing state it was drawn in. It behaves as a real device context in everything
// else (mapping, selected objects, saved states, clip rectangle, print jobs). On request it also
// keeps a PixelRaster of its device surface, so inverting drawing can be checked to cancel.
//
// Text metrics are fixed: a font of lfHeight h (logical units; 0 counts as 12) has cells |h|
// high and every UTF-16 unit is (|h| + 1) / 2 wide. Text is logged but not rasterised.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gdi/device_context.h"
#include "platform/gdi/pixel_raster.h"

namespace platform::gdi {

enum class PrimitiveKind {
  kPolyline,  // LineTo (two points: from, to) and Polyline
  kPolygon,
  kPolyPolygon,  // points of every polygon, counts how many each
  kRectangle,
  kEllipse,
  kRoundRect,
  kFillRect,
  kText,      // TextOut
  kDrawText,  // DrawText, with its laid-out lines
  kBits,      // StretchBits: the rectangle, the picture's size and pixels (not rasterised)
  kStartDoc,
  kStartPage,
  kEndPage,
  kEndDoc,
  kAbortDoc,
};

// The drawing state of a primitive, objects given by their descriptions.
struct RecordedState {
  LOGPEN pen;
  LOGBRUSH brush;  // for FillRect: the brush it was given
  LOGFONTW font;
  COLORREF textColor;
  COLORREF bkColor;
  int bkMode;
  int rop2;
  UINT textAlign;
  int mapMode;
  std::optional<RECT> clip;  // device units
};

struct Primitive {
  PrimitiveKind kind;
  RECT rect{};                 // rectangle, ellipse, round rect, fill rect, DrawText rectangle
  SIZE corner{};               // round rect corner ellipse
  std::vector<POINT> points;   // polyline, polygon; the reference point of a text
  std::vector<int> counts;     // poly-polygon: points of each polygon
  std::u16string text;         // text, DrawText text (prefixes processed), document name
  UINT format = 0;             // DrawText format
  std::vector<TextLine> lines;  // DrawText lines
  SIZE bitsSize{};                     // StretchBits picture size
  std::vector<std::uint32_t> bits;     // StretchBits pixels (0xAARRGGBB, top row first)
  RecordedState state{};
};

class RecordingDC final : public DeviceContext {
 public:
  // A device of that resolution and technology; withRaster keeps a white raster of
  // horzRes x vertRes pixels.
  explicit RecordingDC(const DeviceCaps& caps, bool withRaster = false);
  RecordingDC(int dpi, int technology, bool withRaster = false);

  const std::vector<Primitive>& Primitives() const { return primitives_; }
  void ClearPrimitives() { primitives_.clear(); }
  // Null unless the raster was asked for.
  const PixelRaster* Raster() const { return raster_.get(); }

 protected:
  void PaintPolyline(const POINT* points, int count) override;
  void PaintPolygon(const POINT* points, int count) override;
  void PaintPolyPolygon(const POINT* points, const int* counts, int polygons) override;
  void PaintRectangle(const RECT& rect) override;
  void PaintEllipse(const RECT& rect) override;
  void PaintRoundRect(const RECT& rect, int width, int height) override;
  void PaintFillRect(const RECT& rect, HBRUSH brush) override;
  void PaintBits(const RECT& rect, const BitmapBits& bits) override;  // bitmap_bits.cpp
  void PaintText(POINT origin, std::u16string_view text) override;
  SIZE MeasureText(std::u16string_view text) override;
  TEXTMETRICW MeasureFont() override;
  void PaintTextBlock(const TextBlock& block) override;
  int BeginDocument(std::u16string_view name) override;
  bool BeginPage() override;
  bool FinishPage() override;
  bool FinishDocument() override;
  void CancelDocument() override;

 private:
  Primitive& Record(PrimitiveKind kind);
  RECT ToDeviceRect(const RECT& r) const;
  std::optional<COLORREF> OutlineColour() const;
  std::optional<COLORREF> FillColour(const LOGBRUSH& brush) const;
  int FontHeight() const;

  std::vector<Primitive> primitives_;
  std::unique_ptr<PixelRaster> raster_;
  int jobs_ = 0;
};

}  // namespace platform::gdi
