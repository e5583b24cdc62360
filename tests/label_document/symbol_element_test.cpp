// The symbol element: what differs from the text label (defaults, the character code in the
// line, drawing one byte whether attached or not, the background mode left as set), and symbols
// drawn from symbol-font faces on a raster.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "element_test_host.h"
#include "label_document/base/stream_records.h"
#include "label_document/symbol_element.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"

using namespace label_document;

namespace {

using element_test::Raster;
using element_test::TestHost;
using element_test::Utf8;
using platform::com::Bstr;
using platform::com::ComPtr;

ComPtr<IPDSymbol> AsSymbol(IDispatch* d) {
  ComPtr<IPDSymbol> p;
  d->QueryInterface(IPDSymbol::kIid, p.PutVoid());
  return p;
}

PDSymbol* Object(IPDSymbol* p) { return static_cast<PDSymbol*>(p); }

// A symbol that never joined a label.
ComPtr<IPDSymbol> LooseSymbol() {
  IUnknown* object = nullptr;
  LabelElement* element = nullptr;
  if (FAILED(CreateElementObject<PDSymbol>(&object, &element))) return {};
  ComPtr<IUnknown> owned = ComPtr<IUnknown>::Adopt(object);
  ComPtr<IPDSymbol> p;
  owned->QueryInterface(IPDSymbol::kIid, p.PutVoid());
  return p;
}

class SymbolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTextLabelClass();
    RegisterSymbolClass();
  }
  std::string SaveLine(IDispatch* d) {
    ComPtr<IElementPersist> persist;
    d->QueryInterface(IElementPersist::kIid, persist.PutVoid());
    ComPtr<IStream> stream;
    platform::com::CreateMemoryStream(stream.Put());
    if (persist->Save(stream.Get()) != S_OK) return "<fail>";
    LARGE_INTEGER zero{};
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    Bstr line;
    ReadLengthPrefixedString(line.Put(), stream.Get(), kMaxRecordBytes);
    return Utf8(line.View());
  }
  HRESULT Load(IDispatch* d, const char* line) {
    ComPtr<IElementPersist> persist;
    d->QueryInterface(IElementPersist::kIid, persist.PutVoid());
    Bstr b(line);
    return persist->Load(b.Get());
  }
  TestHost host;
};

TEST_F(SymbolTest, NewSymbolIsTheCharacterOneInTheTextDefaultsFont) {
  host.Mutable().textDefaults.fontFace = Bstr(u"DejaVu Sans");
  host.Create(kElementLabel);
  ComPtr<IDispatch> d = host.Create(kElementSymbol, u"S");
  ComPtr<IPDSymbol> p = AsSymbol(d.Get());
  ASSERT_TRUE(p);
  LONG symbol = 0, type = 0, x = 0;
  p->get_Symbol(&symbol);
  p->get_ElementType(&type);
  p->get_X(&x);
  EXPECT_EQ(symbol, 49);
  EXPECT_EQ(type, 4);
  EXPECT_EQ(x, 2000);
  Bstr face;
  p->get_FontFace(face.Put());
  EXPECT_EQ(Utf8(face.View()), "DejaVu Sans");
  EXPECT_EQ(SaveLine(d.Get()),
            "SYMBOL:S:2000,2000,8388608,16777215,1,-1,DejaVu Sans,400,1,0,0,0,0:49:0,0,0,");
}

TEST_F(SymbolTest, LineReadsTheCodeByThePercentIRules) {
  ComPtr<IDispatch> d = host.Create(kElementSymbol);
  ComPtr<IPDSymbol> p = AsSymbol(d.Get());
  struct Case {
    const char* group3;
    LONG expected;
  };
  for (const Case& c : {Case{"0x41", 65}, Case{"A", 0}, Case{"010", 8}, Case{"-5", -5}}) {
    const std::string line =
        std::string("symbol:n:1,2,3,4,0,1,F,50,2,0,0,0,30:") + c.group3 + ":-1,0,1252,link";
    ASSERT_EQ(Load(d.Get(), line.c_str()), S_OK) << c.group3;
    LONG symbol = 0;
    p->get_Symbol(&symbol);
    EXPECT_EQ(symbol, c.expected) << c.group3;
  }
  p->put_Symbol(7);
  ASSERT_EQ(Load(d.Get(), "SYMBOL:n:1,2,3,4,0,1,F,50,2,0,0,0,30"), S_OK);
  LONG symbol = 0, charset = 0, orientation = 0;
  p->get_Symbol(&symbol);
  p->get_Charset(&charset);
  p->get_Orientation(&orientation);
  EXPECT_EQ(symbol, 7);  // missing: kept
  EXPECT_EQ(charset, 2);
  EXPECT_EQ(orientation, 30);
  Bstr href;
  p->get_Href(href.Put());
  EXPECT_EQ(Utf8(href.View()), "link");
  EXPECT_EQ(Load(d.Get(), "LABEL:n:1,2,3,4,0,1,F,50,2,0,0,0,30:t:0,0,0,"), E_FAIL);
}

TEST_F(SymbolTest, MembersAndInterfacesOfTheSymbol) {
  ComPtr<IDispatch> d = host.Create(kElementSymbol);
  VARIANT v;
  ComPtr<IPDSymbol> p = AsSymbol(d.Get());
  ASSERT_EQ(p->get_PropInfo(0, 0, &v), S_OK);
  EXPECT_EQ(Utf8(std::u16string_view(v.bstrVal)), "Symbol");
  VariantClear(&v);
  ASSERT_EQ(p->get_PropInfo(0, 1, &v), S_OK);
  EXPECT_EQ(v.lVal, VT_I4);
  EXPECT_EQ(p->get_PropInfo(15, 0, &v), S_FALSE);

  platform::com::Variant value;
  ASSERT_EQ(element_test::GetByName(d.Get(), u"symbol", &value), S_OK);
  EXPECT_EQ(value.vt, VT_I4);
  EXPECT_EQ(value.lVal, 49);

  ComPtr<IConnectionPointContainer> container;
  ASSERT_EQ(d->QueryInterface(IConnectionPointContainer::kIid, container.PutVoid()), S_OK);
  ComPtr<IConnectionPoint> point;
  EXPECT_EQ(container->FindConnectionPoint(kIidPDSymbolEvents, point.Put()), S_OK);
  ComPtr<ISupportErrorInfo> support;
  d->QueryInterface(ISupportErrorInfo::kIid, support.PutVoid());
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IPDSymbol::kIid), S_OK);
  EXPECT_EQ(support->InterfaceSupportsErrorInfo(IPDLabel::kIid), S_FALSE);
  ComPtr<ISpecifyPropertyPages> pages;
  d->QueryInterface(ISpecifyPropertyPages::kIid, pages.PutVoid());
  CAUUID list{};
  ASSERT_EQ(pages->GetPages(&list), S_OK);
  ASSERT_EQ(list.cElems, 5u);
  EXPECT_EQ(list.pElems[1], element_pages::kFontSymbol);
  CoTaskMemFree(list.pElems);

  host.Mutable().edit.protectLockedElements = TRUE;
  p->put_Locked(VARIANT_TRUE);
  EXPECT_EQ(p->put_Symbol(50), static_cast<HRESULT>(0x80040000u + 10008));
}

TEST_F(SymbolTest, DrawsOneByteAndLeavesTheBackgroundMode) {
  ComPtr<IPDSymbol> p = LooseSymbol();
  ASSERT_TRUE(p);
  p->put_Symbol(0x1F4);  // detached: the put is refused, the code stays 49
  LONG symbol = 0;
  p->get_Symbol(&symbol);
  EXPECT_EQ(symbol, 49);

  platform::gdi::RecordingDC dc(254, DT_RASDISPLAY);
  SetMapMode(&dc, MM_LOMETRIC);
  SetBkMode(&dc, TRANSPARENT);
  // Transparent starts as -1 on a loose symbol; a loaded line can turn it off.
  ComPtr<IElementPersist> persist;
  p->QueryInterface(IElementPersist::kIid, persist.PutVoid());
  Bstr line(u"SYMBOL:n:100,100,0,255,0,-1,Symbol,80,2,0,0,0,0:500:0,0,0,");
  ASSERT_EQ(persist->Load(line.Get()), S_OK);
  EXPECT_EQ(Object(p.Get())->Draw(&dc, RECT{0, 0, 1000, -1000}, 100), 0);
  ASSERT_FALSE(dc.Primitives().empty());
  const auto& text = dc.Primitives().back();
  EXPECT_EQ(text.kind, platform::gdi::PrimitiveKind::kText);
  ASSERT_EQ(text.text.size(), 1u);
  EXPECT_EQ(text.text[0], u'\u00F4');  // 500 = 0x1F4: the low byte 0xF4, one character a byte
  EXPECT_EQ(text.state.bkMode, OPAQUE);
  EXPECT_EQ(GetBkMode(&dc), OPAQUE);  // not put back
  EXPECT_EQ(text.state.font.lfCharSet, SYMBOL_CHARSET);
  EXPECT_TRUE(Object(p.Get())->TrackerValid());
}

// Symbols of symbol-font faces, drawn on a raster, leave ink; a code and its low byte draw the
// same picture.
class SymbolRasterTest : public SymbolTest {
 protected:
  std::vector<COLORREF> DrawLine(const char* line, RECT* ink = nullptr, RECT* tracker = nullptr) {
    ComPtr<IDispatch> d = host.Create(kElementSymbol);
    EXPECT_EQ(Load(d.Get(), line), S_OK);
    Raster raster;
    PDSymbol* symbol = Object(AsSymbol(d.Get()).Get());
    symbol->Draw(raster.hdc(), Raster::kLabelRect, 100);
    if (ink) *ink = raster.InkBox();
    if (tracker) *tracker = Raster::DeviceBox(symbol->Tracker());
    return raster.Pixels();
  }
};

TEST_F(SymbolRasterTest, SymbolFacesDrawInk) {
  struct Case {
    const char* face;
    int charset;
    int code;
  };
  const Case cases[] = {{"Symbol", 2, 0x61},     {"Symbol", 2, 0xF4}, {"Wingdings", 2, 0x4A},
                        {"Wingdings", 2, 0xFC},  {"DejaVu Sans", 1, 0x31},
                        {"No Such Symbols", 2, 0x41}};
  for (const Case& c : cases) {
    const std::string line = std::string("SYMBOL:s:300,300,0,0,-1,-1,") + c.face + ",120," +
                             std::to_string(c.charset) + ",0,0,0,0:" + std::to_string(c.code) +
                             ":0,0,0,";
    RECT ink{}, tracker{};
    DrawLine(line.c_str(), &ink, &tracker);
    EXPECT_GT((ink.right - ink.left) * (ink.bottom - ink.top), 100) << c.face << " " << c.code;
    // The glyph's middle lies in its cell (a glyph may overhang its advance a little).
    const POINT mid{(ink.left + ink.right) / 2, (ink.top + ink.bottom) / 2};
    EXPECT_TRUE(mid.x >= tracker.left && mid.x < tracker.right && mid.y >= tracker.top &&
                mid.y < tracker.bottom)
        << c.face << " " << c.code;
  }
}

TEST_F(SymbolRasterTest, OnlyTheLowByteOfTheCodeCounts) {
  const auto low = DrawLine("SYMBOL:s:300,300,0,0,-1,-1,Symbol,120,2,0,0,0,0:244:0,0,0,");
  const auto high = DrawLine("SYMBOL:s:300,300,0,0,-1,-1,Symbol,120,2,0,0,0,0:500:0,0,0,");
  EXPECT_EQ(low, high);
}

TEST_F(SymbolRasterTest, OpaqueSymbolCoversWhatWasDrawnBefore) {
  ComPtr<IDispatch> d = host.Create(kElementSymbol);
  ASSERT_EQ(Load(d.Get(), "SYMBOL:s:300,300,0,65280,0,-1,DejaVu Sans,120,1,0,0,0,0:46:0,0,0,"),
            S_OK);
  Raster raster;
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  RECT all{-300, 300, 300, -300};
  FillRect(raster.hdc(), &all, red);
  DeleteObject(red);
  PDSymbol* symbol = Object(AsSymbol(d.Get()).Get());
  symbol->Draw(raster.hdc(), Raster::kLabelRect, 100);
  const RECT cell = Raster::DeviceBox(symbol->Tracker());
  const RECT inner{cell.left + 1, cell.top + 1, cell.right - 1, cell.bottom - 1};
  EXPECT_EQ(raster.Count(inner, RGB(255, 0, 0)), 0);
  EXPECT_GT(raster.Count(inner, RGB(0, 255, 0)), (inner.right - inner.left) * (inner.bottom - inner.top) / 2);
}

}  // namespace
