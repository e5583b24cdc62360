#pragma once
// ImageDC: a device context that draws into a raster image of a given size and resolution
// (white at first), reads its pixels back and writes it as a PNG file. It is a display-like
// device (DT_RASDISPLAY) unless told otherwise; print jobs are refused. It also serves as the
// backing store of a window: draw into it, then show Image().
#include <memory>
#include <string>

#include "platform/gdi/qt_painter_dc.h"

namespace platform::gdi {

class ImageDC final : public QtPainterDC {
 public:
  // width x height pixels (at least 1 x 1) at dpiX x dpiY pixels per inch.
  ImageDC(int width, int height, int dpiX = 96, int dpiY = 96, int technology = DT_RASDISPLAY);
  ~ImageDC() override;

  int Width() const;
  int Height() const;
  // The pixel at device (x, y); CLR_INVALID outside the image.
  COLORREF Pixel(int x, int y) const;
  // Fills the whole image with a colour, whatever the clip.
  void Clear(COLORREF color);
  // Writes the image as a PNG file (with its resolution); false when it cannot be written.
  bool WritePng(const std::string& path) const;
  // The image itself, for Qt-side code that shows it (a window's backing store painted in its
  // paint handler). Drawing done so far is in it.
  const QImage& Image() const;

 protected:
  QPainter* Painter() override;
  QImage* SurfaceImage() override;

 private:
  struct Surface;
  void EndPainting() const;
  std::unique_ptr<Surface> surface_;
};

}  // namespace platform::gdi
