// The text label element: defaults, the member rules (detached, locked, null out-arguments)
// through IDispatch, the common members (name, index, selection, property frame, PropInfo,
// interfaces), the LABEL line both ways, and the tracker's ApplyTrack rules.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "element_test_host.h"
#include "label_document/base/stream_records.h"
#include "label_document/element_list.h"
#include "label_document/error_report.h"
#include "label_document/symbol_element.h"
#include "label_document/text_label.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"

using namespace label_document;

namespace {

using element_test::GetByName;
using element_test::PutByName;
using element_test::TestHost;
using element_test::Utf8;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

constexpr HRESULT kLabelGone = static_cast<HRESULT>(0x80040000u + 10001);
constexpr HRESULT kInvalidElement = static_cast<HRESULT>(0x80040000u + 10003);
constexpr HRESULT kLocked = static_cast<HRESULT>(0x80040000u + 10008);

ComPtr<IPDLabel> AsLabel(IDispatch* d) {
  ComPtr<IPDLabel> p;
  d->QueryInterface(IPDLabel::kIid, p.PutVoid());
  return p;
}

PDLabel* Object(IDispatch* d) { return static_cast<PDLabel*>(AsLabel(d).Get()); }

std::string SavedLine(IElementPersist* persist, HRESULT* result = nullptr) {
  ComPtr<IStream> stream;
  platform::com::CreateMemoryStream(stream.Put());
  HRESULT hr = persist->Save(stream.Get());
  if (result) *result = hr;
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  Bstr line;
  if (ReadLengthPrefixedString(line.Put(), stream.Get(), kMaxRecordBytes) != S_OK) return {};
  return Utf8(line.View());
}

HRESULT LoadLine(IElementPersist* persist, const char* line) {
  Bstr b(line);
  return persist->Load(b.Get());
}

std::string Text(IDispatch* d, const char16_t* name) {
  Variant v;
  if (FAILED(GetByName(d, name, &v))) return "<fail>";
  if (v.vt == VT_BSTR) return Utf8(std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)));
  Variant s;
  VariantChangeType(&s, &v, 0, VT_BSTR);
  return Utf8(std::u16string_view(s.bstrVal, SysStringLen(s.bstrVal)));
}

class TextLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTextLabelClass();
    RegisterSymbolClass();
  }
  TestHost host;
};

TEST_F(TextLabelTest, NewLabelTakesTheTextDefaultsAndCountsItself) {
  host.Mutable().textDefaults.fontFace = Bstr(u"DejaVu Serif");
  host.Mutable().textDefaults.fontSize = 321;
  host.Mutable().textDefaults.bold = -1;
  host.Mutable().textDefaults.alignment = 1;
  host.Mutable().textDefaults.orientation = 90;
  host.Mutable().textDefaults.codePage = 1252;
  host.Mutable().layout.foreColor = 0x123456;
  host.Mutable().layout.backColor = 0x654321;
  host.Create(kElementLabel);
  host.Create(kElementSymbol);
  host.Create(kElementLabel);
  ComPtr<IDispatch> fourth = host.Create(kElementLabel);
  ASSERT_TRUE(fourth);
  EXPECT_EQ(Text(fourth.Get(), u"Text"), "Element 4");
  EXPECT_EQ(Text(fourth.Get(), u"FontFace"), "DejaVu Serif");
  EXPECT_EQ(Text(fourth.Get(), u"FontSize"), "321");
  EXPECT_EQ(Text(fourth.Get(), u"Bold"), "-1");
  EXPECT_EQ(Text(fourth.Get(), u"Alignment"), "1");
  EXPECT_EQ(Text(fourth.Get(), u"Orientation"), "90");
  EXPECT_EQ(Text(fourth.Get(), u"Color"), std::to_string(0x123456));
  EXPECT_EQ(Text(fourth.Get(), u"BkColor"), std::to_string(0x654321));
  EXPECT_EQ(Text(fourth.Get(), u"CodePage"), "1252");
  EXPECT_EQ(Text(fourth.Get(), u"X"), "2000");
  EXPECT_EQ(Text(fourth.Get(), u"Y"), "2000");
  EXPECT_EQ(Text(fourth.Get(), u"Href"), "");
  EXPECT_EQ(Text(fourth.Get(), u"ElementType"), "1");
  EXPECT_EQ(Text(fourth.Get(), u"ObjectState"), "4");
  EXPECT_EQ(Text(fourth.Get(), u"Index"), "3");
}

TEST_F(TextLabelTest, PlacementPointIsDividedByTheZoom) {
  host.Mutable().edit.zoom = 200;
  host.placing = true;
  host.placement = POINT{501, 300};
  ComPtr<IDispatch> label = host.Create(kElementLabel);
  EXPECT_EQ(Text(label.Get(), u"X"), "251");  // MulDiv rounds half away from zero
  EXPECT_EQ(Text(label.Get(), u"Y"), "150");
}

TEST_F(TextLabelTest, DetachedElementKeepsItsGettersAndRefusesTheRest) {
  ComPtr<IDispatch> label = host.Create(kElementLabel, u"Kept");
  ASSERT_TRUE(label);
  Variant index = Variant::I4(0);
  ASSERT_EQ(host.List().RemoveElement(&index), S_OK);

  struct Case {
    const char16_t* member;
    bool put;
    HRESULT expected;
  };
  const Case cases[] = {
      {u"Text", false, S_OK},          {u"X", false, S_OK},
      {u"Locked", false, S_OK},        {u"CodePage", false, S_OK},
      {u"ObjectState", false, S_OK},   {u"Name", false, kLabelGone},
      {u"Index", false, kLabelGone},   {u"Selected", false, kLabelGone},
      {u"Pindrel", false, kLabelGone}, {u"Text", true, kInvalidElement},
      {u"X", true, kInvalidElement},   {u"Hidden", true, kInvalidElement},
      {u"Href", true, kInvalidElement}, {u"Selected", true, kInvalidElement},
      {u"Name", true, kLabelGone},
  };
  for (const Case& c : cases) {
    SCODE scode = S_OK;
    HRESULT hr;
    if (c.put) {
      Variant v = Variant::I4(1);
      if (std::u16string_view(c.member) == u"Text" || std::u16string_view(c.member) == u"Href" ||
          std::u16string_view(c.member) == u"Name")
        v = Variant::Str(u"new");
      hr = PutByName(label.Get(), c.member, v, &scode);
    } else {
      Variant out;
      hr = GetByName(label.Get(), c.member, &out, &scode);
    }
    EXPECT_EQ(c.expected == S_OK ? hr : scode, c.expected)
        << Utf8(c.member) << (c.put ? " put" : " get");
  }
  EXPECT_EQ(Text(label.Get(), u"Text"), "Element 1");  // nothing changed

  ComPtr<IElementLink> link;
  label->QueryInterface(IElementLink::kIid, link.PutVoid());
  EXPECT_EQ(link->SetDefaults(), E_FAIL);
  ComPtr<IElementPersist> persist;
  label->QueryInterface(IElementPersist::kIid, persist.PutVoid());
  HRESULT saved = S_OK;
  SavedLine(persist.Get(), &saved);
  EXPECT_EQ(saved, E_UNEXPECTED);
  EXPECT_EQ(AsLabel(label.Get())->ShowProperties(), kLabelGone);
}

TEST_F(TextLabelTest, LockedElementRefusesChangesOnlyUnderProtection) {
  ComPtr<IDispatch> label = host.Create(kElementLabel);
  ComPtr<IPDLabel> p = AsLabel(label.Get());
  ASSERT_EQ(p->put_Locked(VARIANT_TRUE), S_OK);
  EXPECT_EQ(p->put_X(5), S_OK);  // not protected yet
  host.Mutable().edit.protectLockedElements = TRUE;
  EXPECT_EQ(p->put_X(6), kLocked);
  EXPECT_EQ(p->put_Locked(VARIANT_FALSE), kLocked);  // writing Locked included
  EXPECT_EQ(p->put_Selected(VARIANT_TRUE), kLocked);
  EXPECT_EQ(p->ShowProperties(), kLocked);
  LONG x = 0;
  EXPECT_EQ(p->get_X(&x), S_OK);
  EXPECT_EQ(x, 5);
  VARIANT_BOOL locked = 0;
  EXPECT_EQ(p->get_Locked(&locked), S_OK);
  EXPECT_EQ(locked, VARIANT_TRUE);
  host.Mutable().edit.protectLockedElements = FALSE;
  EXPECT_EQ(p->put_Locked(VARIANT_FALSE), S_OK);
}

TEST_F(TextLabelTest, ErrorsCarryTheirTextAndNullOutArgumentsArePointerErrors) {
  ComPtr<IDispatch> label = host.Create(kElementLabel);
  ComPtr<IPDLabel> p = AsLabel(label.Get());
  EXPECT_EQ(p->get_Text(nullptr), E_POINTER);
  EXPECT_EQ(p->get_X(nullptr), E_POINTER);
  EXPECT_EQ(p->get_Name(nullptr), E_POINTER);
  EXPECT_EQ(p->get_PropInfo(0, 0, nullptr), E_POINTER);
  host.Mutable().edit.protectLockedElements = TRUE;
  p->put_Locked(VARIANT_TRUE);
  element_test::TakeErrorDescription();
  EXPECT_EQ(p->put_Y(1), kLocked);
  EXPECT_EQ(element_test::TakeErrorDescription(),
            "The element is locked - see Pindrel.Edit.ProtectLockedElements");
}

TEST_F(TextLabelTest, PutsRedrawAndNamesGoThroughTheList) {
  ComPtr<IDispatch> label = host.Create(kElementLabel, u"First");
  const int before = host.redraws;
  EXPECT_EQ(PutByName(label.Get(), u"fontface", Variant::Str(u"DejaVu Sans")), S_OK);
  EXPECT_EQ(host.redraws, before + 1);
  EXPECT_EQ(Text(label.Get(), u"FONTFACE"), "DejaVu Sans");
  EXPECT_EQ(Text(label.Get(), u"Name"), "First");
  EXPECT_EQ(PutByName(label.Get(), u"Name", Variant::Str(u"Renamed")), S_OK);
  EXPECT_STREQ(host.List().At(0).name.GetText(), "Renamed");
}

TEST_F(TextLabelTest, SelectingClearsTheSelectionFirst) {
  ComPtr<IDispatch> a = host.Create(kElementLabel);
  ComPtr<IDispatch> b = host.Create(kElementLabel);
  ASSERT_EQ(AsLabel(a.Get())->put_Selected(VARIANT_TRUE), S_OK);
  host.events.clear();
  ASSERT_EQ(AsLabel(b.Get())->put_Selected(VARIANT_TRUE), S_OK);
  EXPECT_EQ(host.events, std::vector<std::string>{"selected -1"});
  VARIANT_BOOL sa = -1, sb = 0;
  AsLabel(a.Get())->get_Selected(&sa);
  AsLabel(b.Get())->get_Selected(&sb);
  EXPECT_EQ(sa, 0);
  EXPECT_EQ(sb, VARIANT_TRUE);
}

TEST_F(TextLabelTest, ShowPropertiesOpensTheFrameThenReportsTheChange) {
  host.Create(kElementLabel);
  ComPtr<IDispatch> label = host.Create(kElementLabel);
  host.frameResult = S_FALSE;
  host.events.clear();
  EXPECT_EQ(AsLabel(label.Get())->ShowProperties(), S_FALSE);
  EXPECT_EQ(host.events, (std::vector<std::string>{"frame Element", "changed 1"}));
}

TEST_F(TextLabelTest, PropInfoRowsAndTheirEnd) {
  ComPtr<IDispatch> label = host.Create(kElementLabel);
  ComPtr<IPDLabel> p = AsLabel(label.Get());
  Variant v;
  EXPECT_EQ(p->get_PropInfo(0, 1, &v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, VT_BSTR);
  EXPECT_EQ(p->get_PropInfo(14, 0, &v), S_OK);
  EXPECT_EQ(Utf8(std::u16string_view(v.bstrVal)), "Transparent");
  VariantClear(&v);
  EXPECT_EQ(p->get_PropInfo(14, 1, &v), S_OK);
  EXPECT_EQ(v.lVal, VT_BOOL);
  EXPECT_EQ(p->get_PropInfo(3, 2, &v), S_OK);
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(SysStringLen(v.bstrVal), 0u);
  VariantClear(&v);
  for (auto [prop, info] : {std::pair{15, 0}, std::pair{-1, 0}, std::pair{0, 3}}) {
    EXPECT_EQ(p->get_PropInfo(prop, info, &v), S_FALSE);
    EXPECT_EQ(v.vt, VT_NULL);
  }
}

TEST_F(TextLabelTest, InterfacesErrorInfoAndPages) {
  ComPtr<IDispatch> label = host.Create(kElementLabel);
  ComPtr<ISupportErrorInfo> support;
  ASSERT_EQ(label->QueryInterface(ISupportErrorInfo::kIid, support.PutVoid()), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IPDLabel::kIid), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  ComPtr<ISpecifyPropertyPages> pages;
  ASSERT_EQ(label->QueryInterface(ISpecifyPropertyPages::kIid, pages.PutVoid()), S_OK);
  CAUUID list{};
  ASSERT_EQ(pages->GetPages(&list), S_OK);
  ASSERT_EQ(list.cElems, 6u);
  EXPECT_EQ(list.pElems[0], element_pages::kPosition);
  EXPECT_EQ(list.pElems[2], element_pages::kText);
  EXPECT_EQ(list.pElems[5], element_pages::kDataCon);
  CoTaskMemFree(list.pElems);
  ComPtr<IUnknown> symbol;
  EXPECT_EQ(label->QueryInterface(IPDSymbol::kIid, symbol.PutVoid()), E_NOINTERFACE);
}

TEST_F(TextLabelTest, LineRoundTripEscapesTheText) {
  ComPtr<IDispatch> label = host.Create(kElementLabel, u"Na:me");
  ComPtr<IPDLabel> p = AsLabel(label.Get());
  Bstr text(u"a:b");
  p->put_Text(text.Get());
  Bstr link(u"http://x/y?a=1,b");
  p->put_Href(link.Get());
  ComPtr<IElementPersist> persist;
  label->QueryInterface(IElementPersist::kIid, persist.PutVoid());
  const std::string line = SavedLine(persist.Get());
  EXPECT_EQ(line,
            "LABEL:Na\\Cme:2000,2000,8388608,16777215,1,-1,Arial,400,1,0,0,0,0:a\\Cb:0,0,0,"
            "http\\C//x/y?a=1\\cb");

  ComPtr<IDispatch> copy = host.Create(kElementLabel);
  ComPtr<IElementPersist> copyPersist;
  copy->QueryInterface(IElementPersist::kIid, copyPersist.PutVoid());
  ASSERT_EQ(LoadLine(copyPersist.Get(), line.c_str()), S_OK);
  EXPECT_EQ(Text(copy.Get(), u"Text"), "a:b");
  EXPECT_EQ(Text(copy.Get(), u"Href"), "http://x/y?a=1,b");
  EXPECT_EQ(Text(copy.Get(), u"Name"), "Element 0.4242");  // the name field is skipped
}

TEST_F(TextLabelTest, LabelLinesOfADocumentCreateTextLabels) {
  Bstr line(u"LABEL:Price:100,200,0,16777215,1,0,DejaVu Sans,350,1,-1,0,0,90:9\\c99 EUR:0,0,0,");
  ASSERT_EQ(host.Document().ExecuteCommand(line.Get()), S_OK);
  ASSERT_EQ(host.List().Count(), 1);
  EXPECT_EQ(host.List().At(0).type, kElementLabel);
  EXPECT_STREQ(host.List().At(0).name.GetText(), "Price");
  IDispatch* label = host.List().At(0).object;
  EXPECT_EQ(Text(label, u"Text"), "9,99 EUR");
  EXPECT_EQ(Text(label, u"Orientation"), "90");
  EXPECT_EQ(Text(label, u"Bold"), "-1");
  Bstr commands;
  ASSERT_EQ(host.Document().get_TextCommands(commands.Put()), S_OK);
  EXPECT_NE(Utf8(commands.View()).find(Utf8(line.View())), std::string::npos);
}

TEST_F(TextLabelTest, LoadReadsFieldsInOrderAndKeepsWhatIsMissing) {
  ComPtr<IDispatch> label = host.Create(kElementLabel);
  ComPtr<IPDLabel> p = AsLabel(label.Get());
  Bstr link(u"keep");
  p->put_Href(link.Get());
  ComPtr<IElementPersist> persist;
  label->QueryInterface(IElementPersist::kIid, persist.PutVoid());
  ASSERT_EQ(LoadLine(persist.Get(),
                     "label:n:10,20,255,65280,0,1,DejaVu Sans,300,0,-1,-1,-1,45"),
            S_OK);
  EXPECT_EQ(Text(label.Get(), u"X"), "10");
  EXPECT_EQ(Text(label.Get(), u"Y"), "20");
  EXPECT_EQ(Text(label.Get(), u"Color"), "255");
  EXPECT_EQ(Text(label.Get(), u"BkColor"), "65280");
  EXPECT_EQ(Text(label.Get(), u"Transparent"), "0");
  EXPECT_EQ(Text(label.Get(), u"Alignment"), "1");
  EXPECT_EQ(Text(label.Get(), u"FontFace"), "DejaVu Sans");
  EXPECT_EQ(Text(label.Get(), u"FontSize"), "300");
  EXPECT_EQ(Text(label.Get(), u"Charset"), "0");
  EXPECT_EQ(Text(label.Get(), u"Itallic"), "-1");
  EXPECT_EQ(Text(label.Get(), u"Orientation"), "45");
  EXPECT_EQ(Text(label.Get(), u"Text"), "");  // cleared, and the line ended before it
  EXPECT_EQ(Text(label.Get(), u"Href"), "keep");

  ASSERT_EQ(LoadLine(persist.Get(), "LABEL:n:1,2"), S_OK);
  EXPECT_EQ(Text(label.Get(), u"X"), "1");
  EXPECT_EQ(Text(label.Get(), u"Color"), "255");     // kept
  EXPECT_EQ(Text(label.Get(), u"FontFace"), "");     // cleared first
  EXPECT_EQ(Text(label.Get(), u"FontSize"), "300");  // kept

  ASSERT_EQ(LoadLine(persist.Get(), "LABEL:n:1,2,3,4,1,0,F,5,1,0,0,0,0:t:-1,-1,1250,h\\Q"), S_OK);
  EXPECT_EQ(Text(label.Get(), u"Locked"), "-1");
  EXPECT_EQ(Text(label.Get(), u"Hidden"), "-1");
  EXPECT_EQ(Text(label.Get(), u"CodePage"), "1250");
  EXPECT_EQ(Text(label.Get(), u"Href"), "h\"");

  EXPECT_EQ(LoadLine(persist.Get(), "SYMBOL:n:1,2,3,4,1,0,F,5,1,0,0,0,0:65:0,0,0,"), E_FAIL);
  EXPECT_EQ(LoadLine(persist.Get(), ""), E_FAIL);
  EXPECT_EQ(persist->Load(nullptr), E_FAIL);
}

// A drawn, unrotated text label at zoom 100 on a recording device; its tracker is dragged and
// applied.
class TextLabelTrackTest : public TextLabelTest {
 protected:
  void SetUp() override {
    TextLabelTest::SetUp();
    dc = std::make_unique<platform::gdi::RecordingDC>(254, DT_RASDISPLAY);
    hdc = dc.get();
    SetMapMode(hdc, MM_LOMETRIC);
    label = host.Create(kElementLabel);
    p = AsLabel(label.Get());
  }
  PDLabel* Element() { return Object(label.Get()); }
  void Draw(int zoom) {
    host.Mutable().edit.zoom = zoom;
    Element()->Draw(hdc, kLabelRect, zoom);
  }
  static constexpr RECT kLabelRect{0, 0, 6000, -3000};
  std::unique_ptr<platform::gdi::RecordingDC> dc;
  HDC hdc = nullptr;
  ComPtr<IDispatch> label;
  ComPtr<IPDLabel> p;
};

TEST_F(TextLabelTrackTest, RightAlignedTextEndsAtItsPoint) {
  p->put_X(1000);
  p->put_Y(500);
  p->put_Alignment(1);
  Bstr text(u"ABCD");
  p->put_Text(text.Get());
  p->put_FontSize(100);
  for (int zoom : {100, 50, 200}) {
    Draw(zoom);
    const RECT t = Element()->Tracker();
    EXPECT_EQ(t.right, MulDiv(1000, zoom, 100)) << zoom;
    EXPECT_EQ(t.top, -MulDiv(500, zoom, 100)) << zoom;
    EXPECT_EQ(Element()->Anchor().x, MulDiv(1000, zoom, 100));
    const auto& text = dc->Primitives().back();
    ASSERT_EQ(text.kind, platform::gdi::PrimitiveKind::kText);
    EXPECT_EQ(text.state.textAlign, TA_RIGHT | TA_TOP);
    EXPECT_EQ(text.points[0].x, MulDiv(1000, zoom, 100));
    EXPECT_EQ(text.state.font.lfHeight, MulDiv(100, zoom, 100));
  }
}

TEST_F(TextLabelTrackTest, DraggingTheTopHandleSetsFontSizeAndY) {
  p->put_X(1000);
  p->put_Y(1000);
  p->put_FontSize(200);
  Draw(100);
  const RECT t = Element()->Tracker();
  ASSERT_TRUE(Element()->TrackerValid());
  const int midX = (t.left + t.right) / 2;
  const int hit = Element()->HitTest(hdc, kLabelRect, 100, midX, t.top + 1);
  ASSERT_EQ(hit & LabelElement::kHitTop, LabelElement::kHitTop);
  // The top edge goes up to a height of 500.
  ASSERT_EQ(Element()->Track(hdc, kLabelRect, 100, midX, t.bottom + 500 + 1, LabelElement::kHitTop), S_OK);
  Element()->ApplyTrack(hdc, kLabelRect, 100, midX, t.bottom + 501, LabelElement::kHitTop);
  LONG size = 0, y = 0;
  p->get_FontSize(&size);
  p->get_Y(&y);
  EXPECT_EQ(size, 500);
  EXPECT_EQ(y, -Element()->Tracker().top);
}

TEST_F(TextLabelTrackTest, ApplyTrackByAngle) {
  struct Case {
    int orientation;
    int kind;
    RECT tracker;  // what a drag left
    LONG x, y, fontSize;
  };
  // The drawn box (and the unrotated one) is the label's box before the drag: X 100, Y 200.
  const Case cases[] = {
      {0, LabelElement::kHitBottom, {100, -200, 400, -800}, 100, 200, 600},
      {0, LabelElement::kHitTop, {100, -100, 400, -500}, 100, 100, 400},
      {90, LabelElement::kHitRight, {50, -200, 350, -500}, 350, 200, 300},
      {90, LabelElement::kHitLeft, {50, -200, 350, -500}, 100, 200, 300},
      {180, LabelElement::kHitBottom, {0, 100, 300, -400}, 100, 400, 500},
      {-180, LabelElement::kHitTop, {0, 100, 300, -400}, 100, 200, 500},
      {270, LabelElement::kHitLeft, {40, -200, 340, -500}, 40, 200, 300},
      {-90, LabelElement::kHitRight, {40, -200, 340, -500}, 100, 200, 300},
      {45, LabelElement::kHitTop, {0, 0, 10, -10}, 100, 200, 123},
  };
  for (const Case& c : cases) {
    PointTextStyle style;
    style.x = 100;
    style.y = 200;
    style.fontSize = 123;
    style.orientation = c.orientation;
    const RECT box{100, -200, 300, -400};
    style.ApplyTrack(c.tracker, box, box, 100, c.kind);
    EXPECT_EQ(style.x, c.x) << c.orientation << " " << c.kind;
    EXPECT_EQ(style.y, c.y) << c.orientation << " " << c.kind;
    EXPECT_EQ(style.fontSize, c.fontSize) << c.orientation << " " << c.kind;
  }
  // A move keeps the offset between the drawn and the unrotated box.
  PointTextStyle style;
  style.orientation = 45;
  style.ApplyTrack(RECT{150, -250, 350, -450}, RECT{100, -200, 300, -400},
                   RECT{120, -210, 320, -410}, 50, LabelElement::kHitInside);
  EXPECT_EQ(style.x, MulDiv(170, 100, 50));
  EXPECT_EQ(style.y, -MulDiv(-260, 100, 50));
}

TEST_F(TextLabelTrackTest, DetachedLabelDrawsNothing) {
  Variant index = Variant::I4(0);
  host.List().RemoveElement(&index);
  dc->ClearPrimitives();
  EXPECT_EQ(Element()->Draw(hdc, kLabelRect, 100), E_FAIL);
  EXPECT_TRUE(dc->Primitives().empty());
  EXPECT_FALSE(Element()->TrackerValid());
}

// Text drawn on a raster: the ink lands in the tracker the geometry gives, on the side of the
// reference point the angle turns it to.
class TextLabelRasterTest : public TextLabelTest {
 protected:
  void SetUp() override {
    TextLabelTest::SetUp();
    label = host.Create(kElementLabel);
    p = AsLabel(label.Get());
    p->put_X(300);  // the middle of the image
    p->put_Y(300);
    p->put_FontSize(60);
    p->put_Color(0);
    Bstr text(u"MMMM");
    p->put_Text(text.Get());
    Bstr face(u"DejaVu Sans");
    p->put_FontFace(face.Get());
  }
  PDLabel* Element() { return Object(label.Get()); }
  ComPtr<IDispatch> label;
  ComPtr<IPDLabel> p;
};

TEST_F(TextLabelRasterTest, TextAtRightAnglesAndDiagonalsLandsInItsTracker) {
  struct Case {
    int angle;
    int sx, sy;  // side of the reference point the ink's middle lies on (device: y down)
  };
  const Case cases[] = {{0, 1, 1}, {45, 1, 1}, {90, -1, 1}, {180, -1, -1}, {270, 1, -1},
                        {-90, 1, -1}, {360 + 90, -1, 1}};
  for (const Case& c : cases) {
    element_test::Raster raster;
    p->put_Orientation(c.angle);
    ASSERT_EQ(Element()->Draw(raster.hdc(), element_test::Raster::kLabelRect, 100), 0);
    const RECT ink = raster.InkBox();
    const RECT tracker = element_test::Raster::DeviceBox(Element()->Tracker());
    ASSERT_GT(ink.right - ink.left, 0) << c.angle;
    EXPECT_GE(ink.left, tracker.left - 2) << c.angle;
    EXPECT_GE(ink.top, tracker.top - 2) << c.angle;
    EXPECT_LE(ink.right, tracker.right + 2) << c.angle;
    EXPECT_LE(ink.bottom, tracker.bottom + 2) << c.angle;
    const POINT anchor = element_test::Raster::DevicePoint(Element()->Anchor());
    EXPECT_EQ(anchor.x, 300);
    EXPECT_EQ(anchor.y, 300);
    const int midX = (ink.left + ink.right) / 2 - anchor.x;
    const int midY = (ink.top + ink.bottom) / 2 - anchor.y;
    EXPECT_EQ(midX > 0 ? 1 : -1, c.sx) << c.angle;
    EXPECT_EQ(midY > 0 ? 1 : -1, c.sy) << c.angle;
    if (c.angle % 90 == 0) {
      // Along the line the ink spans nearly the whole tracker.
      const bool horizontal = ((c.angle % 360) + 360) % 180 == 0;
      const int inkLength = horizontal ? ink.right - ink.left : ink.bottom - ink.top;
      const int boxLength = horizontal ? tracker.right - tracker.left : tracker.bottom - tracker.top;
      EXPECT_GE(inkLength * 10, boxLength * 8) << c.angle;
      EXPECT_EQ(Element()->Rotation(), c.angle) << c.angle;
    }
  }
}

TEST_F(TextLabelRasterTest, AnyAngleDraws) {
  for (LONG angle : {1, -1, 721, 100000, -100000, INT32_MAX, INT32_MIN}) {
    element_test::Raster raster;
    p->put_Orientation(angle);
    Element()->Draw(raster.hdc(), element_test::Raster::kLabelRect, 100);
    EXPECT_GT(raster.Count(RECT{0, 0, 600, 600}, RGB(255, 255, 255)), 0);
    EXPECT_GT(raster.InkBox().right, 0) << angle;
  }
}

TEST_F(TextLabelRasterTest, MissingFaceFallsBackToARealFont) {
  Bstr face(u"No Such Face 0x7F");
  p->put_FontFace(face.Get());
  element_test::Raster raster;
  Element()->Draw(raster.hdc(), element_test::Raster::kLabelRect, 100);
  const RECT ink = raster.InkBox();
  EXPECT_GT(ink.right - ink.left, 60);  // four letters 6 mm high
  EXPECT_GT(ink.bottom - ink.top, 20);
}

TEST_F(TextLabelRasterTest, OpaqueBackgroundFillsTheCellAndCentredTextStraddlesThePoint) {
  p->put_Transparent(VARIANT_FALSE);
  p->put_BkColor(RGB(0, 200, 0));
  p->put_Alignment(0);
  element_test::Raster raster;
  Element()->Draw(raster.hdc(), element_test::Raster::kLabelRect, 100);
  const RECT tracker = element_test::Raster::DeviceBox(Element()->Tracker());
  const RECT green = raster.InkBox(RGB(255, 255, 255));
  EXPECT_NEAR(green.left, tracker.left, 2);
  EXPECT_NEAR(green.right, tracker.right, 2);
  EXPECT_NEAR(green.top, tracker.top, 2);
  EXPECT_NEAR(green.bottom, tracker.bottom, 2);
  EXPECT_NEAR((tracker.left + tracker.right) / 2, 300, 2);
  EXPECT_GT(raster.Count(tracker, RGB(0, 200, 0)), (tracker.right - tracker.left) * 5);
}

}  // namespace
