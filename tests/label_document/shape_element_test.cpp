// The shape element: its line, defaults, drawing of the four shapes with their pens and
// brushes, tracking, and the members it publishes.
#include "label_document/shape_element.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label_document/base/stream_records.h"
#include "label_document/label_document.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"
#include "tests/support/label_hosts.h"

using namespace label_document;

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::gdi::Primitive;
using platform::gdi::PrimitiveKind;
using platform::gdi::RecordingDC;

// A control as the element sees it: a real label document behind the host calls.
using ShapeHost = DocumentLabelHost;

class ShapeElementTest : public ::testing::Test {
 protected:
  void TearDown() override { RegisterElementClass(kElementSimpleShape, previous_); }
  void SetUp() override {
    // The factory gets the real class while the test runs, and its previous one back after.
    previous_ = RegisterElementClass(kElementSimpleShape, nullptr);
    RegisterShapeClasses();
    SetMapMode(&dc, MM_HIMETRIC);
  }
  PDSimpleShape* Create(const char16_t* name = u"S1") {
    IDispatch* d = nullptr;
    Bstr n(name);
    EXPECT_EQ(host.doc.Elements().CreateElement(kElementSimpleShape, n.Get(), &d), S_OK);
    kept.push_back(ComPtr<IDispatch>::Adopt(d));
    return static_cast<PDSimpleShape*>(static_cast<IPDSimpleShape*>(d));
  }
  std::string SavedLine(PDSimpleShape* s) {
    ComPtr<IStream> stream;
    EXPECT_EQ(platform::com::CreateMemoryStream(stream.Put()), S_OK);
    EXPECT_EQ(s->Save(stream.Get()), S_OK);
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    Bstr line;
    EXPECT_EQ(ReadLengthPrefixedString(line.Put(), stream.Get(), kMaxRecordBytes), S_OK);
    return line.Utf8();
  }
  const Primitive& Only() {
    EXPECT_EQ(dc.Primitives().size(), 1u);
    return dc.Primitives().at(0);
  }

  ElementCreator previous_ = nullptr;
  ShapeHost host;
  std::vector<ComPtr<IDispatch>> kept;
  RecordingDC dc{2540, DT_RASDISPLAY};
  const RECT label{1000, 5000, 13000, -1000};
};

TEST_F(ShapeElementTest, NewShapeSavesLayoutDefaultsAndDrawsALine) {
  PDSimpleShape* s = Create();
  EXPECT_EQ(SavedLine(s), "SHAPE:S1:0,0,0,2000,3000,8388608,16777215,0,0,-1:0,0,0,");
  ASSERT_EQ(s->Draw(&dc, label, 100), S_OK);
  const Primitive& line = Only();
  ASSERT_EQ(line.kind, PrimitiveKind::kPolyline);
  EXPECT_EQ(line.points, (std::vector<POINT>{{1000, 5000}, {3000, 2000}}));
  EXPECT_EQ(line.state.pen.lopnColor, 8388608u);
  EXPECT_EQ(s->Tracker(), (RECT{0, 0, 2000, -3000}));
  EXPECT_EQ(s->Props().rounding, 100);
}

TEST_F(ShapeElementTest, ShapesPensAndBrushes) {
  struct Case {
    LONG shape;
    LONG fillStyle;
    LONG lineStyle;
    PrimitiveKind kind;
    UINT brushStyle;
  };
  const Case cases[] = {
      {1, -1, PS_DASH, PrimitiveKind::kRectangle, BS_SOLID},
      {2, HS_CROSS, PS_SOLID, PrimitiveKind::kEllipse, BS_HATCHED},
      {3, HS_DIAGCROSS, PS_INSIDEFRAME, PrimitiveKind::kRoundRect, BS_HATCHED},
      {1, 9, PS_SOLID, PrimitiveKind::kRectangle, BS_NULL},  // no such hatch: no fill
      {7, -1, PS_DOT, PrimitiveKind::kPolyline, BS_SOLID},
  };
  PDSimpleShape* s = Create();
  ASSERT_EQ(s->put_X(500), S_OK);
  ASSERT_EQ(s->put_Y(200), S_OK);
  ASSERT_EQ(s->put_LineWidth(40), S_OK);
  ASSERT_EQ(s->put_FillColor(RGB(1, 2, 3)), S_OK);
  for (const Case& c : cases) {
    dc.ClearPrimitives();
    ASSERT_EQ(s->put_Shape(c.shape), S_OK);
    ASSERT_EQ(s->put_FillStyle(c.fillStyle), S_OK);
    ASSERT_EQ(s->put_LineStyle(c.lineStyle), S_OK);
    ASSERT_EQ(s->Draw(&dc, label, 50), S_OK);
    const Primitive& p = Only();
    EXPECT_EQ(p.kind, c.kind) << c.shape;
    EXPECT_EQ(p.state.pen.lopnStyle, static_cast<UINT>(c.lineStyle));
    EXPECT_EQ(p.state.pen.lopnWidth.x, 20);
    if (c.kind == PrimitiveKind::kPolyline) {
      EXPECT_EQ(p.points, (std::vector<POINT>{{1250, 4900}, {2250, 3400}}));
      continue;
    }
    EXPECT_EQ(p.rect, (RECT{1250, 4900, 2250, 3400}));
    EXPECT_EQ(p.state.brush.lbStyle, c.brushStyle) << c.fillStyle;
    if (c.brushStyle != BS_NULL) {
      EXPECT_EQ(p.state.brush.lbColor, RGB(1, 2, 3));
    }
    if (c.brushStyle == BS_HATCHED) {
      EXPECT_EQ(static_cast<LONG>(p.state.brush.lbHatch), c.fillStyle);
    }
  }
  // Nothing the shape made stays selected or alive.
  EXPECT_EQ(platform::gdi::LiveObjectCount(), 0u);
}

TEST_F(ShapeElementTest, RoundingScalesWithZoomAndNegativeExtentsTurnBack) {
  PDSimpleShape* s = Create();
  ASSERT_EQ(s->put_Shape(3), S_OK);
  ASSERT_EQ(s->put_Rounding(400), S_OK);
  ASSERT_EQ(s->Draw(&dc, label, 50), S_OK);
  EXPECT_EQ(Only().corner, (SIZE{200, 200}));

  dc.ClearPrimitives();
  ASSERT_EQ(s->put_Shape(0), S_OK);
  ASSERT_EQ(s->put_X(3000), S_OK);
  ASSERT_EQ(s->put_Width(-1000), S_OK);
  ASSERT_EQ(s->put_Height(-500), S_OK);
  ASSERT_EQ(s->Draw(&dc, label, 100), S_OK);
  EXPECT_EQ(Only().points, (std::vector<POINT>{{4000, 5000}, {3000, 5500}}));
}

TEST_F(ShapeElementTest, LineLeavesRoundingOutAndReadsBack) {
  PDSimpleShape* s = Create(u"r:1");
  ASSERT_EQ(s->put_Shape(3), S_OK);
  ASSERT_EQ(s->put_Rounding(400), S_OK);
  ASSERT_EQ(s->put_Hidden(VARIANT_TRUE), S_OK);
  Bstr href(u"a,b");
  ASSERT_EQ(s->put_Href(href.Get()), S_OK);
  const std::string line = SavedLine(s);
  EXPECT_EQ(line, "SHAPE:r\\C1:3,0,0,2000,3000,8388608,16777215,0,0,-1:0,-1,0,a\\cb");
  PDSimpleShape* t = Create(u"copy");
  Bstr text(platform::com::Utf8ToUtf16(line));
  ASSERT_EQ(t->Load(text.Get()), S_OK);
  EXPECT_EQ(t->Props().shape, 3);
  EXPECT_EQ(t->Props().rounding, 100);
  EXPECT_NE(t->Hidden(), 0);
  EXPECT_EQ(t->Props().href.Utf8(), "a,b");
}

TEST_F(ShapeElementTest, ShortOrForeignLines) {
  PDSimpleShape* s = Create();
  Bstr href(u"keep");
  ASSERT_EQ(s->put_Href(href.Get()), S_OK);
  Bstr shortLine(u"shape:x:2,10,20");
  ASSERT_EQ(s->Load(shortLine.Get()), S_OK);
  EXPECT_EQ(s->Props().shape, 2);
  EXPECT_EQ(s->Props().x, 10);
  EXPECT_EQ(s->Props().y, 20);
  EXPECT_EQ(s->Props().width, 2000);
  EXPECT_EQ(s->Props().fillStyle, -1);
  EXPECT_EQ(s->Props().href.Utf8(), "keep");
  Bstr foreign(u"BARCODE:x:1,1,1");
  EXPECT_EQ(s->Load(foreign.Get()), E_FAIL);
  EXPECT_EQ(s->Props().shape, 2);
}

TEST_F(ShapeElementTest, TrackingEdges) {
  PDSimpleShape* s = Create();
  ASSERT_EQ(s->put_Shape(1), S_OK);
  ASSERT_EQ(s->put_X(1000), S_OK);
  ASSERT_EQ(s->put_Y(1000), S_OK);
  ASSERT_EQ(s->Draw(&dc, label, 100), S_OK);
  // Tracker {1000, -1000, 3000, -4000}; bottom handle at (label.left + 2000, label.top - 4000).
  ASSERT_EQ(s->HitTest(&dc, label, 100, 3000, 1000) & 0x80, 0x80);
  ASSERT_EQ(s->Track(&dc, label, 100, 3000, 500, 0x80), S_OK);
  s->ApplyTrack(&dc, label, 100, 3000, 500, 0x80);
  EXPECT_EQ(s->Props().height, 3500);

  ASSERT_EQ(s->Draw(&dc, label, 100), S_OK);
  ASSERT_EQ(s->HitTest(&dc, label, 100, 2000 - 1, 5000 - 1000 - 1750) & 0x10, 0x10);
  ASSERT_EQ(s->Track(&dc, label, 100, 1500 - 1, 5000 - 2750, 0x10), S_OK);
  s->ApplyTrack(&dc, label, 100, 0, 0, 0x10);
  EXPECT_EQ(s->Props().x, 500);
  EXPECT_EQ(s->Props().width, 2500);

  ASSERT_EQ(s->Draw(&dc, label, 200), S_OK);
  ASSERT_EQ(s->HitTest(&dc, label, 200, 1000 + 1000 + 10, 5000 - 2000 - 10), 1);
  ASSERT_EQ(s->Track(&dc, label, 200, 1000 + 1000 + 410, 5000 - 2000 - 210, 1), S_OK);
  s->ApplyTrack(&dc, label, 200, 0, 0, 1);
  EXPECT_EQ(s->Props().x, 700);
  EXPECT_EQ(s->Props().y, 1100);
}

TEST_F(ShapeElementTest, PlacementRectangleGivesPositionAndSize) {
  host.doc.Settings().edit.zoom = 200;
  host.placing = true;
  host.placeRect = RECT{400, 600, 1400, 2600};  // label-relative, y down, at zoom 200
  PDSimpleShape* s = Create();
  EXPECT_EQ(s->Props().x, 200);
  EXPECT_EQ(s->Props().y, 300);
  EXPECT_EQ(s->Props().width, 500);
  EXPECT_EQ(s->Props().height, 1000);
}

TEST_F(ShapeElementTest, DetachedShapeStillDrawsButRefusesChanges) {
  PDSimpleShape* s = Create();
  s->Detach();
  EXPECT_EQ(s->Draw(&dc, label, 100), S_OK);
  EXPECT_EQ(dc.Primitives().size(), 1u);
  EXPECT_EQ(s->put_Width(5), MAKE_HRESULT(1, 4, 10003));
  LONG w = 0;
  EXPECT_EQ(s->get_Width(&w), S_OK);
  EXPECT_EQ(w, 2000);
  IDispatch* owner = nullptr;
  EXPECT_EQ(s->get_Pindrel(&owner), MAKE_HRESULT(1, 4, 10001));
  EXPECT_EQ(s->ShowProperties(), MAKE_HRESULT(1, 4, 10001));
}

TEST_F(ShapeElementTest, PublishedMembersAndInterfaces) {
  PDSimpleShape* s = Create();
  IDispatch* d = kept.back().Get();
  ASSERT_EQ(kPDSimpleShapeTable.Problem(), nullptr);
  const std::pair<const char16_t*, DISPID> members[] = {
      {u"Width", 118},    {u"FillColor", 117}, {u"LineWidth", 125}, {u"LineStyle", 126},
      {u"FillStyle", 124}, {u"Shape", 1},      {u"Rounding", 2},    {u"Href", 133}};
  for (const auto& [name, dispid] : members) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, dispid);
  }
  LPOLESTR index[] = {const_cast<LPOLESTR>(u"Index")};
  DISPID id = 0;
  EXPECT_EQ(d->GetIDsOfNames(IID_NULL, index, 1, 0, &id), DISP_E_UNKNOWNNAME);

  ComPtr<IConnectionPointContainer> cpc;
  ASSERT_EQ(d->QueryInterface(IConnectionPointContainer::kIid, cpc.PutVoid()), S_OK);
  IConnectionPoint* point = nullptr;
  EXPECT_EQ(cpc->FindConnectionPoint(IDispatch::kIid, &point), CONNECT_E_NOCONNECTION);
  ComPtr<IEnumConnectionPoints> points;
  ASSERT_EQ(cpc->EnumConnectionPoints(points.Put()), S_OK);
  ULONG fetched = 7;
  EXPECT_EQ(points->Next(1, &point, &fetched), S_FALSE);
  EXPECT_EQ(fetched, 0u);

  VARIANT v;
  ASSERT_EQ(s->get_PropInfo(11, 0, &v), S_OK);
  EXPECT_EQ(Bstr::Adopt(v.bstrVal).Utf8(), "Rounding");
  ASSERT_EQ(s->get_PropInfo(6, 1, &v), S_OK);
  EXPECT_EQ(v.lVal, VT_BOOL);
  EXPECT_EQ(s->get_PropInfo(12, 0, &v), S_FALSE);
  EXPECT_EQ(v.vt, VT_NULL);
  EXPECT_EQ(s->get_PropInfo(0, 3, &v), S_FALSE);
  LONG type = 0;
  EXPECT_EQ(s->get_ElementType(&type), S_OK);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(s->InterfaceSupportsErrorInfo(IPDSimpleShape::kIid), S_OK);
  EXPECT_EQ(s->InterfaceSupportsErrorInfo(IDispatch::kIid), S_FALSE);
}

}  // namespace
