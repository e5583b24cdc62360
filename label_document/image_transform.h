#pragma once
// The picture operations an image element keeps pending, and the fixed pipeline that runs them
// on a picture in thirteen stages. The pipeline is a template over the picture so that tests can
// run it on a recording picture whose operations fail on demand; the element runs it on a
// platform::image::Picture.
#include "platform/com/types.h"
#include "platform/gdi/mul_div.h"

namespace label_document {

struct ImageTransform {
  // Stage numbers, in the order they run.
  enum Stage : int {
    kNone = 0,
    kResize = 1,
    kMirror = 2,
    kFlip = 3,
    kRotate = 4,
    kNegative = 5,
    kGamma = 6,
    kNoise = 7,
    kLight = 8,
    kColorize = 9,
    kShift = 10,
    kGray = 11,
    kDither = 12,
    kThreshold = 13,
  };

  LONG resizeWidth = 0;
  LONG resizeHeight = 0;
  SHORT mirror = 0;
  SHORT flip = 0;
  LONG rotate = 0;
  SHORT negative = 0;
  LONG gamma = 0;
  LONG noise = 0;
  LONG brightness = 0;
  LONG contrast = 0;
  LONG colorizeEffect = 0;
  LONG colorizeHue = 0;
  LONG colorizeSat = 0;
  LONG redAdjust = 0;
  LONG greenAdjust = 0;
  LONG blueAdjust = 0;
  SHORT gray = 0;
  LONG dither = 0;
  LONG threshold = -1;

  // Sets the settings of the stages before `stage` to their off values (every setting for
  // kNone or a stage past the last).
  void ClearBefore(int stage);
  void ClearAll() { *this = ImageTransform{}; }

  bool operator==(const ImageTransform&) const = default;
};

// Runs the stages whose settings are on, in order, on the picture; the number of the first stage
// whose operation fails (the picture keeps what the earlier stages did), else kNone. P offers the
// operations of platform::image::Picture.
template <class P>
int RunImagePipeline(P& picture, const ImageTransform& t) {
  using S = ImageTransform;
  if (!picture.IsValid()) return S::kNone;
  if (t.resizeWidth != 0 || t.resizeHeight != 0) {
    const int w = t.resizeWidth != 0 ? static_cast<int>(t.resizeWidth) : picture.Width();
    const int h = t.resizeHeight != 0 ? static_cast<int>(t.resizeHeight) : picture.Height();
    if (!picture.Resample(w, h, 1)) return S::kResize;
  }
  if (t.mirror && !picture.Mirror()) return S::kMirror;
  if (t.flip && !picture.Flip()) return S::kFlip;
  bool turned = true;
  switch (t.rotate) {
    case 90: turned = picture.RotateRight(); break;
    case 180: turned = picture.Rotate180(); break;
    case 270: turned = picture.RotateLeft(); break;
    default: break;
  }
  if (!turned) return S::kRotate;
  if (t.negative && !picture.Negative()) return S::kNegative;
  if (t.gamma > 2 && !picture.Gamma((t.gamma % 100) * 0.05)) return S::kGamma;
  if (t.noise >= 1 && t.noise <= 255 && !picture.Noise(static_cast<int>(t.noise)))
    return S::kNoise;
  if (t.brightness != 0 || t.contrast != 0) {
    const bool brightnessInRange = t.brightness >= -100 && t.brightness <= 100;
    const bool contrastInRange = t.contrast >= -100 && t.contrast <= 100;
    const int brightness = brightnessInRange ? MulDiv(t.brightness, 255, 100) : 0;
    const int contrast = contrastInRange ? static_cast<int>(t.contrast) : 0;
    if (!picture.Light(brightness, contrast)) return S::kLight;
  }
  if (t.colorizeEffect >= 1 && t.colorizeEffect <= 100 && t.colorizeHue >= 0 &&
      t.colorizeHue <= 255 && t.colorizeSat >= 0 && t.colorizeSat <= 255 &&
      !picture.Colorize(static_cast<int>(t.colorizeHue), static_cast<int>(t.colorizeSat),
                        t.colorizeEffect * 0.01))
    return S::kColorize;
  if ((t.redAdjust != 0 || t.greenAdjust != 0 || t.blueAdjust != 0) &&
      !picture.ShiftRGB(static_cast<int>(t.redAdjust % 256), static_cast<int>(t.greenAdjust % 256),
                        static_cast<int>(t.blueAdjust % 256)))
    return S::kShift;
  if (t.gray && !picture.GrayScale()) return S::kGray;
  if (t.dither >= 1 && t.dither <= 8 && !picture.Dither(static_cast<int>(t.dither - 1)))
    return S::kDither;
  if (t.threshold >= 0 && t.threshold <= 255 && !picture.Threshold(static_cast<int>(t.threshold)))
    return S::kThreshold;
  return S::kNone;
}

}  // namespace label_document
