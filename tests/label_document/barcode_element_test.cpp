// The barcode element: its line, defaults, member rules, data-bindable table, drawing in the
// four orientations (a recording context logs bars and text pieces) and tracking.
#include "label_document/barcode_element.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label_document/base/stream_records.h"
#include "label_document/label_document.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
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
using Host = DocumentLabelHost;

// Runs barcode elements inside a host document and compares saved lines, properties, recorded
// primitives and tracker frames with figures worked out by hand. The base fixture registers the
// element class, sets document defaults and creates elements through the document; the drawing
// fixture adds a recording context and one ready element. Drawing tests set properties, call Draw
// and read the primitives, which pile up in the context until cleared. Draw also records the
// tracker frame, so the tracking tests go through Draw, HitTest, Track and ApplyTrack in that
// order.
std::string Utf8(BSTR b) { return platform::com::Utf16ToUtf8(b ? std::u16string_view(b) : u""); }

class BarcodeElementTest : public ::testing::Test {
 protected:
  void TearDown() override { RegisterElementClass(kElementBarCode, previous_); }
  void SetUp() override {
    // The factory gets the real class while the test runs, and its previous one back after.
    previous_ = RegisterElementClass(kElementBarCode, nullptr);
    // This has to follow the call that fetched previous_. The other way round, previous_ would
    // hold the class registered here and TearDown would leave it in place for later tests.
    RegisterBarcodeClasses();
    // A new barcode takes these over: 8388608, Arial, 400 and 1 reappear in its saved line, and
    // the font size enters the expected text positions and frame heights. Changing one changes
    // those expectations.
    host.doc.Settings().layout.foreColor = 8388608;
    host.doc.Settings().textDefaults.fontFace = Bstr(u"Arial");
    host.doc.Settings().textDefaults.fontSize = 400;
    host.doc.Settings().textDefaults.charset = 1;
  }
  // A new barcode named name; *out its object.
  PDBarCode* Create(const char16_t* name = u"B1") {
    IDispatch* d = nullptr;
    Bstr n(name);
    EXPECT_EQ(host.doc.Elements().CreateElement(kElementBarCode, n.Get(), &d), S_OK);
    // disp takes over the reference that CreateElement handed out. Another Create replaces it, so
    // an earlier raw pointer then depends on the document still holding its element.
    disp = ComPtr<IDispatch>::Adopt(d);
    // The downcast names IPDBarCode as the way from IDispatch to the class, so it holds only if
    // the document handed out the IDispatch of that interface.
    return static_cast<PDBarCode*>(static_cast<IPDBarCode*>(d));
  }
  std::string SavedLine(PDBarCode* b) {
    ComPtr<IStream> stream;
    EXPECT_EQ(platform::com::CreateMemoryStream(stream.Put()), S_OK);
    EXPECT_EQ(b->Save(stream.Get()), S_OK);
    LARGE_INTEGER zero{};
    // Save leaves the stream position behind the record; without going back to the start, the read
    // below would find nothing.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    Bstr line;
    EXPECT_EQ(ReadLengthPrefixedString(line.Put(), stream.Get(), kMaxRecordBytes), S_OK);
    return line.Utf8();
  }

  ElementCreator previous_ = nullptr;
  Host host;
  ComPtr<IDispatch> disp;
};

TEST_F(BarcodeElementTest, NewBarcodeSavesItsDefaults) {
  PDBarCode* b = Create();
  // The group after the name holds X 1000, Y 100, the colour, height 600, long height 1000, narrow
  // 30 and wide 60. The drawing and fit tests further down calculate with these numbers.
  EXPECT_EQ(SavedLine(b),
            "BARCODE:B1:1000,100,8388608,600,1000,30,60,0,0,0:1,0,Arial,400,1,0,0,0:"
            "1,0123456789,0123456789,A,B,0,0,16:0,0,0,");
}

TEST_F(BarcodeElementTest, SaveEscapesTextsAndReadsBack) {
  // The texts contain the line's own separators on purpose, and so does the element's name.
  PDBarCode* b = Create(u"a:b");
  Bstr value(u"12:34,5"), href(u"http://x.test/a?b=c");
  ASSERT_EQ(b->put_Value(value.Get()), S_OK);
  ASSERT_EQ(b->put_Href(href.Get()), S_OK);
  ASSERT_EQ(b->put_DeviceMode(VARIANT_TRUE), S_OK);
  ASSERT_EQ(b->put_Orientation(270), S_OK);
  ASSERT_EQ(b->put_Code(12), S_OK);
  const std::string line = SavedLine(b);
  // Inside a text a colon is written as \C and a comma as \c, so neither can split the line; '/',
  // '?' and '=' go out unchanged. VARIANT_TRUE is saved as -1.
  EXPECT_EQ(line,
            "BARCODE:a\\Cb:1000,100,8388608,600,1000,30,60,-1,0,270:1,0,Arial,400,1,0,0,0:"
            "12,12\\C34\\c5,0123456789,A,B,0,0,16:0,0,0,http\\C//x.test/a?b=c");

  // Loading into a second element that still has its defaults proves that the values checked below
  // came from the line.
  PDBarCode* c = Create(u"copy");
  Bstr text(platform::com::Utf8ToUtf16(line));
  ASSERT_EQ(c->Load(text.Get()), S_OK);
  EXPECT_EQ(Utf8(c->Props().value.Get()), "12:34,5");
  EXPECT_EQ(Utf8(c->Props().href.Get()), "http://x.test/a?b=c");
  EXPECT_EQ(c->Props().orientation, 270);
  EXPECT_EQ(c->Props().code, 12);
  EXPECT_NE(c->Props().deviceMode, 0);
}

TEST_F(BarcodeElementTest, ShortLineKeepsNumbersAndEmptiesTexts) {
  PDBarCode* b = Create();
  Bstr href(u"keep");
  ASSERT_EQ(b->put_Href(href.Get()), S_OK);
  // The keyword is accepted in lower case, and the line stops after two numbers, so everything
  // from the colour on is absent.
  Bstr line(u"barcode:x:5,6");
  ASSERT_EQ(b->Load(line.Get()), S_OK);
  const PDBarCode::Properties& p = b->Props();
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  EXPECT_EQ(p.color, 8388608u);
  EXPECT_EQ(p.height, 600);
  EXPECT_EQ(p.wide, 60);
  EXPECT_EQ(p.code, 1);
  EXPECT_EQ(p.supplementDistance, 16);
  // Unlike the numbers, which keep their old values, these texts become empty when the line does
  // not reach them.
  for (const Bstr* t : {&p.fontFace, &p.value, &p.alternateValue, &p.startCharacter,
                        &p.stopCharacter})
    EXPECT_EQ(t->Length(), 0u);
  // The link is the exception among the texts: a line that ends before it leaves the old one.
  EXPECT_EQ(Utf8(p.href.Get()), "keep");
}

TEST_F(BarcodeElementTest, ForeignKeywordChangesNothing) {
  PDBarCode* b = Create();
  // The numbers after the keyword are readable, so X staying at 1000 shows that the keyword is
  // checked before anything is stored.
  Bstr line(u"SHAPE:x:5,6");
  EXPECT_EQ(b->Load(line.Get()), E_FAIL);
  EXPECT_EQ(b->Props().x, 1000);
  EXPECT_EQ(Utf8(b->Props().value.Get()), "0123456789");
}

TEST_F(BarcodeElementTest, DetachedAndLockedRules) {
  PDBarCode* b = Create();
  host.doc.Settings().edit.protectLockedElements = TRUE;
  // Locking works while protection is on because the element is not locked yet. Unlocking is then
  // refused like other changes, and the document's protection has to be switched off first.
  ASSERT_EQ(b->put_Locked(VARIANT_TRUE), S_OK);
  EXPECT_EQ(b->put_X(5), MAKE_HRESULT(1, 4, 10008));
  EXPECT_EQ(b->put_Locked(VARIANT_FALSE), MAKE_HRESULT(1, 4, 10008));
  EXPECT_EQ(b->Props().x, 1000);
  host.doc.Settings().edit.protectLockedElements = FALSE;
  // The element is still locked here; without the document's protection the lock alone does not
  // stop a change. The 5 stored now is read back after Detach.
  EXPECT_EQ(b->put_X(5), S_OK);

  b->Detach();
  LONG x = 0;
  // X is held by the element itself and stays readable without an owner, whereas writing it fails
  // with 10003. Name and selection cannot be read any more and answer 10001.
  EXPECT_EQ(b->get_X(&x), S_OK);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(b->get_X(nullptr), E_POINTER);
  EXPECT_EQ(b->put_X(7), MAKE_HRESULT(1, 4, 10003));
  IErrorInfo* info = nullptr;
  // The error object belongs to the thread and GetErrorInfo clears it, so it must be fetched right
  // after the failing put_X. The caller then owns the reference and releases it below.
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  BSTR description = nullptr;
  info->GetDescription(&description);
  EXPECT_EQ(Utf8(description), "Invalid element.");
  SysFreeString(description);
  info->Release();
  BSTR name = nullptr;
  EXPECT_EQ(b->get_Name(&name), MAKE_HRESULT(1, 4, 10001));
  VARIANT_BOOL selected = 0;
  EXPECT_EQ(b->get_Selected(&selected), MAKE_HRESULT(1, 4, 10001));
  ComPtr<IStream> stream;
  platform::com::CreateMemoryStream(stream.Put());
  EXPECT_EQ(b->Save(stream.Get()), E_UNEXPECTED);
  EXPECT_EQ(b->SetDefaults(), E_FAIL);
  RecordingDC dc(96, DT_RASDISPLAY);
  EXPECT_EQ(b->Draw(&dc, RECT{0, 0, 100, -100}, 100), E_FAIL);
  EXPECT_TRUE(dc.Primitives().empty());
}

TEST_F(BarcodeElementTest, MembersByNameThroughDispatch) {
  PDBarCode* b = Create();
  ASSERT_EQ(kPDBarCodeTable.Problem(), nullptr);
  struct Member {
    const char16_t* name;
    DISPID dispid;
  };
  // The ids are part of the interface, since callers may bind by number instead of name. Value has
  // 0, which is DISPID_VALUE, and that makes it the default member invoked below.
  const Member members[] = {{u"X", 100},           {u"HeightLong", 1},    {u"Code", 4},
                            {u"HumanReadable", 5}, {u"DeviceMode", 10},   {u"AddCheckSum", 12},
                            {u"SupplementDistance", 14}, {u"Value", 0},   {u"PropInfo", 128},
                            {u"Index", 131},       {u"Href", 133},        {u"ShowProperties", 320}};
  for (const Member& m : members) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(m.name)};
    // No row expects -7, so an id that was left unwritten cannot pass for a match.
    DISPID id = -7;
    EXPECT_EQ(disp->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, m.dispid) << Utf8(const_cast<BSTR>(m.name));
  }
  // The default member is the value.
  VARIANT result;
  VariantInit(&result);
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  ASSERT_EQ(disp->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr,
                         nullptr),
            S_OK);
  ASSERT_EQ(result.vt, VT_BSTR);
  EXPECT_EQ(Utf8(result.bstrVal), "0123456789");
  VariantClear(&result);
  LONG type = 0, state = 0;
  EXPECT_EQ(b->get_ElementType(&type), S_OK);
  EXPECT_EQ(type, 6);
  EXPECT_EQ(b->get_ObjectState(&state), S_OK);
  EXPECT_EQ(state, 4);
  LONG index = -1;
  EXPECT_EQ(b->get_Index(&index), S_OK);
  EXPECT_EQ(index, 0);
}

TEST_F(BarcodeElementTest, PropInfoTable) {
  PDBarCode* b = Create();
  struct Row {
    LONG prop;
    const char* name;
    VARTYPE type;
  };
  const Row rows[] = {{0, "Value", VT_BSTR},       {1, "AlternateValue", VT_BSTR},
                      {12, "Color", VT_I4},        {15, "Code", VT_I4},
                      {22, "AppendChecksumToText", VT_BOOL}, {23, "Narrow", VT_I4},
                      {24, "Wide", VT_I4},         {26, "DeviceMode", VT_BOOL}};
  for (const Row& r : rows) {
    VARIANT v;
    // The second argument selects what is returned: 0 the property's name, 1 its VARTYPE as a
    // VT_I4 number, and 2 a string that is empty for Value.
    ASSERT_EQ(b->get_PropInfo(r.prop, 0, &v), S_OK);
    EXPECT_EQ(Utf8(v.bstrVal), r.name);
    VariantClear(&v);
    ASSERT_EQ(b->get_PropInfo(r.prop, 1, &v), S_OK);
    EXPECT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, r.type);
  }
  VARIANT v;
  // 26 is the last property; the index after it gives S_FALSE and a VT_NULL variant, so a caller
  // can count up until the success code changes.
  EXPECT_EQ(b->get_PropInfo(27, 0, &v), S_FALSE);
  EXPECT_EQ(v.vt, VT_NULL);
  ASSERT_EQ(b->get_PropInfo(0, 2, &v), S_OK);
  EXPECT_EQ(Utf8(v.bstrVal), "");
  VariantClear(&v);
  CAUUID pages{};
  ASSERT_EQ(b->GetPages(&pages), S_OK);
  ASSERT_EQ(pages.cElems, 6u);
  EXPECT_EQ(pages.pElems[2], element_pages::kBarcode);
  EXPECT_EQ(pages.pElems[4], element_pages::kOrientationOrt);
  // GetPages allocates the array with the COM task allocator, and the caller has to free it.
  CoTaskMemFree(pages.pElems);
}

TEST_F(BarcodeElementTest, PlacementPointSetsOrigin) {
  host.doc.Settings().edit.zoom = 200;
  // The placing state must be set before Create, because the origin is taken while the element is
  // created. At zoom 200 the point is halved: 800 becomes X 400 and 400 becomes Y 200, in place of
  // the defaults 1000 and 100.
  host.placing = true;
  host.placePoint = POINT{800, 400};  // label-relative, y down, at zoom 200
  PDBarCode* b = Create();
  EXPECT_EQ(b->Props().x, 400);
  EXPECT_EQ(b->Props().y, 200);
}

// The default symbol (Code 39 of "0123456789": start, ten digits, stop) runs 83 narrow and 36
// wide modules; the default label is 12000 x 6000.
TEST_F(BarcodeElementTest, SizesTheBarsCannotHaveAreRefused) {
  enum Member { kNarrow, kWide, kHeight, kHeightLong };
  struct Case {
    const char* what;
    Member member;
    LONG value;
    HRESULT expected;
    LONG orientation = 0;
    LONG code = 1;
  };
  // The counts come from twelve characters of six narrow and three wide elements, 72 and 36, plus
  // 11 narrow gaps between them: 83 and 36. Code 5 is UPC-A, which refuses the ten default digits,
  // so no run can be measured and the module width alone is held against the label.
  const Case cases[] = {
      {"negative narrow", kNarrow, -1, E_INVALIDARG},
      {"narrow 0", kNarrow, 0, E_INVALIDARG},
      {"narrow 1", kNarrow, 1, S_OK},
      {"narrow that just fits: 83 * 118 + 36 * 60 = 11954", kNarrow, 118, S_OK},
      {"narrow one too wide: 12037", kNarrow, 119, E_INVALIDARG},
      {"the largest narrow", kNarrow, 0x7FFFFFFF, E_INVALIDARG},
      {"turned, the label's height counts: 83 * 46 + 2160 = 5978", kNarrow, 46, S_OK, 90},
      {"turned, one too wide: 6061", kNarrow, 47, E_INVALIDARG, 270},
      {"upside down, the width counts", kNarrow, 118, S_OK, 180},
      {"a value the symbology refuses: a module as wide as the label", kNarrow, 12000, S_OK, 0, 5},
      {"a value the symbology refuses: a module wider", kNarrow, 12001, E_INVALIDARG, 0, 5},
      {"negative wide", kWide, -60, E_INVALIDARG},
      {"wide 0", kWide, 0, E_INVALIDARG},
      {"wide that just fits: 83 * 30 + 36 * 264 = 11994", kWide, 264, S_OK},
      {"wide one too wide: 12030", kWide, 265, E_INVALIDARG},
      {"height 0", kHeight, 0, E_INVALIDARG},
      {"negative height", kHeight, -600, E_INVALIDARG},
      {"height 1", kHeight, 1, S_OK},
      {"long height 0", kHeightLong, 0, E_INVALIDARG},
      {"negative long height", kHeightLong, -1, E_INVALIDARG},
      {"long height below the height", kHeightLong, 300, S_OK},
  };
  for (const Case& c : cases) {
    // A fresh element per case keeps an accepted width from changing the run that the next case is
    // measured with.
    PDBarCode* b = Create();
    ASSERT_EQ(b->put_Orientation(c.orientation), S_OK);
    ASSERT_EQ(b->put_Code(c.code), S_OK);
    const PDBarCode::Properties before = b->Props();
    // The counter is read after orientation and code are set, so that a redraw they ask for is not
    // counted against the setter under test.
    const int redraws = host.redraws;
    HRESULT hr = E_FAIL;
    LONG got = 0;
    switch (c.member) {
      // Assignment binds tighter than the comma, so hr keeps the setter's result and the getter's
      // is dropped.
      case kNarrow: hr = b->put_Narrow(c.value), b->get_Narrow(&got); break;
      case kWide: hr = b->put_Wide(c.value), b->get_Wide(&got); break;
      case kHeight: hr = b->put_Height(c.value), b->get_Height(&got); break;
      case kHeightLong: hr = b->put_HeightLong(c.value), b->get_HeightLong(&got); break;
    }
    EXPECT_EQ(hr, c.expected) << c.what;
    if (c.expected == S_OK) {
      EXPECT_EQ(got, c.value) << c.what;
      // An accepted size asks for exactly one redraw; a refused one, below, asks for none and
      // leaves all four sizes as they were.
      EXPECT_EQ(host.redraws, redraws + 1) << c.what;
    } else {
      const PDBarCode::Properties& after = b->Props();
      EXPECT_EQ(after.narrow, before.narrow) << c.what;
      EXPECT_EQ(after.wide, before.wide) << c.what;
      EXPECT_EQ(after.height, before.height) << c.what;
      EXPECT_EQ(after.heightLong, before.heightLong) << c.what;
      EXPECT_EQ(host.redraws, redraws) << c.what;
    }
  }
}

TEST_F(BarcodeElementTest, TheFitFollowsTheLabelAndOwnerRulesComeFirst) {
  PDBarCode* b = Create();
  host.doc.Settings().layout.width = 5000;  // 83 * 30 + 36 * 60 = 4650
  EXPECT_EQ(b->put_Wide(70), E_INVALIDARG);  // 5010
  EXPECT_EQ(b->put_Wide(69), S_OK);          // 4974
  Bstr longer(u"01234567890");                // the value may still grow past the label
  EXPECT_EQ(b->put_Value(longer.Get()), S_OK);
  // 29 is less than the present 30 and is refused all the same: what counts is the run the new
  // width would give, not whether it shrinks the symbol.
  EXPECT_EQ(b->put_Narrow(29), E_INVALIDARG);  // 96 * 29 + 39 * 69 = 5475
  EXPECT_EQ(b->Props().narrow, 30);
  // A protected locked or a detached element says so before the value is looked at.
  host.doc.Settings().edit.protectLockedElements = TRUE;
  ASSERT_EQ(b->put_Locked(VARIANT_TRUE), S_OK);
  EXPECT_EQ(b->put_Height(0), MAKE_HRESULT(1, 4, 10008));
  // The element is still locked at this point, yet the error that follows is the one for a
  // detached element, not the one for a locked one.
  b->Detach();
  EXPECT_EQ(b->put_Narrow(-1), MAKE_HRESULT(1, 4, 10003));
}

TEST_F(BarcodeElementTest, LineWithSizesTheBarsCannotHaveIsNotRead) {
  struct Case {
    const char* what;
    const char16_t* geometry;  // X, Y, Color, Height, HeightLong, Narrow, Wide
    HRESULT expected;
    LONG height, heightLong, narrow, wide;
  };
  // A sound line moves the element to (5, 6); a refused one changes nothing (defaults 1000, 100).
  const Case cases[] = {
      {"sound sizes", u"5,6,0,700,900,25,50", S_OK, 700, 900, 25, 50},
      {"height 0", u"5,6,0,0,900,25,50", E_INVALIDARG, 600, 1000, 30, 60},
      {"negative long height", u"5,6,0,700,-900,25,50", E_INVALIDARG, 600, 1000, 30, 60},
      {"negative narrow", u"5,6,0,700,900,-25,50", E_INVALIDARG, 600, 1000, 30, 60},
      {"narrow 0", u"5,6,0,700,900,0,50", E_INVALIDARG, 600, 1000, 30, 60},
      {"negative wide", u"5,6,0,700,900,25,-50", E_INVALIDARG, 600, 1000, 30, 60},
      {"wide 0", u"5,6,0,700,900,25,0", E_INVALIDARG, 600, 1000, 30, 60},
      {"narrow that just fits", u"5,6,0,700,900,118,60", S_OK, 700, 900, 118, 60},
      {"wider than the label, 83 * 130 + 36 * 50 = 12590: kept as the file has it",
       u"5,6,0,700,900,130,50", S_OK, 700, 900, 130, 50},
  };
  for (const Case& c : cases) {
    PDBarCode* b = Create();
    // The rest of the line is the same in each case. Its last group starts with -1, the lock flag,
    // which a new element has at 0.
    const std::u16string line = std::u16string(u"BARCODE:n:") + c.geometry +
                                u",0,0,0:1,0,Arial,400,1,0,0,0:1,0123456789,0123456789,A,B,0,0,16:"
                                u"-1,0,0,";
    Bstr text(line);
    ASSERT_EQ(b->Load(text.Get()), c.expected) << c.what;
    const PDBarCode::Properties& p = b->Props();
    EXPECT_EQ(p.x, c.expected == S_OK ? 5 : 1000) << c.what;
    EXPECT_EQ(p.y, c.expected == S_OK ? 6 : 100) << c.what;
    EXPECT_EQ(p.height, c.height) << c.what;
    EXPECT_EQ(p.heightLong, c.heightLong) << c.what;
    EXPECT_EQ(p.narrow, c.narrow) << c.what;
    EXPECT_EQ(p.wide, c.wide) << c.what;
    // The lock flag comes near the end of the line, after the sizes, so it shows that a line is
    // applied as a whole or not at all.
    EXPECT_EQ(b->Locked(), c.expected == S_OK ? -1 : 0) << c.what;
  }
  // Through the document, as a label file is read: a layout smaller than the symbol (set before
  // or after the element) leaves the file's widths, so the label saves as it was read.
  Bstr layout(u"LAYOUT:6000,3000,0,0,0,0:-1,16777215,0,0,0,0:-1,16777215,0,0,0,0,0:");
  ASSERT_EQ(host.doc.ExecuteCommand(layout.Get()), S_OK);
  ASSERT_EQ(host.doc.Settings().layout.width, 6000);
  Bstr wide(u"BARCODE:w:5,6,0,700,900,50,60,0,0,0:1,0,Arial,400,1,0,0,0:"
            u"1,0123456789,0123456789,A,B,0,0,16:0,0,0,");  // 83 * 50 + 2160 = 6310
  ASSERT_EQ(host.doc.ExecuteCommand(wide.Get()), S_OK);
  // The elements of the loop above are still in the document; the one just read is the last.
  const int last = host.doc.Elements().Count() - 1;
  auto* loaded = static_cast<PDBarCode*>(
      static_cast<IPDBarCode*>(host.doc.Elements().At(last).object));
  // put_Narrow would refuse 50 on this label, since 6310 exceeds the width of 6000. Reading a line
  // checks that sizes are positive but not that they fit.
  EXPECT_EQ(loaded->Props().narrow, 50);
  EXPECT_EQ(loaded->Props().height, 700);
}

// Drawing, logged in HIMETRIC on a display-like recording context.
class BarcodeDrawTest : public BarcodeElementTest {
 protected:
  void SetUp() override {
    // The base SetUp has to come first: Create below needs the registered class and the document
    // defaults.
    BarcodeElementTest::SetUp();
    SetMapMode(&dc, MM_HIMETRIC);
    b = Create();
  }
  // A failed ASSERT in here ends Put but not the calling test, which would go on with the old code
  // or value.
  void Put(LONG code, const char16_t* value) {
    Bstr v(value);
    ASSERT_EQ(b->put_Code(code), S_OK);
    ASSERT_EQ(b->put_Value(v.Get()), S_OK);
  }
  std::vector<Primitive> Of(PrimitiveKind kind) const {
    std::vector<Primitive> out;
    for (const Primitive& p : dc.Primitives())
      if (p.kind == kind) out.push_back(p);
    return out;
  }
  static std::string TextOf(const Primitive& p) { return platform::com::Utf16ToUtf8(p.text); }
  // The bars of every fill of a recording: (left, top) and (right, bottom) of each rectangle.
  static std::vector<RECT> BarsOf(const RecordingDC& d) {
    std::vector<RECT> out;
    for (const Primitive& p : d.Primitives()) {
      if (p.kind != PrimitiveKind::kPolyPolygon) continue;
      // A bar is four points, and the first and third are opposite corners; a remainder of fewer
      // than four is ignored.
      for (std::size_t i = 0; i + 3 < p.points.size(); i += 4)
        out.push_back(RECT{p.points[i].x, p.points[i].y, p.points[i + 2].x, p.points[i + 2].y});
    }
    return out;
  }
  std::vector<RECT> Bars() const { return BarsOf(dc); }

  // At 2540 dpi one HIMETRIC unit is one device pixel, so expected coordinates need no rounding.
  RecordingDC dc{2540, DT_RASDISPLAY};
  // MM_HIMETRIC counts y upwards, hence a top greater than the bottom. The rectangle is 12000 by
  // 6000 like the default label, and its offset exposes a mix-up of label and context coordinates.
  const RECT label{1000, 5000, 13000, -1000};
  PDBarCode* b = nullptr;
};

TEST_F(BarcodeDrawTest, PatternValueDrawsItsModules) {
  // With code 0 the value is the pattern itself. Bar, space and bar of 30 each run from 2000 to
  // 2090, and the height of 600 takes them from 4900 down to 4300.
  Put(0, u"1n1");
  Bstr alt(u"ALT");
  ASSERT_EQ(b->put_AlternateValue(alt.Get()), S_OK);
  ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
  // Origin: (1000 + 1000, 5000 - 100).
  EXPECT_EQ(Bars(), (std::vector<RECT>{{2000, 4900, 2030, 4300}, {2060, 4900, 2090, 4300}}));
  // Every bar in one fill: the colour's solid brush and no frame.
  const std::vector<Primitive> fills = Of(PrimitiveKind::kPolyPolygon);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].counts, (std::vector<int>{4, 4}));
  // A visible pen would add to the width of the bars, so the fill must be made without one.
  EXPECT_EQ(fills[0].state.pen.lopnStyle, static_cast<UINT>(PS_NULL));
  EXPECT_EQ(fills[0].state.brush.lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(fills[0].state.brush.lbColor, 8388608u);
  EXPECT_TRUE(Of(PrimitiveKind::kRectangle).empty());
  const std::vector<Primitive> texts = Of(PrimitiveKind::kText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(TextOf(texts[0]), "ALT");
  // Centred under the 90-unit run, at the bottom of the bars.
  EXPECT_EQ(texts[0].points[0], (POINT{2045, 4300}));
  EXPECT_EQ(texts[0].state.textAlign, TA_CENTER | TA_TOP);
  EXPECT_EQ(texts[0].state.font.lfHeight, 400);
  // The frame: width 90, down by text spacing + font size + height.
  EXPECT_EQ(b->Tracker(), (RECT{1000, -100, 1090, -1100}));
}

TEST_F(BarcodeDrawTest, RefusedValueDrawsPlaceholderAndUpcTextPieces) {
  Put(5, u"0360002914");  // ten digits: UPC-A refuses it
  ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
  EXPECT_TRUE(Bars().empty());
  // The placeholder is a red cross: the two diagonals of a 600 by 600 square at the element's
  // origin.
  const std::vector<Primitive> lines = Of(PrimitiveKind::kPolyline);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].state.pen.lopnColor, RGB(255, 0, 0));
  EXPECT_EQ(lines[0].points, (std::vector<POINT>{{2000, 4900}, {2600, 4300}}));
  EXPECT_EQ(lines[1].points, (std::vector<POINT>{{2000, 4300}, {2600, 4900}}));
  // W = 600; "0" is 200 x 400 in the recording font.
  const std::vector<Primitive> texts = Of(PrimitiveKind::kText);
  ASSERT_EQ(texts.size(), 4u);
  // yt is the line under the bars, Y 100 plus height 600 below the label's top; ys lies one font
  // size of 400 higher, for the outer digits.
  const LONG ys = 5000 - 700 + 400, yt = 5000 - 700;
  EXPECT_EQ(TextOf(texts[0]), "0");
  // 970 is X less one narrow module of 30, and 100 is half the digit's width. The last digit
  // mirrors this on the right with 1030, after the run of 600.
  EXPECT_EQ(texts[0].points[0], (POINT{1000 + 970 - 100, ys}));
  EXPECT_EQ(TextOf(texts[1]), "36000");
  // A UPC-A symbol has 95 modules. The two groups sit at modules 28 and 67, equally far from its
  // ends: 600 * 28 / 95 rounds to 177 and 600 * 67 / 95 to 423.
  EXPECT_EQ(texts[1].points[0], (POINT{2000 + MulDiv(600, 28, 95), yt}));
  EXPECT_EQ(TextOf(texts[2]), "2914");  // cut to what the text holds
  EXPECT_EQ(texts[2].points[0], (POINT{2000 + MulDiv(600, 67, 95), yt}));
  // The last piece is the final character of the text, so on this short value the 4 appears in two
  // pieces.
  EXPECT_EQ(TextOf(texts[3]), "4");
  EXPECT_EQ(texts[3].points[0], (POINT{1000 + 1030 + 100 + 600, ys}));
}

TEST_F(BarcodeDrawTest, EncodedTextPiecesForEanAndUpc) {
  struct Case {
    LONG code;
    const char16_t* value;
    std::vector<std::string> pieces;
  };
  // The text splits 1-5-5-1 for UPC-A, 1-6-6 for EAN-13 and 4-4 for EAN-8. The values lack their
  // check digits, so the closing 2, 1 and 4 come from the encoder.
  const Case cases[] = {
      {5, u"03600029145", {"0", "36000", "29145", "2"}},
      {6, u"400638133393", {"4", "006381", "333931"}},
      {8, u"9638507", {"9638", "5074"}},
  };
  for (const Case& c : cases) {
    dc.ClearPrimitives();
    Put(c.code, c.value);
    ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
    std::vector<std::string> got;
    for (const Primitive& p : Of(PrimitiveKind::kText)) got.push_back(TextOf(p));
    EXPECT_EQ(got, c.pieces) << c.code;
  }
}

TEST_F(BarcodeDrawTest, WhichTextIsShown) {
  struct Case {
    LONG code;
    const char16_t* value;
    bool showAlternate;
    bool appendChecks;
    const char* text;
  };
  // For "ABC" the check is 10 + 11 + 12 = 33, the value of X. The third row shows that the
  // alternate text wins over appended checks.
  const Case cases[] = {
      {1, u"ABC", false, false, "ABC"},
      {1, u"ABC", false, true, "ABCx"},  // the mod-43 check, a letter in lower case
      {1, u"ABC", true, true, "ALT"},
      {0, u"1n1", false, false, "ALT"},  // a pattern always shows the alternate value
      {25, u"1n1", false, false, "1n1"},  // outside 1..18: a pattern, text unless asked
      {25, u"1n1", true, false, "ALT"},
      {5, u"03600029145", true, false, "0"},  // UPC-A pieces ignore ShowAlternate
  };
  Bstr alt(u"ALT");
  ASSERT_EQ(b->put_AlternateValue(alt.Get()), S_OK);
  ASSERT_EQ(b->put_AddCheckSum(1), S_OK);
  for (const Case& c : cases) {
    dc.ClearPrimitives();
    Put(c.code, c.value);
    ASSERT_EQ(b->put_ShowAlternate(c.showAlternate ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
    ASSERT_EQ(b->put_AppendChecksumToText(c.appendChecks ? VARIANT_TRUE : VARIANT_FALSE), S_OK);
    ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
    const std::vector<Primitive> texts = Of(PrimitiveKind::kText);
    ASSERT_FALSE(texts.empty());
    // One piece is compared, which for UPC-A is just the leading digit.
    EXPECT_EQ(TextOf(texts[0]), c.text) << c.code;
    EXPECT_FALSE(Bars().empty()) << c.code;
  }
}

TEST_F(BarcodeDrawTest, RefusedValuesDrawThePlaceholderForEverySymbology) {
  struct Case {
    LONG code;
    const char16_t* value;
  };
  // There is one refused value for each code from 1 to 18: a foreign character, an odd count where
  // pairs are needed, or a wrong length.
  const Case cases[] = {
      {1, u"AB*C"},         {2, u"12X4"},     {3, u"123"},           {4, u"\u00e9"},
      {5, u"0360002914"},   {6, u"40063813"}, {7, u"01230000145"},   {8, u"963850"},
      {9, u"ab"},           {10, u"\u00e9"},  {11, u"123"},           {12, u"12A"},
      {13, u"12A"},         {14, u"123"},     {15, u"12345678901231234"}, {16, u"ab"},
      {17, u"\u00e9"},      {18, u"123"},
  };
  for (const Case& c : cases) {
    dc.ClearPrimitives();
    Put(c.code, c.value);
    ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
    EXPECT_TRUE(Bars().empty()) << c.code;
    const std::vector<Primitive> lines = Of(PrimitiveKind::kPolyline);
    ASSERT_EQ(lines.size(), 2u) << c.code;
    EXPECT_EQ(lines[0].state.pen.lopnColor, RGB(255, 0, 0));
    EXPECT_FALSE(Of(PrimitiveKind::kText).empty()) << c.code;  // the text is still shown
    EXPECT_EQ(b->Tracker().right - b->Tracker().left, 600) << c.code;
  }
}

// An empty value draws the symbol the encoder gives for no data (start, any check characters,
// stop), and the placeholder where a symbology needs data (EAN/UPC and GTIN lengths, or an
// empty pattern).
TEST_F(BarcodeDrawTest, EmptyValueDrawsTheEmptySymbolOrThePlaceholder) {
  struct Case {
    LONG code;
    std::size_t bars;  // 0: the placeholder
  };
  // Each bar symbol makes a rectangle of its own, so one-module patterns are counted by modules.
  // Code 93 gives 6 for the start, 3 for each of two checks of value 0 and 7 for the stop, 19 in
  // all; Code 39 gives twice the five bars of its star.
  const Case cases[] = {{0, 0},   {1, 10},  {2, 8},   {3, 4},   {4, 19},  {5, 0},  {6, 0},
                        {7, 0},   {8, 0},   {9, 18},  {10, 18}, {11, 20}, {12, 8}, {13, 10},
                        {14, 0},  {15, 0},  {16, 28}, {17, 26}, {18, 28}};
  for (const Case& c : cases) {
    dc.ClearPrimitives();
    Put(c.code, u"");
    ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
    EXPECT_EQ(Bars().size(), c.bars) << c.code;
    EXPECT_EQ(Of(PrimitiveKind::kPolyline).size(), c.bars == 0 ? 2u : 0u) << c.code;
  }
}

// Lengths past the coordinate range draw the placeholder, never bars that wrapped around.
TEST_F(BarcodeDrawTest, RunPastTheCoordinateRangeDrawsThePlaceholder) {
  for (int technology : {DT_RASDISPLAY, DT_RASPRINTER}) {
    RecordingDC d(2540, technology);
    SetMapMode(&d, MM_HIMETRIC);
    // The default run of 4650 units would become 4.65 billion, beyond the 2147483647 a LONG can
    // hold. Draw still reports success, because the placeholder counts as a drawing.
    ASSERT_EQ(b->Draw(&d, label, 100000000), S_OK);  // 0.3 mm modules at 10^6 times
    EXPECT_TRUE(BarsOf(d).empty()) << technology;
    std::size_t lines = 0;
    for (const Primitive& p : d.Primitives()) lines += p.kind == PrimitiveKind::kPolyline;
    EXPECT_EQ(lines, 2u) << technology;
  }
}

TEST_F(BarcodeDrawTest, OverlongValueDrawsOnlyThePlaceholder) {
  // put_Value takes the 257 characters and the limit shows in Draw. 256 is the longest pattern
  // drawn, and its adjoining bars stay separate rectangles.
  Put(0, std::u16string(257, u'1').c_str());
  ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
  EXPECT_TRUE(Bars().empty());
  EXPECT_EQ(Of(PrimitiveKind::kPolyline).size(), 2u);
  Put(0, std::u16string(256, u'1').c_str());
  dc.ClearPrimitives();
  ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
  EXPECT_EQ(Bars().size(), 256u);
}

TEST_F(BarcodeDrawTest, FourOrientationsTurnBarsTextAndFrame) {
  struct Case {
    LONG orientation;
    RECT firstBar;   // normalised: left, top (greater y), right, bottom
    POINT text;
  };
  // Origin (2000, 4900); bars 30 wide, 600 long; run 90; text point 600 below the origin.
  const Case cases[] = {
      {0, {2000, 4900, 2030, 4300}, {2045, 4300}},
      {90, {1400, 4900, 2000, 4870}, {1400, 4855}},
      {180, {1970, 5500, 2000, 4900}, {1955, 5500}},
      {270, {2000, 4930, 2600, 4900}, {2600, 4945}},
  };
  for (const Case& c : cases) {
    dc.ClearPrimitives();
    Put(0, u"1n1");
    ASSERT_EQ(b->put_Orientation(c.orientation), S_OK);
    ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
    const std::vector<RECT> bars = Bars();
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0], c.firstBar) << c.orientation;
    const std::vector<Primitive> texts = Of(PrimitiveKind::kText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].points[0], c.text) << c.orientation;
    EXPECT_EQ(texts[0].state.font.lfEscapement, c.orientation * 10);
    // This box is relative to the label and stays the same for all four orientations; the tracker
    // is the same box turned about the element's corner (1000, -100).
    const RECT unrotated{1000, -100, 1090, -1100};
    RECT turned = unrotated;
    RotateRectBounds(1000, -100, &turned, c.orientation);
    EXPECT_EQ(b->UnrotatedBox(), unrotated);
    EXPECT_EQ(b->Tracker(), turned) << c.orientation;
    EXPECT_EQ(b->Rotation(), c.orientation);
  }
}

TEST_F(BarcodeDrawTest, OddAngleTurnsOnlyTextAndFrame) {
  Put(0, u"1n1");
  ASSERT_EQ(b->put_Orientation(45), S_OK);
  ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
  EXPECT_EQ(Bars().at(0), (RECT{2000, 4900, 2030, 4300}));
  EXPECT_EQ(Of(PrimitiveKind::kText)[0].state.font.lfEscapement, 450);
  RECT turned{1000, -100, 1090, -1100};
  RotateRectBounds(1000, -100, &turned, 45);
  EXPECT_EQ(b->Tracker(), turned);
  // Bit 1 marks a hit on the body and is masked out, so either answer to that passes; what must
  // not appear at this angle is a resize edge.
  EXPECT_EQ(b->HitTest(&dc, label, 100, 2000 + 10, 5000 - 150) & ~1, 0);
}

TEST_F(BarcodeDrawTest, WithoutTextTheFrameIsStillRecorded) {
  ASSERT_EQ(b->put_HumanReadable(0), S_OK);
  ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
  EXPECT_TRUE(Of(PrimitiveKind::kText).empty());
  EXPECT_TRUE(b->TrackerValid());
  // Hit testing relies on the frame Draw recorded, so it has to work without a text as well.
  EXPECT_EQ(b->HitTest(&dc, label, 100, 2010, 4800) & 1, 1);
}

TEST_F(BarcodeDrawTest, ZoomScalesEveryLength) {
  Put(0, u"1w1");
  // Offsets within the label are halved but the label's corner is not: 1000 + 500 = 1500 and 5000
  // - 50 = 4950. The wide space becomes 30, which puts the second bar at 1515 + 30 = 1545.
  ASSERT_EQ(b->Draw(&dc, label, 50), S_OK);
  EXPECT_EQ(Bars(), (std::vector<RECT>{{1500, 4950, 1515, 4650}, {1545, 4950, 1560, 4650}}));
  EXPECT_EQ(Of(PrimitiveKind::kText)[0].state.font.lfHeight, 200);
}

// A printer-like device draws in whole device pixels: every narrow module has the same width.
TEST_F(BarcodeDrawTest, PrinterDrawsWholeDevicePixels) {
  RecordingDC printer(300, DT_RASPRINTER);
  SetMapMode(&printer, MM_HIMETRIC);
  // The shifted viewport makes device positions differ from a plain conversion of lengths, so the
  // origin below is taken from ToDevice.
  SetViewportOrgEx(&printer, 17, 900, nullptr);
  // The elements take 4, 4, 4, 7, 4, 7 and 4 pixels, so the bars start at 0, 8, 19, 23 and 30 and
  // the run ends at 34. The closing L has narrow width but the long height.
  Put(0, u"1n1w1WL");
  ASSERT_EQ(b->put_HumanReadable(0), S_OK);
  ASSERT_EQ(b->Draw(&printer, label, 100), S_OK);
  // One fill, in device pixels.
  ASSERT_EQ(printer.Primitives().size(), 1u);
  ASSERT_EQ(printer.Primitives()[0].kind, PrimitiveKind::kPolyPolygon);
  // The bars are filled in MM_TEXT, where a unit is a pixel and y grows downwards; hence the
  // heights are added to o.y.
  EXPECT_EQ(printer.Primitives()[0].state.mapMode, MM_TEXT);
  const std::vector<RECT> bars = BarsOf(printer);
  ASSERT_EQ(bars.size(), 5u);
  // 30 and 60 HIMETRIC at 300 dpi: 4 and 7 pixels; 600 and 1000: 71 and 118 pixels.
  const POINT o = printer.ToDevice(POINT{2000, 4900});
  EXPECT_EQ(bars[0], (RECT{o.x, o.y, o.x + 4, o.y + 71}));
  EXPECT_EQ(bars[1], (RECT{o.x + 8, o.y, o.x + 12, o.y + 71}));
  EXPECT_EQ(bars[2], (RECT{o.x + 19, o.y, o.x + 23, o.y + 71}));
  EXPECT_EQ(bars[3], (RECT{o.x + 23, o.y, o.x + 30, o.y + 71}));
  EXPECT_EQ(bars[4], (RECT{o.x + 30, o.y, o.x + 34, o.y + 118}));
  // The caller's map mode must be back afterwards. The frame below follows the rounded pixels: 34
  // of them make 288 units, where the nominal widths would make 5 * 30 + 2 * 60 = 270.
  EXPECT_EQ(printer.GetMapMode(), MM_HIMETRIC);
  // The frame is the run in logical units: 34 pixels.
  EXPECT_EQ(b->Tracker().right - b->Tracker().left, MulDiv(34, 2540, 300));
}

TEST_F(BarcodeDrawTest, DeviceModeTurnsOnTheDevice) {
  struct Case {
    LONG orientation;
    RECT firstBar;  // device pixels relative to the origin
  };
  // The turns match those in logical units, but device y grows downwards: at 90 the run goes down
  // as 0 to 4 and the 71 pixels of height go left as -71 to 0.
  const Case cases[] = {{0, {0, 0, 4, 71}}, {90, {-71, 0, 0, 4}}, {180, {-4, -71, 0, 0}},
                        {270, {0, -4, 71, 0}}};
  RecordingDC printer(300, DT_RASPRINTER);
  SetMapMode(&printer, MM_HIMETRIC);
  SetViewportOrgEx(&printer, 1000, 1000, nullptr);
  Put(0, u"1n1");
  ASSERT_EQ(b->put_HumanReadable(0), S_OK);
  const POINT o = printer.ToDevice(POINT{2000, 4900});
  for (const Case& c : cases) {
    printer.ClearPrimitives();
    ASSERT_EQ(b->put_Orientation(c.orientation), S_OK);
    ASSERT_EQ(b->Draw(&printer, label, 100), S_OK);
    const std::vector<RECT> bars = BarsOf(printer);
    ASSERT_EQ(bars.size(), 2u);
    const RECT r = bars[0];
    EXPECT_EQ((RECT{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y}), c.firstBar)
        << c.orientation;
  }
}

TEST_F(BarcodeDrawTest, TrackingMovesAndResizes) {
  Put(0, u"1n1");
  ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
  // Move the frame by (+500, -200) and apply.
  ASSERT_EQ(b->HitTest(&dc, label, 100, 2010, 4800), 1);
  // The pointer has moved by (+500, -200) from the hit point. Moving down lowers the logical y but
  // raises the element's Y, so 100 becomes 300.
  ASSERT_EQ(b->Track(&dc, label, 100, 2510, 4600, 1), S_OK);
  b->ApplyTrack(&dc, label, 100, 2510, 4600, 1);
  EXPECT_EQ(b->Props().x, 1500);
  EXPECT_EQ(b->Props().y, 300);
  // Bottom edge 500 further down: the bars grow by 500, the long bars keep their extra 400.
  ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
  const RECT t = b->Tracker();
  // The tracker is relative to the label, so the label's corner is added to get context
  // coordinates. The middle of the edge keeps clear of the corners.
  const LONG midX = (label.left + t.left + label.left + t.right) / 2;
  ASSERT_EQ(b->HitTest(&dc, label, 100, midX, label.top + t.bottom - 1) & 0x80, 0x80);
  ASSERT_EQ(b->Track(&dc, label, 100, midX, label.top + t.bottom - 501, 0x80), S_OK);
  // The coordinates passed here are zeros, so the new size comes from the preceding Track. The
  // frame is now 1500 high, and less 400 for the text that leaves 1100 for the bars.
  b->ApplyTrack(&dc, label, 100, 0, 0, 0x80);
  EXPECT_EQ(b->Props().height, 1100);
  EXPECT_EQ(b->Props().heightLong, 1500);

  // At 90 degrees the right edge sets X and the height.
  ASSERT_EQ(b->put_Orientation(90), S_OK);
  ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
  const RECT r = b->Tracker();
  // At 90 degrees the bars reach left from the origin, so the frame's right edge lies at X.
  // Dragging that edge by 200 therefore moves X to 1700 and adds 200 to both heights.
  ASSERT_EQ(r.right, 1500);
  const LONG midY = label.top + (r.top + r.bottom) / 2;
  ASSERT_EQ(b->HitTest(&dc, label, 100, label.left + r.right + 1, midY) & 0x40, 0x40);
  ASSERT_EQ(b->Track(&dc, label, 100, label.left + r.right + 201, midY, 0x40), S_OK);
  b->ApplyTrack(&dc, label, 100, 0, 0, 0x40);
  EXPECT_EQ(b->Props().x, 1700);
  EXPECT_EQ(b->Props().height, 1300);
  EXPECT_EQ(b->Props().heightLong, 1700);
}

// A frame tracked smaller than the text under the bars would leave them no height: the
// heights stay.
TEST_F(BarcodeDrawTest, TrackingKeepsTheBarsAHeight) {
  Put(0, u"1n1");
  ASSERT_EQ(b->Draw(&dc, label, 100), S_OK);
  const RECT t = b->Tracker();  // 1000 high: bars 600, text 400
  const LONG midX = (label.left + t.left + label.left + t.right) / 2;
  ASSERT_EQ(b->HitTest(&dc, label, 100, midX, label.top + t.bottom - 1) & 0x80, 0x80);
  // The bottom edge 700 up: a frame of 300, less than the text's 400.
  ASSERT_EQ(b->Track(&dc, label, 100, midX, label.top + t.bottom + 699, 0x80), S_OK);
  // The frame of 300 less 400 for the text would make the height -100. Track itself accepts the
  // drag, and the heights are held back when it is applied.
  b->ApplyTrack(&dc, label, 100, 0, 0, 0x80);
  EXPECT_EQ(b->Props().height, 600);
  EXPECT_EQ(b->Props().heightLong, 1000);
}

}  // namespace
