#include "platform/gdi/qt_image_dc.h"

#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cmath>

#include "platform/gdi/qt_application.h"

namespace platform::gdi {
namespace {

DeviceCaps ImageCaps(int width, int height, int dpiX, int dpiY, int technology) {
  DeviceCaps caps;
  caps.technology = technology;
  caps.logPixelsX = std::max(dpiX, 1);
  caps.logPixelsY = std::max(dpiY, 1);
  caps.horzRes = std::max(width, 1);
  caps.vertRes = std::max(height, 1);
  caps.bitsPixel = 24;
  return caps;
}

int DotsPerMeter(int dpi) { return static_cast<int>(std::lround(dpi / 0.0254)); }

}  // namespace

struct ImageDC::Surface {
  QImage image;
  std::unique_ptr<QPainter> painter;
};

ImageDC::ImageDC(int width, int height, int dpiX, int dpiY, int technology)
    : QtPainterDC(ImageCaps(width, height, dpiX, dpiY, technology)),
      surface_(std::make_unique<Surface>()) {
  EnsureGuiApplication();
  surface_->image = QImage(Caps().horzRes, Caps().vertRes, QImage::Format_RGB32);
  surface_->image.setDotsPerMeterX(DotsPerMeter(Caps().logPixelsX));
  surface_->image.setDotsPerMeterY(DotsPerMeter(Caps().logPixelsY));
  surface_->image.fill(QColor(255, 255, 255));
}

ImageDC::~ImageDC() { EndPainting(); }

int ImageDC::Width() const { return surface_->image.width(); }
int ImageDC::Height() const { return surface_->image.height(); }

QPainter* ImageDC::Painter() {
  if (surface_->image.isNull()) return nullptr;
  if (!surface_->painter) surface_->painter = std::make_unique<QPainter>(&surface_->image);
  return surface_->painter.get();
}

QImage* ImageDC::SurfaceImage() { return &surface_->image; }

void ImageDC::EndPainting() const { surface_->painter.reset(); }

COLORREF ImageDC::Pixel(int x, int y) const {
  const QImage& image = surface_->image;
  if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return CLR_INVALID;
  const QRgb c = image.pixel(x, y);
  return RGB(static_cast<BYTE>(qRed(c)), static_cast<BYTE>(qGreen(c)),
             static_cast<BYTE>(qBlue(c)));
}

void ImageDC::Clear(COLORREF color) {
  EndPainting();
  surface_->image.fill(QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
}

const QImage& ImageDC::Image() const { return surface_->image; }

bool ImageDC::WritePng(const std::string& path) const {
  EndPainting();
  QImageWriter writer(QString::fromStdString(path), "png");
  return writer.write(surface_->image);
}

}  // namespace platform::gdi
