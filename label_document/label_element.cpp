/*
 * Holds the shared mouse and selection behaviour of label elements: the tracker box, its handles,
 * and the conversion of a finished drag back into element coordinates. SetTrackerBoxes must come
 * first, because drawing, hit testing and tracking refuse to work without a valid tracker. HitTest
 * then records where the pointer grabbed the box, Track moves the box using those offsets, and
 * ApplyTrackerTo turns the result into position and size. The tracker is kept relative to the
 * label's rectangle, with y growing upwards, so its top is normally the larger value.
 */
#include "label_document/label_element.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "label_document/label_document.h"

namespace label_document {

namespace {

// The angle in 0..359.
int NormalAngle(int angle) {
  // The remainder takes the sign of the angle: 450 gives 90, while -90 stays -90 and needs the
  // added 360 to become 270.
  const int r = angle % 360;
  return r < 0 ? r + 360 : r;
}

struct HandlePairs {
  bool leftRight;
  bool topBottom;
};

// Which handle pairs an element with these flags shows at this rotation; none unless the
// rotation is a multiple of 90 degrees.
HandlePairs PairsFor(int flags, int rotation) {
  const int a = NormalAngle(rotation);
  if (a % 90 != 0) return {false, false};
  const bool horizontal = (flags & LabelElement::kHorizontalHandles) != 0;
  const bool vertical = (flags & LabelElement::kVerticalHandles) != 0;
  // At 90 and 270 degrees the element's own horizontal direction runs vertically on screen, so the
  // pairs change places.
  if (a == 0 || a == 180) return {horizontal, vertical};
  return {vertical, horizontal};
}

// Sums and differences of coordinates, kept within 32 bits: a label may place an element at
// any 32-bit position.
LONG Sat(std::int64_t v) {
  return static_cast<LONG>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}
// Widens one operand so that the sum is formed in 64 bits and cannot overflow before Sat clamps
// it: 2147483647 + 10 ends as 2147483647.
std::int64_t W(LONG v) { return v; }

RECT Offset(const RECT& r, const RECT& labelRect) {
  return RECT{Sat(W(labelRect.left) + r.left), Sat(W(labelRect.top) + r.top),
              Sat(W(labelRect.left) + r.right), Sat(W(labelRect.top) + r.bottom)};
}

}  // namespace

LabelElement::LabelElement() = default;
LabelElement::~LabelElement() = default;

// An element without an owner or a document is never protected, even when locked; the document's
// setting must also be on.
bool LabelElement::IsProtected() const {
  return locked_ != 0 && owner_ != nullptr && document_ != nullptr &&
         document_->Settings().edit.protectLockedElements != 0;
}

// Converts a width in pixels to logical units. Taking the difference of two converted points
// cancels the origin of the mapping, and abs covers an axis that runs the other way.
int LabelElement::HandleSize(HDC hdc) {
  POINT p[2] = {{GetSystemMetrics(SM_CXDRAG) + 1, 5}, {0, 5}};
  DPtoLP(hdc, p, 2);
  return std::abs(p[0].x - p[1].x);
}

// tracker_ and drawnBox_ start out equal. Track changes tracker_ alone, so during a drag drawnBox_
// still tells where the element was drawn.
void LabelElement::SetTrackerBoxes(const RECT& rotated, const RECT& unrotated, int rotation) {
  trackerValid_ = 1;
  tracker_ = rotated;
  drawnBox_ = rotated;
  unrotatedBox_ = unrotated;
  rotation_ = rotation;
}

void LabelElement::SetAnchor(bool shown, int x, int y) {
  anchorShown_ = shown ? 1 : 0;
  anchorX_ = x;
  anchorY_ = y;
}

int LabelElement::Draw(HDC, const RECT&, int) { return 0; }

int LabelElement::DrawTracker(HDC hdc, const RECT& labelRect, int, bool frameOnly) {
  if (!trackerValid_) return 0;
  const RECT t = Offset(tracker_, labelRect);
  SaveDC(hdc);
  // R2_NOT inverts the pixels below, so drawing the same tracker a second time removes it. Track
  // relies on this.
  SetROP2(hdc, R2_NOT);
  HPEN framePen = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  HGDIOBJ oldPen = SelectObject(hdc, framePen);
  HGDIOBJ oldBrush = SelectObject(hdc, GetStockObject(NULL_BRUSH));
  Rectangle(hdc, t.left, t.top, t.right, t.bottom);
  HPEN handlePen = nullptr;
  if (!frameOnly) {
    handlePen = CreatePen(PS_INSIDEFRAME, 0, RGB(0, 0, 0));
    SelectObject(hdc, handlePen);
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    const std::int64_t s = HandleSize(hdc);
    const std::int64_t midX = (W(t.left) + t.right) / 2;
    const std::int64_t midY = (W(t.top) + t.bottom) / 2;
    const HandlePairs pairs = PairsFor(trackerFlags_, rotation_);
    if (pairs.leftRight) {
      // Handles sit outside the box, centred on the edge. With s = 6 and midY = 50 the left one
      // spans 47 to 53 vertically and the 6 units before t.left.
      Rectangle(hdc, Sat(t.left - s), Sat(midY - s / 2), t.left, Sat(midY - s / 2 + s));
      Rectangle(hdc, t.right, Sat(midY - s / 2), Sat(t.right + s), Sat(midY - s / 2 + s));
    }
    if (pairs.topBottom) {
      Rectangle(hdc, Sat(midX - s / 2), Sat(t.top + s), Sat(midX - s / 2 + s), t.top);
      Rectangle(hdc, Sat(midX - s / 2), t.bottom, Sat(midX - s / 2 + s), Sat(t.bottom - s));
    }
    if (anchorShown_) {
      const std::int64_t ax = W(labelRect.left) + anchorX_;
      const std::int64_t ay = W(labelRect.top) + anchorY_;
      Ellipse(hdc, Sat(ax - s), Sat(ay + s), Sat(ax + s), Sat(ay - s));
    }
  }
  // The pens must be out of the device context before they are deleted.
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  RestoreDC(hdc, -1);
  DeleteObject(framePen);
  if (handlePen) DeleteObject(handlePen);
  return 0;
}

int LabelElement::HitTest(HDC hdc, const RECT& labelRect, int, int x, int y) {
  if (!trackerValid_) return 0;
  const RECT t = Offset(tracker_, labelRect);
  // Recorded on every call, even when nothing is hit. Track subtracts these distances, so the box
  // does not jump to the pointer when a drag begins.
  dragOffsets_[0] = Sat(W(x) - t.left);
  dragOffsets_[1] = Sat(W(t.top) - y);
  dragOffsets_[2] = Sat(W(x) - t.right);
  dragOffsets_[3] = Sat(W(t.bottom) - y);

  int code = 0;
  // Because y grows upwards, top is usually larger than bottom; min and max make the test work
  // either way round.
  if (x >= std::min(t.left, t.right) && x <= std::max(t.left, t.right) &&
      y >= std::min(t.top, t.bottom) && y <= std::max(t.top, t.bottom))
    code = kHitInside;
  if (NormalAngle(rotation_) % 90 != 0) return code;

  const std::int64_t s = HandleSize(hdc);
  const std::int64_t midX = (W(t.left) + t.right) / 2;
  const std::int64_t midY = (W(t.top) + t.bottom) / 2;
  // Allows s to each side of the middle, twice the extent of the drawn handle, which makes handles
  // easier to catch.
  const bool nearMidY = std::llabs(y - midY) <= s;
  const bool nearMidX = std::llabs(x - midX) <= s;
  if (x >= t.left - s && x <= t.left && nearMidY) code |= kHitLeft;
  if (y >= t.top && y <= t.top + s && nearMidX) code |= kHitTop;
  if (x >= t.right && x <= t.right + s && nearMidY) code |= kHitRight;
  if (y >= t.bottom - s && y <= t.bottom && nearMidX) code |= kHitBottom;

  const HandlePairs pairs = PairsFor(trackerFlags_, rotation_);
  // Handles that DrawTracker does not show must not be reported as hit.
  if (!pairs.leftRight) code &= ~(kHitLeft | kHitRight);
  if (!pairs.topBottom) code &= ~(kHitTop | kHitBottom);
  return code;
}

HRESULT LabelElement::Track(HDC hdc, const RECT& labelRect, int zoom, int x, int y, int kind) {
  if (!trackerValid_) return E_UNEXPECTED;
  // The tracker in the label's frame; the pointer keeps its recorded offsets.
  const std::int64_t px = W(x) - labelRect.left;
  const std::int64_t py = W(y) - labelRect.top;
  RECT next = tracker_;
  switch (kind) {
    case kHitInside: {
      if (!(trackerFlags_ & kMovable)) return E_UNEXPECTED;
      // For a box at 100 grabbed at 120 the offset is 20; with the label at 0 and the pointer at
      // 150, dx is 150 - 20 - 100 = 30. All four sides then move by the same step, so the size
      // stays.
      const std::int64_t dx = px - dragOffsets_[0] - tracker_.left;
      const std::int64_t dy = py + dragOffsets_[1] - tracker_.top;
      next = RECT{Sat(tracker_.left + dx), Sat(tracker_.top + dy), Sat(tracker_.right + dx),
                  Sat(tracker_.bottom + dy)};
      break;
    }
    case kHitLeft: next.left = Sat(px - dragOffsets_[0]); break;
    case kHitTop: next.top = Sat(py + dragOffsets_[1]); break;
    case kHitRight: next.right = Sat(px - dragOffsets_[2]); break;
    case kHitBottom: next.bottom = Sat(py + dragOffsets_[3]); break;
    default: return E_UNEXPECTED;
  }
  if (next == tracker_) return S_OK;
  // The first call erases the old box by inverting it again, the second draws the new one. Both
  // need the same arguments, or traces stay on screen.
  DrawTracker(hdc, labelRect, zoom, false);
  tracker_ = next;
  DrawTracker(hdc, labelRect, zoom, false);
  return S_OK;
}

int LabelElement::ApplyTrack(HDC, const RECT&, int, int, int, int) { return 0; }

// Writes only the values the drag kind affects and leaves the others as the caller passed them.
// Zoom is a percentage: a left edge of 150 at zoom 200 becomes x = 75. The signs are flipped
// vertically, so at zoom 100 a box from -20 down to -80 gives y = 20 and a height of 60.
void LabelElement::ApplyTrackerTo(int zoom, int kind, LONG& x, LONG& y, LONG& width,
                                  LONG& height) const {
  if (zoom <= 0) return;
  const RECT& r = tracker_;
  auto clamp = [](long long v) {
    return static_cast<LONG>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
  };
  const LONG across = clamp(static_cast<long long>(r.right) - r.left);
  const LONG down = clamp(static_cast<long long>(r.bottom) - r.top);
  switch (kind) {
    case kHitInside:
      x = MulDiv(r.left, 100, zoom);
      y = -MulDiv(r.top, 100, zoom);
      break;
    case kHitLeft:
      x = MulDiv(r.left, 100, zoom);
      width = MulDiv(across, 100, zoom);
      break;
    case kHitTop:
      y = -MulDiv(r.top, 100, zoom);
      height = -MulDiv(down, 100, zoom);
      break;
    case kHitRight: width = MulDiv(across, 100, zoom); break;
    case kHitBottom: height = -MulDiv(down, 100, zoom); break;
    default: break;
  }
}

// Rotates the four corners about (cx, cy) and replaces the rectangle with the upright box around
// them, its top being the largest y. For left 0, top 0, right 10, bottom -4 turned by 90 about the
// origin, the result is left -4, top 0, right 0, bottom -10.
void RotateRectBounds(int cx, int cy, RECT* rect, int angle) {
  if (rect == nullptr) return;
  constexpr double kPi = 3.1415926535;
  const double a = angle * kPi / 180.0;
  const double c = std::cos(a);
  const double s = std::sin(a);
  const double xs[4] = {static_cast<double>(rect->left), static_cast<double>(rect->right),
                        static_cast<double>(rect->right), static_cast<double>(rect->left)};
  const double ys[4] = {static_cast<double>(rect->top), static_cast<double>(rect->top),
                        static_cast<double>(rect->bottom), static_cast<double>(rect->bottom)};
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  for (int i = 0; i < 4; ++i) {
    const double dx = xs[i] - cx;
    const double dy = ys[i] - cy;
    const double x = cx + dx * c + dy * s;
    const double y = cy + dy * c - dx * s;
    // The first corner sets all four extremes, so their starting zeros never count as a point.
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || y > maxY) maxY = y;
  }
  // Cut toward zero, kept within 32 bits.
  auto cut = [](double v) {
    return static_cast<LONG>(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
  };
  *rect = RECT{cut(minX), cut(maxY), cut(maxX), cut(minY)};
}

// Decides by exclusion: any technology other than a raster display or a display file counts as
// printing, plotters and metafiles included.
bool IsPrintDevice(HDC hdc) {
  const int technology = GetDeviceCaps(hdc, TECHNOLOGY);
  return technology != DT_RASDISPLAY && technology != DT_DISPFILE;
}

}  // namespace label_document
