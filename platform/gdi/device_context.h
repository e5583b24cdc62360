#pragma once
// DeviceContext: the device-independent part of a device context. It keeps the drawing state
// (selected objects, colours, modes, mapping, clip rectangle, current position), the stack of
// saved states and the print-job state, maps between logical and device units, lays out
// DrawText, and hands each primitive to a backend through the protected Paint hooks. A backend
// (a recording context, a raster image, a window, a printer) implements only the hooks.
//
// Mapping: MM_TEXT maps one logical unit to one pixel with y down. The four metric and English
// modes have y up and use the device's LOGPIXELSX/Y:
//   device x = MulDiv(x - windowOrg.x, dpiX, unitsPerInch) + viewportOrg.x
//   device y = viewportOrg.y - MulDiv(y - windowOrg.y, dpiY, unitsPerInch)
// and DPtoLP is the same with the ratio turned over, so each is the other's exact inverse in
// the direction that loses no precision.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi_objects.h"

namespace platform::gdi {

struct BitmapBits;

// What GetDeviceCaps answers.
struct DeviceCaps {
  int technology = DT_RASDISPLAY;
  int logPixelsX = 96;
  int logPixelsY = 96;
  int horzRes = 1024;  // printable (or drawable) width in pixels
  int vertRes = 768;
  int physicalWidth = 0;  // 0: the same as horzRes / vertRes
  int physicalHeight = 0;
  int physicalOffsetX = 0;
  int physicalOffsetY = 0;
  int bitsPixel = 32;
};

// The drawing state saved by SaveDC.
struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = TA_LEFT | TA_TOP;
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0};
  POINT viewportOrg{0, 0};
  POINT currentPosition{0, 0};
  std::optional<RECT> clip;  // device units, normalised, right and bottom excluded
};

// One line of a DrawText layout: its top-left point in logical units and its text.
struct TextLine {
  POINT origin;
  std::u16string text;
  friend bool operator==(const TextLine&, const TextLine&) = default;
};

// A DrawText call as laid out: the text after prefix processing, the rectangle, the format and
// the lines (each drawn with TA_LEFT | TA_TOP, clipped to the rectangle unless DT_NOCLIP).
struct TextBlock {
  std::u16string text;
  RECT rect;
  UINT format;
  std::vector<TextLine> lines;
};

class DeviceContext {
 public:
  explicit DeviceContext(const DeviceCaps& caps);
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;
  virtual ~DeviceContext();

  const DcState& State() const { return state_; }
  const DeviceCaps& Caps() const { return caps_; }
  int GetDeviceCaps(int index) const;

  // Mapping.
  int SetMapMode(int mode);  // previous mode; 0 for an unknown mode
  int GetMapMode() const { return state_.mapMode; }
  POINT SetWindowOrg(int x, int y);  // previous origin
  POINT SetViewportOrg(int x, int y);
  POINT ToDevice(POINT logical) const;
  POINT ToLogical(POINT device) const;
  // Logical units per inch of the current mode; 0 for MM_TEXT.
  int UnitsPerInch() const;

  // Objects and attributes.
  HGDIOBJ SelectObject(HGDIOBJ object);  // previous object of that kind; null when refused
  HGDIOBJ CurrentObject(ObjectKind kind) const;
  int SetROP2(int rop);  // previous mode; 0 for a value outside R2_BLACK..R2_WHITE
  int SetBkMode(int mode);  // previous mode; 0 for an unknown mode
  COLORREF SetBkColor(COLORREF color);
  COLORREF SetTextColor(COLORREF color);
  UINT SetTextAlign(UINT align);  // previous alignment

  // Drawing, all in logical units.
  POINT MoveTo(int x, int y);  // previous position
  bool LineTo(int x, int y);
  bool Polyline(const POINT* points, int count);
  bool Polygon(const POINT* points, int count);
  // False, nothing drawn, for null arrays, no polygon or a polygon of fewer than 2 points.
  bool PolyPolygon(const POINT* points, const int* counts, int polygons);
  bool Rectangle(int left, int top, int right, int bottom);
  bool Ellipse(int left, int top, int right, int bottom);
  bool RoundRect(int left, int top, int right, int bottom, int width, int height);
  bool FillRect(const RECT& rect, HBRUSH brush);
  // A picture in memory stretched into a rectangle (platform/gdi/bitmap_bits.h).
  bool StretchBits(const RECT& rect, const BitmapBits& bits);
  bool TextOut(int x, int y, std::u16string_view text);
  SIZE TextExtent(std::u16string_view text);
  TEXTMETRICW TextMetrics();
  // Returns the height of the text in logical units (0 when nothing is drawn); with
  // DT_CALCRECT the rectangle is adjusted to the text and nothing is drawn.
  int DrawText(std::u16string_view text, RECT* rect, UINT format);

  // Clipping: the clip rectangle is kept in device units.
  int IntersectClipRect(int left, int top, int right, int bottom);  // logical units
  int SelectClipRgn(HRGN region);  // null removes the clip rectangle
  int GetClipBox(RECT* rect) const;  // in logical units

  // Saved states: SaveDC returns the new depth (0 on failure); RestoreDC takes a depth or, when
  // negative, a count back from the newest state.
  int SaveDC();
  bool RestoreDC(int saved);
  int SavedDepth() const { return static_cast<int>(saved_.size()); }

  // Print jobs; only printers and plotters accept them.
  int StartDoc(std::u16string_view name);
  int StartPage();
  int EndPage();
  int EndDoc();
  int AbortDoc();
  bool InDocument() const { return inDocument_; }
  bool InPage() const { return inPage_; }

 protected:
  // Backend hooks. Coordinates are logical; the state (pen, brush, font, colours, ROP, mapping
  // and clip) is State(). FillRect's brush is given, the selected brush stays selected.
  virtual void PaintPolyline(const POINT* points, int count) = 0;
  virtual void PaintPolygon(const POINT* points, int count) = 0;
  // Polygons filled and framed together; by default each through PaintPolygon.
  virtual void PaintPolyPolygon(const POINT* points, const int* counts, int polygons);
  virtual void PaintRectangle(const RECT& rect) = 0;
  virtual void PaintEllipse(const RECT& rect) = 0;
  virtual void PaintRoundRect(const RECT& rect, int width, int height) = 0;
  virtual void PaintFillRect(const RECT& rect, HBRUSH brush) = 0;
  // Text at a reference point placed by the state's text alignment, in the selected font.
  virtual void PaintText(POINT origin, std::u16string_view text) = 0;
  // The extent of a text line in the selected font, in logical units.
  virtual SIZE MeasureText(std::u16string_view text) = 0;
  // Metrics of the selected font, in logical units.
  virtual TEXTMETRICW MeasureFont() = 0;
  // A laid-out DrawText; by default each line through PaintText.
  virtual void PaintTextBlock(const TextBlock& block);
  // A picture stretched into a logical rectangle; by default nothing is drawn.
  virtual void PaintBits(const RECT& rect, const BitmapBits& bits);
  // Print job steps; false (or SP_ERROR) refuses.
  virtual int BeginDocument(std::u16string_view name);
  virtual bool BeginPage();
  virtual bool FinishPage();
  virtual bool FinishDocument();
  virtual void CancelDocument();

  // The selected objects' descriptions.
  LOGPEN CurrentPen() const;
  LOGBRUSH CurrentBrush() const;
  LOGFONTW CurrentFont() const;

 private:
  void Retain(const DcState& s);
  void Release(const DcState& s);
  TextBlock LayoutText(std::u16string_view text, const RECT& rect, UINT format);
  RECT DeviceRect(int left, int top, int right, int bottom) const;

  DeviceCaps caps_;
  DcState state_;
  std::vector<DcState> saved_;
  bool inDocument_ = false;
  bool inPage_ = false;
};

}  // namespace platform::gdi
