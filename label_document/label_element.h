#pragma once
// LabelElement: the drawing base inside every element object. It holds the flags all elements
// share, the back-pointer to the owning control, and the selection tracker: the box the element
// occupied when it was last drawn, which the edit view frames, hit-tests and drags before the
// element turns the dragged box back into its own position and size.
//
// Coordinates are logical units of a y-up mapping mode; tracker boxes are relative to the label
// origin (the label rectangle's left and top), so a box's top is above (greater than) its bottom.
#include "label_document/label_host.h"
#include "platform/gdi/gdi.h"

namespace label_document {

class LabelDocument;

class LabelElement {
 public:
  // Tracker flags (bits 1, 16 and 32, which some classes set, have no effect).
  static constexpr int kMovable = 2;
  static constexpr int kHorizontalHandles = 4;
  static constexpr int kVerticalHandles = 8;
  // Hit codes (bits); also the kinds of Track and ApplyTrack.
  static constexpr int kHitInside = 0x1;
  static constexpr int kHitLeft = 0x10;
  static constexpr int kHitTop = 0x20;
  static constexpr int kHitRight = 0x40;
  static constexpr int kHitBottom = 0x80;

  LabelElement();
  LabelElement(const LabelElement&) = delete;
  LabelElement& operator=(const LabelElement&) = delete;

  virtual ~LabelElement();
  // Draws the element and records its tracker; the base draws nothing.
  virtual int Draw(HDC hdc, const RECT& labelRect, int zoom);
  // Inverts the tracker frame and, unless frameOnly, its handles and anchor: a second call
  // erases the first. Nothing when the tracker is not valid. Leaves the context as it was.
  virtual int DrawTracker(HDC hdc, const RECT& labelRect, int zoom, bool frameOnly);
  // The hit code of the point (x, y); records the drag offsets.
  virtual int HitTest(HDC hdc, const RECT& labelRect, int zoom, int x, int y);
  // Moves the tracker (kind 1) or one of its edges (16, 32, 64, 128) with the pointer.
  virtual HRESULT Track(HDC hdc, const RECT& labelRect, int zoom, int x, int y, int kind);
  // Turns the tracker back into the element's properties; the base changes nothing.
  virtual int ApplyTrack(HDC hdc, const RECT& labelRect, int zoom, int x, int y, int kind);

  LabelHost* Owner() const { return owner_; }
  // A null owner detaches the element from its document as well.
  void SetOwner(LabelHost* owner) {
    owner_ = owner;
    if (owner == nullptr) document_ = nullptr;
  }
  // The document whose element list holds the element: its settings, its format locale and the
  // other elements. Null while detached.
  LabelDocument* Document() const { return document_; }
  void SetDocument(LabelDocument* document) { document_ = document; }
  SHORT Selected() const { return selected_; }
  void SetSelected(SHORT v) { selected_ = v; }
  SHORT Hidden() const { return hidden_; }
  void SetHidden(SHORT v) { hidden_ = v; }
  SHORT Locked() const { return locked_; }
  void SetLocked(SHORT v) { locked_ = v; }
  LONG CodePage() const { return codePage_; }
  void SetCodePage(LONG v) { codePage_ = v; }
  // Locked while the document's Edit.ProtectLockedElements is set.
  bool IsProtected() const;

  bool TrackerValid() const { return trackerValid_ != 0; }
  const RECT& Tracker() const { return tracker_; }
  // A rectangle element's x, y (up), width and height, unzoomed, after its tracker was dragged
  // by the hit code kind at zoom; unchanged for a zoom below 1.
  void ApplyTrackerTo(int zoom, int kind, LONG& x, LONG& y, LONG& width, LONG& height) const;
  int Rotation() const { return rotation_; }
  const RECT& DrawnBox() const { return drawnBox_; }
  const RECT& UnrotatedBox() const { return unrotatedBox_; }
  int TrackerFlags() const { return trackerFlags_; }
  bool AnchorShown() const { return anchorShown_ != 0; }
  POINT Anchor() const { return POINT{anchorX_, anchorY_}; }

  // The handle size: the logical length of SM_CXDRAG + 1 device pixels.
  static int HandleSize(HDC hdc);

 protected:
  // For an element's Draw: the tracker becomes valid with the rotated box (also the drawn box),
  // the unrotated box, the rotation and the anchor.
  void SetTrackerBoxes(const RECT& rotated, const RECT& unrotated, int rotation);
  void SetAnchor(bool shown, int x, int y);
  void SetTrackerFlags(int flags) { trackerFlags_ = flags; }

 private:
  LabelHost* owner_ = nullptr;
  LabelDocument* document_ = nullptr;
  SHORT selected_ = 0;
  SHORT hidden_ = 0;
  SHORT locked_ = 0;
  LONG codePage_ = 0;
  SHORT trackerValid_ = 0;
  RECT tracker_{};
  LONG rotation_ = 0;
  // Recorded by HitTest: x - left, top - y, x - right, bottom - y.
  LONG dragOffsets_[4] = {0, 0, 0, 0};
  RECT drawnBox_{};
  RECT unrotatedBox_{};
  LONG trackerFlags_ = 0;
  SHORT anchorShown_ = 0;
  LONG anchorX_ = 0;
  LONG anchorY_ = 0;
};

// Turns the corners of rect about (cx, cy) by angle degrees and replaces rect by their bounding
// box (left the smallest x, top the largest y, right the largest x, bottom the smallest y, each
// cut toward zero).
void RotateRectBounds(int cx, int cy, RECT* rect, int angle);
// False for displays (DT_RASDISPLAY, DT_DISPFILE), true for printers, plotters and metafiles.
bool IsPrintDevice(HDC hdc);

}  // namespace label_document
