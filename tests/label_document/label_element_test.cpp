/*
 * Exercises LabelElement and its helpers against a RecordingDC, which keeps a list of drawn
 * primitives or, for the raster tests, pixels that can be compared. A tracker runs through a fixed
 * sequence here: Draw records the boxes, HitTest returns a code and remembers the start point, and
 * Track moves the box by the distance from that point. DrawTracker inverts the device, so drawing
 * the same tracker twice erases it. Boxes are stored relative to the label origin, while points
 * passed to HitTest and Track are in the coordinates of the device context. The last tests cover
 * rectangle rotation, the print device check and the state of a plain base element.
 */
#include <gtest/gtest.h>

#include "label_document/label_element.h"
#include "platform/gdi/recording_dc.h"

using namespace label_document;

namespace {

using platform::gdi::PrimitiveKind;
using platform::gdi::RecordingDC;

// An element whose Draw records a given tracker.
class BoxElement : public LabelElement {
 public:
  // Flags reach the base class at once, but the box is only held back here. Until Draw has run,
  // the element has flags and no valid tracker, which NothingWithoutAValidTracker relies on.
  BoxElement(const RECT& box, int rotation, int flags, bool anchor = true) {
    SetTrackerFlags(flags);
    box_ = box;
    rotation_ = rotation;
    anchor_ = anchor;
  }
  // Passes the same box for both tracker boxes and puts the anchor on its left top corner. Since
  // the stored box never changes, calling Draw again puts back the original tracker after a drag.
  int Draw(HDC, const RECT&, int) override {
    SetTrackerBoxes(box_, box_, rotation_);
    SetAnchor(anchor_, box_.left, box_.top);
    return 0;
  }

 private:
  RECT box_;
  int rotation_;
  bool anchor_;
};

// Without kHorizontalHandles only one pair of handles is active, and the rotation decides whether
// that is top and bottom or left and right.
constexpr int kTextFlags = LabelElement::kMovable | LabelElement::kVerticalHandles | 1 | 32;
constexpr int kShapeFlags =
    LabelElement::kMovable | LabelElement::kHorizontalHandles | LabelElement::kVerticalHandles | 1;

// At 96 dpi in 0.01 mm the handle size is 5 pixels = 132 units.
class TrackerTest : public ::testing::Test {
 protected:
  // MM_HIMETRIC has y growing upward, so tops are numerically greater than bottoms throughout. One
  // inch is 2540 units, so 5 pixels at 96 dpi are 5 * 2540 / 96 = 132.3, rounded to 132.
  TrackerTest() : dc_(96, DT_RASDISPLAY) { SetMapMode(&dc_, MM_HIMETRIC); }

  RecordingDC dc_;
  // The left top corner is the origin added to the element's box: 1000 + 1000 gives kL = 2000 and
  // -500 - 1000 gives kT = -1500.
  const RECT label_{1000, -500, 21000, -20500};
  const RECT box_{1000, -1000, 5000, -3000};  // relative to the label origin
  // The box on the device: left 2000, top -1500, right 6000, bottom -3500.
  static constexpr int kL = 2000, kT = -1500, kR = 6000, kB = -3500;
  static constexpr int kMidX = 4000, kMidY = -2500, kS = 132;
};

TEST_F(TrackerTest, HandleSizeIsTheDragWidthInLogicalUnits) {
  EXPECT_EQ(LabelElement::HandleSize(&dc_), kS);
  // A moved window origin must not change the result, because the size is a distance and not a
  // position.
  SetWindowOrgEx(&dc_, 777, -333, nullptr);
  EXPECT_EQ(LabelElement::HandleSize(&dc_), kS);
  // MM_LOENGLISH counts in 0.01 inch, so the same 5 pixels are 5 * 100 / 96 = 5.2, which becomes
  // 5.
  SetMapMode(&dc_, MM_LOENGLISH);
  EXPECT_EQ(LabelElement::HandleSize(&dc_), 5);
}

TEST_F(TrackerTest, HitCodesFollowRotationAndHandleFlags) {
  // The code is a set of bits: 0x1 for inside, 0x10 left, 0x20 top, 0x40 right and 0x80 bottom. A
  // point on the left edge at the middle matches two and gives 0x11. A handle's hit area reaches
  // kS to both sides of its edge and of the edge's middle, limits included: 132 units away still
  // hits, 133 does not.
  struct Case {
    const char* what;
    int rotation;
    int flags;
    POINT p;
    int expected;
  } cases[] = {
      {"inside", 0, kShapeFlags, {3000, -2000}, 0x1},
      {"far outside", 0, kShapeFlags, {100, 100}, 0},
      {"edge counts as inside", 0, kShapeFlags, {kL, -2000}, 0x1},
      {"left handle", 0, kShapeFlags, {kL - 60, kMidY + 100}, 0x10},
      {"left edge at the middle", 0, kShapeFlags, {kL, kMidY}, 0x11},
      {"left handle too far from the middle", 0, kShapeFlags, {kL - 60, kMidY + kS + 1}, 0},
      {"left handle too far out", 0, kShapeFlags, {kL - kS - 1, kMidY}, 0},
      {"top handle", 0, kShapeFlags, {kMidX - kS, kT + kS}, 0x20},
      {"right handle", 0, kShapeFlags, {kR + kS, kMidY - kS}, 0x40},
      {"bottom handle", 0, kShapeFlags, {kMidX + 10, kB - 70}, 0x80},
      // Vertical handles only: top and bottom when upright, left and right when turned.
      {"text top at 0", 0, kTextFlags, {kMidX, kT + 60}, 0x20},
      {"text bottom at 0", 0, kTextFlags, {kMidX, kB - 60}, 0x80},
      {"text left at 0", 0, kTextFlags, {kL - 60, kMidY}, 0},
      {"text right at 0", 0, kTextFlags, {kR + 60, kMidY}, 0},
      {"text left at 90", 90, kTextFlags, {kL - 60, kMidY}, 0x10},
      {"text right at 90", 90, kTextFlags, {kR + 60, kMidY}, 0x40},
      {"text top at 90", 90, kTextFlags, {kMidX, kT + 60}, 0},
      {"text bottom at 180", 180, kTextFlags, {kMidX, kB - 60}, 0x80},
      {"text right at -90", -90, kTextFlags, {kR + 60, kMidY}, 0x40},
      // Turned by 45 degrees: no handles at all.
      {"45 inside", 45, kShapeFlags, {kMidX, kMidY}, 0x1},
      {"45 left", 45, kShapeFlags, {kL - 60, kMidY}, 0},
      {"45 left edge", 45, kShapeFlags, {kL, kMidY}, 0x1},
      {"45 top", 45, kShapeFlags, {kMidX, kT + 60}, 0},
      {"45 bottom edge", 45, kShapeFlags, {kMidX, kB}, 0x1},
  };
  for (const Case& t : cases) {
    BoxElement e(box_, t.rotation, t.flags);
    // Draw has to come first, since HitTest answers 0 for an element whose tracker was never
    // recorded.
    e.Draw(&dc_, label_, 100);
    EXPECT_EQ(e.HitTest(&dc_, label_, 100, t.p.x, t.p.y), t.expected) << t.what;
  }
}

TEST_F(TrackerTest, NothingWithoutAValidTracker) {
  // Draw is left out on purpose. The point used below would be inside the box once it was drawn,
  // so the zero comes from the missing tracker and not from the position.
  BoxElement e(box_, 0, kShapeFlags);
  EXPECT_EQ(e.HitTest(&dc_, label_, 100, 3000, -2000), 0);
  EXPECT_EQ(e.DrawTracker(&dc_, label_, 100, false), 0);
  EXPECT_EQ(e.Track(&dc_, label_, 100, 3000, -2000, 1), E_UNEXPECTED);
  EXPECT_TRUE(dc_.Primitives().empty());
}

TEST_F(TrackerTest, InsideTestAcceptsEitherCornerOrder) {
  BoxElement e(RECT{5000, -3000, 1000, -1000}, 0, kShapeFlags);
  e.Draw(&dc_, label_, 100);
  // The mask keeps the inside bit alone, so the test makes no demand on handle bits for a box with
  // swapped corners.
  EXPECT_EQ(e.HitTest(&dc_, label_, 100, 3000, -2000) & 1, 1);
}

TEST_F(TrackerTest, DrawTrackerInvertsFrameHandlesAndAnchor) {
  BoxElement e(box_, 0, kTextFlags);
  e.Draw(&dc_, label_, 100);
  // Counted just before drawing, so the comparison at the end covers exactly the pens and brushes
  // that DrawTracker creates.
  const std::size_t liveBefore = platform::gdi::LiveObjectCount();
  EXPECT_EQ(e.DrawTracker(&dc_, label_, 100, false), 0);
  const auto& p = dc_.Primitives();
  ASSERT_EQ(p.size(), 4u);  // frame, top and bottom handles, anchor
  EXPECT_EQ(p[0].kind, PrimitiveKind::kRectangle);
  EXPECT_EQ(p[0].rect, (RECT{kL, kT, kR, kB}));
  EXPECT_EQ(p[0].state.pen.lopnStyle, static_cast<UINT>(PS_SOLID));
  // A pen of width 0 is one pixel wide in any mapping mode, and the null brush leaves the interior
  // of the frame uninverted.
  EXPECT_EQ(p[0].state.pen.lopnWidth.x, 0);
  EXPECT_EQ(p[0].state.brush.lbStyle, BS_NULL);
  // Handles sit outside the frame and are centred on the edge: x runs from 4000 - 66 = 3934 to
  // 4066, and y from the top edge at -1500 up to -1368.
  EXPECT_EQ(p[1].rect, (RECT{kMidX - kS / 2, kT + kS, kMidX - kS / 2 + kS, kT}));
  EXPECT_EQ(p[2].rect, (RECT{kMidX - kS / 2, kB, kMidX - kS / 2 + kS, kB - kS}));
  EXPECT_EQ(p[3].kind, PrimitiveKind::kEllipse);
  // The anchor is a circle of radius kS around the box's left top corner, so it is twice as wide
  // as a handle.
  EXPECT_EQ(p[3].rect, (RECT{kL - kS, kT + kS, kL + kS, kT - kS}));
  // R2_NOT inverts what is on the device whatever the pen or brush colour. That is what lets a
  // second identical call erase the first.
  for (const auto& prim : p) EXPECT_EQ(prim.state.rop2, R2_NOT);
  for (std::size_t i = 1; i < p.size(); ++i) {
    EXPECT_EQ(p[i].state.pen.lopnStyle, static_cast<UINT>(PS_INSIDEFRAME));
    EXPECT_EQ(p[i].state.brush.lbStyle, BS_SOLID);
    EXPECT_EQ(p[i].state.brush.lbColor, RGB(0, 0, 0));
  }
  // The context is left as it was and no drawing object is left behind.
  EXPECT_EQ(GetROP2(&dc_), R2_COPYPEN);
  EXPECT_EQ(dc_.State().pen, GetStockObject(BLACK_PEN));
  EXPECT_EQ(dc_.State().brush, GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(dc_.SavedDepth(), 0);
  EXPECT_EQ(platform::gdi::LiveObjectCount(), liveBefore);
}

TEST_F(TrackerTest, HandlesAppearOnlyAtRightAngles) {
  // The counts add up from one frame, one anchor and the active handles: 1 + 4 + 1 = 6 for a
  // shape, 1 + 2 + 1 = 4 for a text, and 2 when there are no handles. With frameOnly the anchor is
  // dropped as well, leaving 1.
  struct Case {
    int rotation, flags;
    bool frameOnly;
    std::size_t primitives;
  } cases[] = {{0, kShapeFlags, false, 6},  {90, kShapeFlags, false, 6}, {45, kShapeFlags, false, 2},
               {0, kShapeFlags, true, 1},   {0, LabelElement::kMovable, false, 2},     {270, kTextFlags, false, 4}};
  for (const Case& t : cases) {
    // The context is shared by the cases, so primitives of the previous one must go before
    // counting.
    dc_.ClearPrimitives();
    BoxElement e(box_, t.rotation, t.flags);
    e.Draw(&dc_, label_, 100);
    e.DrawTracker(&dc_, label_, 100, t.frameOnly);
    EXPECT_EQ(dc_.Primitives().size(), t.primitives) << t.rotation << " " << t.flags;
  }
  // A text label turned by 90 degrees gets left and right handles.
  dc_.ClearPrimitives();
  // Hiding the anchor leaves the frame at index 0 and the two handles at 1 and 2.
  BoxElement turned(box_, 90, kTextFlags, false);
  turned.Draw(&dc_, label_, 100);
  turned.DrawTracker(&dc_, label_, 100, false);
  ASSERT_EQ(dc_.Primitives().size(), 3u);
  EXPECT_EQ(dc_.Primitives()[1].rect, (RECT{kL - kS, kMidY - kS / 2, kL, kMidY - kS / 2 + kS}));
  EXPECT_EQ(dc_.Primitives()[2].rect, (RECT{kR, kMidY - kS / 2, kR + kS, kMidY - kS / 2 + kS}));
}

// A raster display in 0.01 mm: 200 x 200 pixels cover 5291 x 5291 units.
platform::gdi::DeviceCaps SmallDisplay() {
  platform::gdi::DeviceCaps caps;
  caps.horzRes = 200;
  caps.vertRes = 200;
  return caps;
}

TEST(TrackerRaster, TwoDrawTrackerCallsLeaveTheDeviceUnchanged) {
  RecordingDC dc(SmallDisplay(), true);
  SetMapMode(&dc, MM_HIMETRIC);
  const RECT label{0, 0, 5000, -5000};
  // Something under the tracker.
  HBRUSH grey = CreateSolidBrush(RGB(90, 100, 110));
  // The grey covers only x up to 2500 while the box spans 1000 to 4000, so the tracker crosses two
  // different backgrounds and both must be restored.
  RECT area{0, 0, 2500, -5000};
  FillRect(&dc, &area, grey);
  DeleteObject(grey);
  const auto before = dc.Raster()->Pixels();
  for (int rotation : {0, 90, 30}) {
    BoxElement e(RECT{1000, -1000, 4000, -3000}, rotation, kShapeFlags);
    e.Draw(&dc, label, 100);
    e.DrawTracker(&dc, label, 100, false);
    // Guards the check after it: if the first call drew nothing, the second comparison would
    // succeed without proving anything.
    EXPECT_NE(dc.Raster()->Pixels(), before);
    e.DrawTracker(&dc, label, 100, false);
    EXPECT_EQ(dc.Raster()->Pixels(), before) << rotation;
  }
}

TEST(TrackerRaster, TrackErasesTheOldTrackerAndDrawsTheNewOne) {
  const RECT label{0, 0, 5000, -5000};
  // Each handle moves one edge and ignores the other direction. For the left handle the pointer
  // goes from 950 to 500, so the left edge becomes 1000 - 450 = 550, and the 200 units of vertical
  // movement have no effect. Dragging inside shifts all four edges.
  struct Case {
    int kind;
    POINT from, to;
    RECT expected;  // relative to the label origin
  } cases[] = {
      {LabelElement::kHitInside, {2000, -2000}, {2500, -1500}, {1500, -500, 4500, -2500}},
      {LabelElement::kHitLeft, {950, -2000}, {500, -2200}, {550, -1000, 4000, -3000}},
      {LabelElement::kHitTop, {2500, -950}, {2500, -600}, {1000, -650, 4000, -3000}},
      {LabelElement::kHitRight, {4050, -2000}, {4300, -2000}, {1000, -1000, 4250, -3000}},
      {LabelElement::kHitBottom, {2500, -3050}, {2500, -4000}, {1000, -1000, 4000, -3950}},
  };
  for (const Case& t : cases) {
    // The anchor stays where Draw put it, so both sides hide it.
    RecordingDC tracked(SmallDisplay(), true);
    SetMapMode(&tracked, MM_HIMETRIC);
    BoxElement e(RECT{1000, -1000, 4000, -3000}, 0, kShapeFlags, false);
    e.Draw(&tracked, label, 100);
    // The tracker must already be on the device before Track, because Track removes the old one by
    // inverting it again. Without this call that step would draw it instead.
    e.DrawTracker(&tracked, label, 100, false);
    // The result is not needed; the call sets the start point from which Track measures the
    // movement.
    e.HitTest(&tracked, label, 100, t.from.x, t.from.y);
    EXPECT_EQ(e.Track(&tracked, label, 100, t.to.x, t.to.y, t.kind), S_OK);
    EXPECT_EQ(e.Tracker(), t.expected) << t.kind;
    EXPECT_EQ(e.DrawnBox(), (RECT{1000, -1000, 4000, -3000}));  // kept for ApplyTrack

    RecordingDC fresh(SmallDisplay(), true);
    SetMapMode(&fresh, MM_HIMETRIC);
    // The reference draws the moved box once on an untouched device, so equal pixels mean that no
    // trace of the old tracker is left.
    BoxElement moved(t.expected, 0, kShapeFlags, false);
    moved.Draw(&fresh, label, 100);
    moved.DrawTracker(&fresh, label, 100, false);
    EXPECT_EQ(tracked.Raster()->Pixels(), fresh.Raster()->Pixels()) << t.kind;
  }
}

TEST_F(TrackerTest, TrackKindsAndMovability) {
  // Without kMovable a drag of the inside is refused, yet dragging a handle still works, also
  // after the refused attempt.
  BoxElement fixed(box_, 0, LabelElement::kVerticalHandles);
  fixed.Draw(&dc_, label_, 100);
  fixed.HitTest(&dc_, label_, 100, 3000, -2000);
  EXPECT_EQ(fixed.Track(&dc_, label_, 100, 3500, -2000, LabelElement::kHitInside), E_UNEXPECTED);
  EXPECT_EQ(fixed.Track(&dc_, label_, 100, 3500, -2000, LabelElement::kHitTop), S_OK);

  BoxElement e(box_, 0, kShapeFlags);
  e.Draw(&dc_, label_, 100);
  e.HitTest(&dc_, label_, 100, 3000, -2000);
  // Only a single known code is accepted. A combination such as 0x30, left and top together, is
  // refused, so a caller has to reduce a HitTest result like 0x11 to one bit before calling Track.
  for (int kind : {0, 2, 3, 4, 8, 0x30, 0x100}) {
    EXPECT_EQ(e.Track(&dc_, label_, 100, 3500, -2000, kind), E_UNEXPECTED) << kind;
  }
  // No movement: nothing changes and nothing is drawn.
  dc_.ClearPrimitives();
  // This is the point given to HitTest, so the refused calls with x = 3500 did not move the start
  // point.
  EXPECT_EQ(e.Track(&dc_, label_, 100, 3000, -2000, LabelElement::kHitInside), S_OK);
  EXPECT_TRUE(dc_.Primitives().empty());
  EXPECT_EQ(e.Tracker(), box_);
  // A move draws the tracker twice: erase the old one, draw the new one.
  EXPECT_EQ(e.Track(&dc_, label_, 100, 3100, -2100, LabelElement::kHitInside), S_OK);
  EXPECT_EQ(e.Tracker(), (RECT{1100, -1100, 5100, -3100}));
  // Two trackers of six primitives each: frame, four handles and anchor. Index 6 is therefore the
  // frame of the new one.
  ASSERT_EQ(dc_.Primitives().size(), 12u);
  EXPECT_EQ(dc_.Primitives()[0].rect, (RECT{kL, kT, kR, kB}));
  EXPECT_EQ(dc_.Primitives()[6].rect, (RECT{kL + 100, kT - 100, kR + 100, kB - 100}));
  // A redraw discards the unapplied drag.
  e.Draw(&dc_, label_, 100);
  EXPECT_EQ(e.Tracker(), box_);
}

TEST(RotateRectBounds, TurnsCornersAndKeepsTheBoundingBox) {
  // With y upward a positive angle turns clockwise: at 90 degrees the corner (10, 0) goes to (0,
  // -10) and (0, -10) goes to (-10, 0). The result has its left below its right and its top above
  // its bottom. Fractions are cut, so at 45 degrees 7.07 becomes 7 and -14.14 becomes -14.
  struct Case {
    int cx, cy;
    RECT in;
    int angle;
    RECT out;
  } cases[] = {
      {0, 0, {0, 0, 10, -10}, 90, {-10, 0, 0, -10}},
      {0, 0, {0, 0, 10, -10}, 0, {0, 0, 10, -10}},
      {0, 0, {0, 0, 10, -10}, 180, {-10, 10, 0, 0}},
      {0, 0, {0, 0, 10, -10}, -90, {0, 10, 10, 0}},
      {0, 0, {0, 0, 10, -10}, 45, {-7, 0, 7, -14}},
      // The rounded pi leaves 99.99999997, which is cut to 99.
      {100, -50, {100, -50, 300, -150}, 270, {99, 150, 200, -50}},
  };
  for (const Case& t : cases) {
    RECT r = t.in;
    RotateRectBounds(t.cx, t.cy, &r, t.angle);
    EXPECT_EQ(r, t.out) << t.angle;
  }
}

TEST(IsPrintDevice, OnlyDisplaysAreNot) {
  // A metafile counts as a print device too, since the answer is false only for the two display
  // technologies.
  struct Case {
    int technology;
    bool print;
  } cases[] = {{DT_RASDISPLAY, false}, {DT_DISPFILE, false}, {DT_RASPRINTER, true},
               {DT_METAFILE, true},    {DT_PLOTTER, true},   {DT_CHARSTREAM, true}};
  for (const Case& t : cases) {
    RecordingDC dc(96, t.technology);
    EXPECT_EQ(IsPrintDevice(&dc), t.print) << t.technology;
  }
}

TEST(LabelElementBase, StartsClearAndBaseOperationsDoNothing) {
  LabelElement e;
  EXPECT_EQ(e.Owner(), nullptr);
  EXPECT_EQ(e.Selected(), 0);
  EXPECT_EQ(e.Hidden(), 0);
  EXPECT_EQ(e.Locked(), 0);
  EXPECT_EQ(e.CodePage(), 0);
  EXPECT_FALSE(e.TrackerValid());
  EXPECT_EQ(e.TrackerFlags(), 0);
  EXPECT_FALSE(e.AnchorShown());
  RecordingDC dc(96, DT_RASDISPLAY);
  const RECT label{0, 0, 100, -100};
  // The base Draw reports success without recording a tracker, so TrackerValid is still false
  // afterwards.
  EXPECT_EQ(e.Draw(&dc, label, 100), 0);
  EXPECT_EQ(e.ApplyTrack(&dc, label, 100, 1, 1, 1), 0);
  EXPECT_FALSE(e.TrackerValid());
  EXPECT_TRUE(dc.Primitives().empty());
}

}  // namespace
