// The image element: its line, defaults, members, drawing of the picture and the placeholder,
// the transform pipeline (run on a recording picture and through the element on real pixels),
// decoding of downloaded bytes and bad files.
#include "label_document/image_element.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "label_document/base/stream_records.h"
#include "label_document/error_report.h"
#include "label_document/label_document.h"
#include "platform/com/bstr.h"
#include "platform/com/error_info.h"
#include "platform/com/stream.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"
#include "platform/gdi/recording_dc.h"
#include "platform/image/picture.h"
#include "tests/support/label_hosts.h"

using namespace label_document;

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::gdi::Primitive;
using platform::gdi::PrimitiveKind;
using platform::gdi::RecordingDC;
using platform::image::MakePixel;
using platform::image::Picture;
using platform::image::Pixel;

// Logs debug and download events as text in the order they arrive, so tests can check how many
// there were and how each one starts. Tests clear the list before the step they are interested in.
class ImageHost : public DocumentLabelHost {
 public:
  void FireDebugEvent(const OLECHAR* text) override {
    // A null text is logged as an empty one, since the conversion needs a string.
    events.push_back("debug " + platform::com::Utf16ToUtf8(text ? text : u""));
  }
  void FireDownloadCompleted(int element, bool ok) override {
    events.push_back("completed " + std::to_string(element) + (ok ? " 1" : " 0"));
  }
  std::vector<std::string> events;
};

// Bytes of a picture in a format.
std::string Encoded(const Picture& source, int type) {
  Picture copy = source;
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(copy.Encode(type, bytes)) << copy.LastError();
  return std::string(bytes.begin(), bytes.end());
}

// A 2 x 2 picture: A B on top, C D below.
const Pixel kA = MakePixel(10, 100, 200);
const Pixel kB = MakePixel(250, 50, 0);
const Pixel kC = MakePixel(0, 0, 0);
const Pixel kD = MakePixel(255, 255, 255);
// Four different colours, so any swap of pixels shows. Black and white also sit at the ends of the
// range, which makes clamping in the colour stages visible.
Picture Quad() {
  Picture p;
  EXPECT_TRUE(p.Assign(2, 2, {kA, kB, kC, kD}));
  return p;
}

// Installs the image class for the length of one test and puts the earlier creator back
// afterwards, so other tests in the process see the registration they had.
class ImageElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Registering null returns the creator in place, which TearDown needs. It must happen before
    // RegisterImageClass puts its own creator there.
    previous_ = RegisterElementClass(kElementImage, nullptr);
    RegisterImageClass();
    // In MM_HIMETRIC a unit is 0.01 mm and y grows upwards, which is why the top of the label
    // rectangle is greater than its bottom.
    SetMapMode(&dc, MM_HIMETRIC);
  }
  void TearDown() override { RegisterElementClass(kElementImage, previous_); }

  // The returned pointer is not an owner: the reference goes into `kept` and lasts as long as the
  // fixture. The cast goes through IPDImage to reach the object from its dispatch pointer, and is
  // valid because the element was created as an image. Tests call this repeatedly with the same
  // name and expect success each time.
  PDImage* Create(const char16_t* name = u"I1") {
    IDispatch* d = nullptr;
    Bstr n(name);
    EXPECT_EQ(host.doc.Elements().CreateElement(kElementImage, n.Get(), &d), S_OK);
    kept.push_back(ComPtr<IDispatch>::Adopt(d));
    return static_cast<PDImage*>(static_cast<IPDImage*>(d));
  }
  // An element holding the picture, as a download in PNG leaves it.
  PDImage* WithPicture(const Picture& picture) {
    // Goes through the real download path, so the element also ends up with the PNG image type,
    // and any settings pending at that moment would be applied. That is why tests set their
    // transforms after this call.
    PDImage* e = Create();
    EXPECT_EQ(e->OnContentDownloaded(Encoded(picture, platform::image::kImagePng), u"image/png"),
              ObjectState::kComplete);
    return e;
  }
  // Saves to a memory stream and reads the line back as the length-prefixed record a label stream
  // holds.
  std::string SavedLine(PDImage* e) {
    ComPtr<IStream> stream;
    EXPECT_EQ(platform::com::CreateMemoryStream(stream.Put()), S_OK);
    EXPECT_EQ(e->Save(stream.Get()), S_OK);
    LARGE_INTEGER zero{};
    // Save leaves the position behind the record, so the stream is rewound before reading.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    Bstr line;
    EXPECT_EQ(ReadLengthPrefixedString(line.Put(), stream.Get(), kMaxRecordBytes), S_OK);
    return line.Utf8();
  }
  HRESULT LoadLine(PDImage* e, const std::string& line) {
    Bstr text(platform::com::Utf8ToUtf16(line));
    return e->Load(text.Get());
  }
  std::vector<Pixel> PixelsOf(PDImage* e) {
    // Without a picture the result is an empty list, so a comparison fails cleanly instead of
    // following a null pointer.
    return e->Picture() ? e->Picture()->Pixels() : std::vector<Pixel>{};
  }

  // The creator that was registered before the test; null if there was none.
  ElementCreator previous_ = nullptr;
  ImageHost host;
  // Declared after `host` and so destroyed before it: these references are released while the
  // document still exists.
  std::vector<ComPtr<IDispatch>> kept;
  // 2540 dots per inch make one pixel equal one MM_HIMETRIC unit, so device numbers match logical
  // ones apart from the sign of y.
  RecordingDC dc{2540, DT_RASDISPLAY};
  // 12000 wide and 6000 high. Expected positions are label.left + x and label.top - y, after
  // scaling by the zoom.
  const RECT label{1000, 5000, 13000, -1000};
};

// ---- Line, defaults, members

TEST_F(ImageElementTest, NewImageSavesTheDefaultLineAndStates) {
  PDImage* e = Create();
  // The groups are the name, then position, size and size adjustment, then the 19 transform values
  // in pipeline order, then flags, code page and transfer texts, and last the image type.
  // Threshold is off at -1 and not at 0, because 0 is a level that runs the stage.
  EXPECT_EQ(SavedLine(e),
            "IMAGE:I1:1000,1000,2000,3000,0:0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-1:0,0,0,,,,?,POST:0");
  LONG v = 0;
  EXPECT_EQ(e->get_ObjectState(&v), S_OK);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(e->get_PostResult(&v), S_OK);
  EXPECT_EQ(v, 4);
  EXPECT_EQ(e->get_ElementType(&v), S_OK);
  EXPECT_EQ(v, 5);
  EXPECT_EQ(e->TrackerFlags(), 47);
  EXPECT_EQ(e->get_ObjectState(nullptr), E_POINTER);
}

TEST_F(ImageElementTest, EveryFieldOfTheLineRoundTrips) {
  const std::string line =
      "IMAGE:I1:-5,7,300,400,2:11,12,-1,-1,90,-1,40,9,50,-20,30,40,50,300,-300,5,-1,3,128:"
      "-1,-1,1252,h\\cref,http\\C//x/a\\Cb.png,http\\C//y/up,?a=1&b=2,PUT:4";
  PDImage* e = Create();
  ASSERT_EQ(LoadLine(e, line), S_OK);
  const PDImage::Properties& p = e->Props();
  EXPECT_EQ(p.x, -5);
  EXPECT_EQ(p.height, 400);
  EXPECT_EQ(p.sizeAdjust, 2);
  EXPECT_EQ(p.transform.resizeWidth, 11);
  EXPECT_EQ(p.transform.rotate, 90);
  EXPECT_EQ(p.transform.redAdjust, 300);
  EXPECT_EQ(p.transform.threshold, 128);
  EXPECT_NE(e->Locked(), 0);
  EXPECT_EQ(e->CodePage(), 1252);
  EXPECT_EQ(p.href.Utf8(), "h,ref");
  EXPECT_EQ(p.src.Utf8(), "http://x/a:b.png");
  EXPECT_EQ(p.postParams.Utf8(), "?a=1&b=2");
  EXPECT_EQ(p.postVerb.Utf8(), "PUT");
  EXPECT_EQ(p.imageType, 4);  // kept for the download the line starts
  // Byte equality also shows that values are stored as read: the colour shifts 300 and -300 are
  // not reduced until the pipeline runs.
  EXPECT_EQ(SavedLine(e), line);
}

// Loading a short line is a partial update for the numbers and Href, but PostVerb and PostParams
// are emptied and not kept. The type word is matched without regard to case, and the name in the
// line does not rename the element.
TEST_F(ImageElementTest, ShortLinesKeepNumbersAndHrefButEmptyTheTransferTexts) {
  PDImage* e = Create();
  Bstr href(u"keep");
  ASSERT_EQ(e->put_Href(href.Get()), S_OK);
  ASSERT_EQ(e->put_TransGamma(50), S_OK);
  ASSERT_EQ(LoadLine(e, "image:ignored:10,20"), S_OK);
  EXPECT_EQ(e->Props().x, 10);
  EXPECT_EQ(e->Props().y, 20);
  EXPECT_EQ(e->Props().width, 2000);
  EXPECT_EQ(e->Props().transform.gamma, 50);
  EXPECT_EQ(e->Props().href.Utf8(), "keep");
  EXPECT_EQ(e->Props().postVerb.Utf8(), "");
  EXPECT_EQ(e->Props().postParams.Utf8(), "");
  // Flags are written as -1 or 0 whatever was read.
  ASSERT_EQ(LoadLine(e, "IMAGE:x:1,2,3,4,0:0,0,7,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-1:0,0,0,,,,,"), S_OK);
  // The 7 read for mirror comes back as -1, and the name stays I1 although the line said x.
  EXPECT_EQ(SavedLine(e), "IMAGE:I1:1,2,3,4,0:0,0,-1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,-1:0,0,0,,,,,:0");
  EXPECT_EQ(LoadLine(e, "SHAPE:x:1,1,1"), E_FAIL);
  EXPECT_EQ(e->Props().x, 1);
}

// The placement rectangle is in zoomed units and is scaled back to 100 percent: at zoom 200 the
// left edge 400 becomes 200, and the width 1400 - 400 = 1000 becomes 500. The code page comes from
// the document's text defaults.
TEST_F(ImageElementTest, PlacementRectangleGivesPositionAndSize) {
  host.doc.Settings().edit.zoom = 200;
  host.doc.Settings().textDefaults.codePage = 1250;
  host.placing = true;
  host.placeRect = RECT{400, 600, 1400, 2600};  // label-relative, y down, at zoom 200
  PDImage* e = Create();
  EXPECT_EQ(e->Props().x, 200);
  EXPECT_EQ(e->Props().y, 300);
  EXPECT_EQ(e->Props().width, 500);
  EXPECT_EQ(e->Props().height, 1000);
  EXPECT_EQ(e->CodePage(), 1250);
  // Defaults are read from the document, so once the element is detached there is nothing to read
  // and the call fails.
  e->Detach();
  EXPECT_EQ(e->SetDefaults(), E_FAIL);
}

TEST_F(ImageElementTest, PublishedMembersAndInterfaces) {
  PDImage* e = Create();
  IDispatch* d = kept.back().Get();
  ASSERT_EQ(kPDImageTable.Problem(), nullptr);
  // These numbers are a published contract. A caller may hold a DISPID instead of the name, so
  // renumbering a member would silently send its calls to another one.
  const std::pair<const char16_t*, DISPID> members[] = {
      {u"ElementType", 107},      {u"Name", 102},
      {u"Pindrel", 106},          {u"Hidden", 103},
      {u"Locked", 104},           {u"Selected", 105},
      {u"ShowProperties", 320},   {u"CodePage", 108},
      {u"PropInfo", 128},         {u"ObjectState", 129},
      {u"X", 100},                {u"Y", 101},
      {u"Width", 118},            {u"Height", 119},
      {u"Src", 130},              {u"Index", 131},
      {u"TransMirror", 1},        {u"TransFlip", 2},
      {u"TransRotate", 3},        {u"TransGray", 4},
      {u"TransNegative", 5},      {u"TransDither", 6},
      {u"TransGamma", 7},         {u"TransNoise", 8},
      {u"TransThreshold", 9},     {u"TransBrightness", 10},
      {u"TransContrast", 11},     {u"TransColorizeEffect", 12},
      {u"TransColorizeHue", 13},  {u"TransColorizeSat", 14},
      {u"TransResizeWidth", 15},  {u"TransResizeHeight", 16},
      {u"TransRedAdjust", 17},    {u"TransGreenAdjust", 18},
      {u"TransBlueAdjust", 19},   {u"ApplyTransform", 20},
      {u"Dst", 21},               {u"PostVerb", 22},
      {u"PostParams", 23},        {u"PostResult", 24},
      {u"PostData", 25},          {u"DisableConnectivity", 26},
      {u"ImageType", 27},         {u"Reload", 28},
      {u"SizeAdjust", 29},        {u"ClearTransform", 30},
      {u"Href", 133},
  };
  for (const auto& [name, dispid] : members) {
    // GetIDsOfNames takes an array of non-const strings; the cast is there for its signature.
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = 0;
    EXPECT_EQ(d->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << Bstr(name).Utf8();
    EXPECT_EQ(id, dispid) << Bstr(name).Utf8();
  }
  // ApplyTransform's stage comes back as the result, and S_FALSE passes through.
  ASSERT_EQ(e->put_TransGamma(100), S_OK);
  EXPECT_EQ(e->OnContentDownloaded(Encoded(Quad(), 1), u"image/bmp"), ObjectState::kComplete);
  DISPPARAMS none{};
  VARIANT result;
  VariantInit(&result);
  // Called through dispatch, the stage out parameter becomes the return value: VT_I4 with 6.
  // S_FALSE has to survive as well, because it is how a caller learns that the run stopped early.
  EXPECT_EQ(d->Invoke(20, IID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
            S_FALSE);
  EXPECT_EQ(result.vt, VT_I4);
  EXPECT_EQ(result.lVal, 6);

  // Rows are read by index from 0 until S_FALSE marks the end, so their order and the first index
  // past them are both checked.
  const std::pair<LONG, const char*> rows[] = {{0, "Src"},    {1, "X"},      {2, "Y"},
                                               {3, "Width"},  {4, "Height"}, {5, "Hidden"},
                                               {6, "CodePage"}};
  for (const auto& [row, name] : rows) {
    VARIANT v;
    ASSERT_EQ(e->get_PropInfo(row, 0, &v), S_OK);
    // Adopt takes over the string in the variant and frees it, so no VariantClear follows.
    EXPECT_EQ(Bstr::Adopt(v.bstrVal).Utf8(), name);
  }
  VARIANT v;
  EXPECT_EQ(e->get_PropInfo(7, 0, &v), S_FALSE);
  CAUUID pages{};
  ASSERT_EQ(e->GetPages(&pages), S_OK);
  EXPECT_EQ(pages.cElems, 7u);
  EXPECT_EQ(pages.pElems[1], element_pages::kImgSize);
  EXPECT_EQ(pages.pElems[6], element_pages::kDataCon);
  // The page array is allocated by GetPages and belongs to the caller, who frees it with
  // CoTaskMemFree.
  CoTaskMemFree(pages.pElems);
  ComPtr<IConnectionPointContainer> cpc;
  EXPECT_EQ(d->QueryInterface(IConnectionPointContainer::kIid, cpc.PutVoid()), S_OK);
  EXPECT_EQ(e->InterfaceSupportsErrorInfo(IPDImage::kIid), S_OK);
}

// Goes through what the setters verify: the value range, the lock, and that a document is
// attached. The steps build on each other, as the lock and then the detaching stay in force for
// what follows.
TEST_F(ImageElementTest, ChecksOfTheMembers) {
  PDImage* e = Create();
  // The count is taken after creation, which may redraw by itself; the checks below look at the
  // difference.
  const int redraws = host.redraws;
  // Transform settings wait for ApplyTransform: stored without a redraw.
  ASSERT_EQ(e->put_TransNoise(5), S_OK);
  EXPECT_EQ(host.redraws, redraws);
  ASSERT_EQ(e->put_X(5), S_OK);
  EXPECT_EQ(host.redraws, redraws + 1);
  // Sizes below 1 are refused; the old value stays.
  EXPECT_EQ(e->put_Width(0), E_INVALIDARG);
  EXPECT_EQ(e->put_Height(-3), E_INVALIDARG);
  EXPECT_EQ(e->Props().width, 2000);
  EXPECT_EQ(e->Props().height, 3000);

  // Protection needs both this document option and the element's own Locked flag. With both on,
  // checked setters return the code of text 10008.
  host.doc.Settings().edit.protectLockedElements = VARIANT_TRUE;
  ASSERT_EQ(e->put_Locked(VARIANT_TRUE), S_OK);
  EXPECT_EQ(e->put_TransMirror(VARIANT_TRUE), MAKE_HRESULT(1, 4, 10008));
  EXPECT_EQ(e->put_SizeAdjust(1), MAKE_HRESULT(1, 4, 10008));
  // Plain copies and ClearTransform take no checks.
  Bstr verb(u"PUT");
  EXPECT_EQ(e->put_PostVerb(verb.Get()), S_OK);
  EXPECT_EQ(e->put_ImageType(77), S_OK);
  EXPECT_EQ(e->ClearTransform(), S_OK);
  EXPECT_EQ(e->Props().transform, ImageTransform{});

  // From here on there is no document. Setters that check for it report text 10003, while calls
  // that need the host return E_UNEXPECTED.
  e->Detach();
  EXPECT_EQ(e->put_TransGamma(3), MAKE_HRESULT(1, 4, 10003));
  LONG stage = 0;
  EXPECT_EQ(e->ApplyTransform(&stage), E_UNEXPECTED);
  // A null out pointer is tested before the document, so E_POINTER wins even on a detached
  // element.
  EXPECT_EQ(e->ApplyTransform(nullptr), E_POINTER);
  Bstr src(u"http://127.0.0.1:1/x.png");
  EXPECT_EQ(e->put_Src(src.Get()), E_UNEXPECTED);
  EXPECT_EQ(e->Reload(), E_UNEXPECTED);
  EXPECT_EQ(e->PostData(), E_UNEXPECTED);
  BSTR dst = nullptr;
  EXPECT_EQ(e->get_Dst(&dst), E_UNEXPECTED);
  EXPECT_EQ(e->get_Dst(nullptr), E_POINTER);
  EXPECT_EQ(e->Draw(&dc, label, 100), E_FAIL);
  // The failed Draw must not have put anything on the context.
  EXPECT_TRUE(dc.Primitives().empty());
}

// IMAGE lines in a whole label, saved and loaded in each stream form, come back byte for byte.
TEST_F(ImageElementTest, ImageLinesRoundTripInEveryStreamForm) {
  // The comma after the Cyrillic letter separates Href from Src. Neither code page 1251 nor 1252
  // holds all three special characters of this line, so a form that pushed the text through one of
  // those pages would lose one.
  const std::u16string text =
      u"IMAGE:Pic\\C1:100,200,300,400,1:0,0,-1,0,270,0,0,0,0,0,0,0,0,0,0,0,0,0,-1:0,0,1251,"
      u"http\\C//h/\u0416,\u00e9.png,http\\C//u/up,?k=\u20ac,POST:3\r\n"
      u"IMAGE:Second:1,2,3,4,0:5,6,0,-1,0,-1,40,3,10,20,30,40,50,-1,-2,-3,-1,8,255:-1,-1,0,,,,?,PUT:13\r\n";
  // Two fresh hosts per form: `a` builds the label from text and saves it, `b` loads those bytes
  // and saves again. Nothing carries over from one form to the next.
  for (LONG form = 1; form <= 3; ++form) {
    ImageHost a;
    Bstr commands(text);
    ASSERT_EQ(a.doc.put_TextCommands(commands.Get()), S_OK) << form;
    ASSERT_EQ(a.doc.Elements().Count(), 2);
    a.doc.Settings().misc.saveFormat = form;
    ComPtr<IStream> saved;
    ASSERT_EQ(platform::com::CreateMemoryStream(saved.Put()), S_OK);
    ASSERT_TRUE(SUCCEEDED(a.doc.SaveToStream(saved.Get())));
    std::vector<BYTE> first;
    ASSERT_TRUE(platform::com::GetMemoryStreamBytes(saved.Get(), &first));

    ImageHost b;
    ComPtr<IStream> in;
    // A new stream over the copied bytes starts at position 0, whereas the saved one stands at its
    // end.
    ASSERT_EQ(platform::com::CreateMemoryStream(in.Put(), first.data(), first.size()), S_OK);
    ASSERT_EQ(b.doc.LoadFromStream(in.Get()), S_OK) << form;
    // Set on `b` itself, because the two byte arrays can be equal only when both saves use the
    // same form.
    b.doc.Settings().misc.saveFormat = form;
    ComPtr<IStream> again;
    ASSERT_EQ(platform::com::CreateMemoryStream(again.Put()), S_OK);
    ASSERT_TRUE(SUCCEEDED(b.doc.SaveToStream(again.Get())));
    std::vector<BYTE> second;
    ASSERT_TRUE(platform::com::GetMemoryStreamBytes(again.Get(), &second));
    EXPECT_EQ(second, first) << form;
    // The lines themselves, as command text.
    Bstr back;
    ASSERT_EQ(b.doc.get_TextCommands(back.Put()), S_OK);
    const std::u16string lines(back.View());
    // The two lines are searched for separately and with their line ends, so the command text may
    // hold other lines around them.
    EXPECT_NE(lines.find(text.substr(0, text.find(u"\r\n") + 2)), std::u16string::npos) << form;
    EXPECT_NE(lines.find(text.substr(text.find(u"\r\n") + 2)), std::u16string::npos) << form;
  }
}

// ---- Drawing

TEST_F(ImageElementTest, WithoutAPictureAHatchedPlaceholderInTheForeColor) {
  // The colour is set on the document, and both the pen and the hatch brush of the placeholder
  // have to pick it up.
  host.doc.Settings().layout.foreColor = RGB(10, 20, 30);
  PDImage* e = Create();
  ASSERT_EQ(e->Draw(&dc, label, 50), S_OK);
  ASSERT_EQ(dc.Primitives().size(), 1u);
  const Primitive& r = dc.Primitives()[0];
  EXPECT_EQ(r.kind, PrimitiveKind::kRectangle);
  // At zoom 50 the default x and y of 1000 become 500 and the size 2000 x 3000 becomes 1000 x
  // 1500. Left is 1000 + 500 = 1500, top 5000 - 500 = 4500, right 2500 and bottom 3000.
  EXPECT_EQ(r.rect, (RECT{1500, 4500, 2500, 3000}));
  EXPECT_EQ(r.state.pen.lopnStyle, static_cast<UINT>(PS_SOLID));
  // A pen of width 0 is one device pixel wide at any scale, so the outline does not grow with the
  // zoom.
  EXPECT_EQ(r.state.pen.lopnWidth.x, 0);
  EXPECT_EQ(r.state.pen.lopnColor, RGB(10, 20, 30));
  EXPECT_EQ(r.state.brush.lbStyle, static_cast<UINT>(BS_HATCHED));
  EXPECT_EQ(r.state.brush.lbHatch, static_cast<decltype(r.state.brush.lbHatch)>(HS_FDIAGONAL));
  EXPECT_EQ(r.state.brush.lbColor, RGB(10, 20, 30));
  // The tracker is relative to the label's top left corner, with y still growing upwards: 1500 -
  // 1000 = 500 and 4500 - 5000 = -500.
  EXPECT_EQ(e->Tracker(), (RECT{500, -500, 1500, -2000}));
  // The pen and brush made for the placeholder have been deleted again.
  EXPECT_EQ(platform::gdi::LiveObjectCount(), 0u);
}

TEST_F(ImageElementTest, SizeAdjustKeepsTheAspectRatioButNotTheFrame) {
  Picture wide;
  ASSERT_TRUE(wide.Create(200, 100, MakePixel(1, 2, 3)));
  PDImage* e = WithPicture(wide);
  ASSERT_EQ(e->put_X(0), S_OK);
  ASSERT_EQ(e->put_Y(0), S_OK);
  ASSERT_EQ(e->put_Height(1000), S_OK);
  // The picture is twice as wide as it is high. Adjustment 1 takes the width from the height, 1000
  // * 200 / 100 = 2000, and 2 takes the height from the width, 2000 * 100 / 200 = 1000. All three
  // rows therefore end in the same rectangle.
  struct Case {
    LONG sizeAdjust;
    RECT device;  // label rect {1000, 5000, ...} in MM_HIMETRIC at 2540 dpi: x, 5000 - y down
  } cases[] = {
      {0, {1000, -5000, 3000, -4000}},
      {1, {1000, -5000, 3000, -4000}},  // width 2000 from the height 1000
      {2, {1000, -5000, 3000, -4000}},  // height 1000 from the width 2000
  };
  for (const Case& c : cases) {
    dc.ClearPrimitives();
    ASSERT_EQ(e->put_SizeAdjust(c.sizeAdjust), S_OK);
    // The side that the adjustment derives gets a misleading value, 500 or 7000, so using it by
    // mistake would change the rectangle.
    ASSERT_EQ(e->put_Width(c.sizeAdjust == 1 ? 500 : 2000), S_OK);
    ASSERT_EQ(e->put_Height(c.sizeAdjust == 2 ? 7000 : 1000), S_OK);
    ASSERT_EQ(e->Draw(&dc, label, 100), S_OK);
    ASSERT_EQ(dc.Primitives().size(), 1u) << c.sizeAdjust;
    const Primitive& b = dc.Primitives()[0];
    EXPECT_EQ(b.kind, PrimitiveKind::kBits);
    // The bits are passed at the picture's own 200 x 100 pixels; stretching them to the rectangle
    // is left to the context.
    EXPECT_EQ(b.bitsSize.cx, 200);
    EXPECT_EQ(b.bitsSize.cy, 100);
    EXPECT_EQ(b.rect, c.device) << c.sizeAdjust;
    EXPECT_EQ(b.rect.right - b.rect.left, 2000) << c.sizeAdjust;
    EXPECT_EQ(b.rect.bottom - b.rect.top, 1000) << c.sizeAdjust;
    // The frame keeps the element's own size.
    EXPECT_EQ(e->Tracker().right, c.sizeAdjust == 1 ? 500 : 2000);
  }
  // The mapping mode is back after the picture.
  EXPECT_EQ(GetMapMode(&dc), MM_HIMETRIC);
}

// The picture lands on the device pixels of its rectangle, whatever the window and viewport
// origins of the context (they are counted once).
TEST_F(ImageElementTest, PicturePixelsLandInTheRectangleWithOriginsMoved) {
  Picture quad = Quad();
  // Enlarging makes each colour a 20 x 20 block. Drawn onto 20 x 20 device pixels, a block still
  // covers 10 x 10, so samples taken away from the block edges show pure colours.
  ASSERT_TRUE(quad.Resample(40, 40, 0));
  PDImage* e = WithPicture(quad);
  // 254 dpi in MM_HIMETRIC: 1 pixel = 10 units of 0.01 mm.
  ASSERT_EQ(e->put_X(300), S_OK);
  ASSERT_EQ(e->put_Y(200), S_OK);
  ASSERT_EQ(e->put_Width(200), S_OK);
  ASSERT_EQ(e->put_Height(200), S_OK);
  struct Case {
    POINT window, viewport;
  } cases[] = {{{0, 0}, {0, 0}}, {{-500, 300}, {0, 0}}, {{0, 0}, {17, 9}}, {{250, -250}, {5, 30}}};
  for (const Case& c : cases) {
    platform::gdi::ImageDC image(120, 120, 254, 254);
    image.Clear(RGB(255, 255, 255));
    SetMapMode(&image, MM_HIMETRIC);
    SetWindowOrgEx(&image, c.window.x, c.window.y, nullptr);
    SetViewportOrgEx(&image, c.viewport.x, c.viewport.y, nullptr);
    const RECT labelRect{0, 0, 6000, -6000};
    ASSERT_EQ(e->Draw(&image, labelRect, 100), S_OK);
    // GDI's own conversion gives the expected corner, independent of how Draw finds it. With no
    // origins moved, (300, -200) is pixel (30, 20); with the window origin at (-500, 300) it is
    // (80, 50).
    POINT origin{300, -200};
    LPtoDP(&image, &origin, 1);
    // Offsets are in device pixels from the picture's top left corner, with y growing downwards.
    const auto at = [&](int dx, int dy) { return image.Pixel(origin.x + dx, origin.y + dy); };
    // 20 x 20 pixels: A B over C D, 10 pixels each.
    EXPECT_EQ(at(2, 2), RGB(10, 100, 200)) << c.window.x;
    EXPECT_EQ(at(17, 2), RGB(250, 50, 0)) << c.window.x;
    EXPECT_EQ(at(2, 17), RGB(0, 0, 0)) << c.window.x;
    EXPECT_EQ(at(17, 17), RGB(255, 255, 255)) << c.window.x;
    EXPECT_EQ(at(-2, 5), RGB(255, 255, 255)) << c.window.x;  // left of the picture
    EXPECT_EQ(at(5, 22), RGB(255, 255, 255)) << c.window.x;  // below it
    EXPECT_EQ(GetMapMode(&image), MM_HIMETRIC);
  }
}

// A drag is Draw, HitTest, Track, then ApplyTrack. Draw places the tracker that HitTest checks,
// the hit code is handed on to the other two, and distances are divided by the zoom before they
// reach the properties.
TEST_F(ImageElementTest, TrackingMovesAndSizes) {
  PDImage* e = Create();
  ASSERT_EQ(e->Draw(&dc, label, 100), S_OK);
  // Tracker {1000, -1000, 3000, -4000}; the bottom handle at (label.left + 2000, label.top - 4000).
  ASSERT_EQ(e->HitTest(&dc, label, 100, 3000, 1000) & 0x80, 0x80);
  // The handle goes from y 1000 to 500, which is 500 units down. At zoom 100 the height grows from
  // 3000 to 3500.
  ASSERT_EQ(e->Track(&dc, label, 100, 3000, 500, 0x80), S_OK);
  e->ApplyTrack(&dc, label, 100, 3000, 500, 0x80);
  EXPECT_EQ(e->Props().height, 3500);
  ASSERT_EQ(e->Draw(&dc, label, 200), S_OK);
  // At zoom 200 the element starts 2000 from the label's corner, so this point lies 10 units
  // inside it. The hit code 1 moves the element without resizing it.
  ASSERT_EQ(e->HitTest(&dc, label, 200, 1000 + 2000 + 10, 5000 - 2000 - 10), 1);
  ASSERT_EQ(e->Track(&dc, label, 200, 1000 + 2000 + 410, 5000 - 2000 - 210, 1), S_OK);
  // The point (0, 0) has no effect; the result is what Track left. It moved 400 right and 200
  // down, which at zoom 200 is 200 and 100, so x becomes 1200 and y 1100.
  e->ApplyTrack(&dc, label, 200, 0, 0, 1);
  EXPECT_EQ(e->Props().x, 1200);
  EXPECT_EQ(e->Props().y, 1100);
  EXPECT_EQ(e->Props().width, 2000);
}

// ---- Downloaded bytes

TEST_F(ImageElementTest, MimeTypeOrRememberedImageTypeDecodes) {
  const Picture quad = Quad();
  // A known MIME type picks the decoder and replaces the remembered image type. A generic or empty
  // one falls back to the remembered type, and with none remembered the bytes are refused. The
  // decoder follows the type and does not guess from the bytes: a JP2 file announced as image/j2k
  // fails. A refusal resets the type to 0.
  struct Case {
    const char* what;
    LONG typeBefore;
    int encodedAs;
    const char16_t* mime;
    ObjectState state;
    LONG typeAfter;
  } cases[] = {
      {"png", 0, 4, u"image/png", ObjectState::kComplete, 4},
      {"x-png", 0, 4, u"image/x-png", ObjectState::kComplete, 4},
      {"jpeg any case", 0, 3, u"IMAGE/JPEG", ObjectState::kComplete, 3},
      {"pjpeg", 0, 3, u"image/pjpeg", ObjectState::kComplete, 3},
      {"gif", 0, 2, u"image/gif", ObjectState::kComplete, 2},
      {"bmp", 0, 1, u"image/bmp", ObjectState::kComplete, 1},
      {"tiff", 0, 6, u"image/tiff", ObjectState::kComplete, 6},
      {"icon", 0, 5, u"image/x-icon", ObjectState::kComplete, 5},
      {"jp2", 0, 11, u"image/jp2", ObjectState::kComplete, 11},
      {"jpx", 0, 11, u"image/jpx", ObjectState::kComplete, 11},
      {"j2k codestream", 0, 12, u"Image/J2K", ObjectState::kComplete, 12},
      {"j2k is no jp2 file", 0, 11, u"image/j2k", ObjectState::kDataNotUsable, 0},
      {"generic keeps jpeg", 3, 3, u"application/octet-stream", ObjectState::kComplete, 3},
      {"none keeps tga", 7, 7, u"", ObjectState::kComplete, 7},
      {"generic without type", 0, 3, u"application/octet-stream", ObjectState::kDataNotUsable, 0},
      {"mime wins", 3, 4, u"image/png", ObjectState::kComplete, 4},
      {"wrong type", 4, 3, u"text/plain", ObjectState::kDataNotUsable, 0},
      {"wmf refused", 0, 4, u"image/x-wmf", ObjectState::kDataNotUsable, 0},
  };
  for (const Case& c : cases) {
    PDImage* e = Create();
    ASSERT_EQ(e->put_ImageType(c.typeBefore), S_OK);
    // Cleared after the setup, so what is counted below comes from the download.
    host.events.clear();
    EXPECT_EQ(e->OnContentDownloaded(Encoded(quad, c.encodedAs), c.mime), c.state) << c.what;
    EXPECT_EQ(e->Props().imageType, c.typeAfter) << c.what;
    EXPECT_EQ(e->Picture() != nullptr, c.state == ObjectState::kComplete) << c.what;
    if (c.state == ObjectState::kComplete) {
      EXPECT_EQ(e->Picture()->Width(), 2) << c.what;
      // A successful decode is silent; a refusal produces exactly one debug event.
      EXPECT_TRUE(host.events.empty()) << c.what;
    } else {
      ASSERT_EQ(host.events.size(), 1u) << c.what;
      // rfind with position 0 compares the start of the string only, so this is a prefix test.
      EXPECT_EQ(host.events[0].rfind("debug Image not loaded: ", 0), 0u) << host.events[0];
    }
  }
  // MIME names are matched whole: neither a shortened name nor one with an extra letter is
  // accepted.
  EXPECT_EQ(ImageTypeOfMime(u"image/jpe"), 0);
  EXPECT_EQ(ImageTypeOfMime(u"image/pngx"), 0);
}

// Truncated, corrupt and hostile files: a clear error, no picture, the placeholder drawn.
TEST_F(ImageElementTest, BadFilesLeaveNoPictureAndSayWhy) {
  const std::string png = Encoded(Quad(), platform::image::kImagePng);
  const std::string jpeg = Encoded(Quad(), platform::image::kImageJpeg);
  std::string huge = Encoded(Quad(), platform::image::kImageBmp);
  // The BMP info header's width and height: 65535 x 65535.
  for (int at : {18, 22}) {
    huge[at] = '\xFF';
    huge[at + 1] = '\xFF';
    huge[at + 2] = 0;
    huge[at + 3] = 0;
  }
  std::string corrupt = png;
  // Starting at byte 40 leaves the PNG signature and the IHDR chunk, 33 bytes together, as they
  // were. The file is still recognised as a PNG and fails further in.
  for (std::size_t i = 40; i < corrupt.size(); i += 3) corrupt[i] = static_cast<char>(~corrupt[i]);
  struct Case {
    const char* what;
    std::string bytes;
    const char16_t* mime;
    // A piece of text that the debug event must contain, so the user can tell which format or
    // limit was the cause.
    const char* reason;
  } cases[] = {
      {"empty", "", u"image/png", "PNG"},
      {"png cut", png.substr(0, png.size() / 2), u"image/png", "PNG"},
      {"jpeg cut", jpeg.substr(0, 30), u"image/jpeg", "JPEG"},
      {"png corrupt", corrupt, u"image/png", "PNG"},
      {"text as png", "<html>not found</html>", u"image/png", "PNG"},
      {"bmp 65535 x 65535", huge, u"image/bmp", "100 megapixels"},
  };
  for (const Case& c : cases) {
    // The element starts with a good picture, which shows that a failed download also discards the
    // old one.
    PDImage* e = WithPicture(Quad());
    host.events.clear();
    EXPECT_EQ(e->OnContentDownloaded(c.bytes, c.mime), ObjectState::kDataNotUsable) << c.what;
    EXPECT_EQ(e->Picture(), nullptr) << c.what;
    EXPECT_EQ(e->Props().imageType, 0) << c.what;
    ASSERT_EQ(host.events.size(), 1u) << c.what;
    EXPECT_NE(host.events[0].find(c.reason), std::string::npos) << host.events[0];
    dc.ClearPrimitives();
    ASSERT_EQ(e->Draw(&dc, label, 100), S_OK);
    ASSERT_EQ(dc.Primitives().size(), 1u);
    EXPECT_EQ(dc.Primitives()[0].kind, PrimitiveKind::kRectangle) << c.what;
  }
}

// A successful download applies the pending settings again but keeps them pending.
TEST_F(ImageElementTest, DownloadsApplyThePendingSettingsAndKeepThem) {
  PDImage* e = Create();
  ASSERT_EQ(e->put_TransMirror(VARIANT_TRUE), S_OK);
  ASSERT_EQ(e->put_TransResizeWidth(4), S_OK);
  ASSERT_EQ(e->OnContentDownloaded(Encoded(Quad(), 1), u"image/bmp"), ObjectState::kComplete);
  EXPECT_EQ(e->Picture()->Width(), 4);
  // Resizing runs before mirroring. The mirror then brings B to the left, and the enlarged corner
  // keeps its exact colour.
  EXPECT_EQ(e->Picture()->At(0, 0), kB);
  EXPECT_EQ(e->Props().transform.mirror, VARIANT_TRUE);
  EXPECT_EQ(e->Props().transform.resizeWidth, 4);
  // A stage that fails leaves the picture as the earlier ones made it; the debug event says so.
  ASSERT_EQ(e->put_TransGamma(100), S_OK);
  ASSERT_EQ(e->put_TransNegative(VARIANT_TRUE), S_OK);
  host.events.clear();
  // Loading and transforming are judged separately: the state is complete because the bytes were
  // decoded, even though the pipeline stops at stage 6.
  ASSERT_EQ(e->OnContentDownloaded(Encoded(Quad(), 1), u"image/bmp"), ObjectState::kComplete);
  // The inverse of B, (250, 50, 0), is (5, 205, 255). Having B in this corner proves the mirror,
  // and its inversion proves that stage 5 ran before the failing gamma.
  EXPECT_EQ(e->Picture()->At(0, 0), MakePixel(5, 205, 255));  // mirrored and negative
  ASSERT_EQ(host.events.size(), 1u);
  EXPECT_EQ(host.events[0].rfind("debug Image transform stopped at stage 6: ", 0), 0u)
      << host.events[0];
}

// ---- The pipeline on a recording picture

// Logs every operation with its arguments; the operation named `failing` fails.
struct RecordingPicture {
  bool IsValid() const { return valid; }
  // Fixed at 4 x 2, so a resize that sets one side shows where the other came from: width 10 alone
  // gives "Resample 10 2 1".
  int Width() const { return 4; }
  int Height() const { return 2; }
  bool Log(const std::string& call) {
    calls.push_back(call);
    // The call is logged before it fails, so the failing operation is the last entry. An empty
    // `failing` is a prefix of every call and has to be excluded, otherwise each operation would
    // fail.
    return call.rfind(failing, 0) != 0 || failing.empty();
  }
  static std::string N(double v) {
    char text[32];
    // %g drops trailing zeros, so whole numbers print as "128" and fractions as "0.15", which is
    // the form the expected calls use.
    std::snprintf(text, sizeof text, "%g", v);
    return text;
  }
  bool Resample(int w, int h, int mode) {
    return Log("Resample " + N(w) + " " + N(h) + " " + N(mode));
  }
  bool Mirror() { return Log("Mirror"); }
  bool Flip() { return Log("Flip"); }
  bool RotateRight() { return Log("RotateRight"); }
  bool Rotate180() { return Log("Rotate180"); }
  bool RotateLeft() { return Log("RotateLeft"); }
  bool Negative() { return Log("Negative"); }
  bool Gamma(double f) { return Log("Gamma " + N(f)); }
  bool Noise(int level) { return Log("Noise " + N(level)); }
  bool Light(int b, int c) { return Log("Light " + N(b) + " " + N(c)); }
  bool Colorize(int hue, int sat, double blend) {
    return Log("Colorize " + N(hue) + " " + N(sat) + " " + N(blend));
  }
  bool ShiftRGB(int r, int g, int b) { return Log("ShiftRGB " + N(r) + " " + N(g) + " " + N(b)); }
  bool GrayScale() { return Log("GrayScale"); }
  bool Dither(int m) { return Log("Dither " + N(m)); }
  bool Threshold(int level) { return Log("Threshold " + N(level)); }

  bool valid = true;
  std::string failing;
  std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

// Values out of range switch their stage off, with a few exceptions. Brightness and contrast are
// judged separately, so brightness 150 becomes 0 while contrast 20 still runs. A resize to -5 is
// passed on, leaving the picture to refuse it. Rotation accepts exactly 90, 180 and 270, so -90
// and 450 do nothing.
TEST(ImagePipelineTest, EachStageRunsWhenItsSettingsSayAndWithTheRightArguments) {
  // Settings are converted on the way. Gamma is divided by 20 and starts again at 100: 40 gives 2,
  // 120 gives 1. Brightness goes from percent to 255 steps: 50 gives 127.5, rounded to 128. The
  // colorize effect becomes a fraction, so 50 is 0.5. A dither of 1 to 8 selects method 0 to 7.
  // Colour shifts keep the remainder of 256 with its sign: 300 gives 44 and -300 gives -44.
  struct Case {
    const char* what;
    std::function<void(ImageTransform&)> set;
    Calls calls;
  } cases[] = {
      {"all off", [](ImageTransform&) {}, {}},
      {"resize width", [](ImageTransform& t) { t.resizeWidth = 10; }, {"Resample 10 2 1"}},
      {"resize height", [](ImageTransform& t) { t.resizeHeight = -5; }, {"Resample 4 -5 1"}},
      {"mirror flip", [](ImageTransform& t) { t.mirror = t.flip = -1; }, {"Mirror", "Flip"}},
      {"rotate 90", [](ImageTransform& t) { t.rotate = 90; }, {"RotateRight"}},
      {"rotate 180", [](ImageTransform& t) { t.rotate = 180; }, {"Rotate180"}},
      {"rotate 270", [](ImageTransform& t) { t.rotate = 270; }, {"RotateLeft"}},
      {"rotate -90", [](ImageTransform& t) { t.rotate = -90; }, {}},
      {"rotate 450", [](ImageTransform& t) { t.rotate = 450; }, {}},
      {"negative", [](ImageTransform& t) { t.negative = 1; }, {"Negative"}},
      {"gamma 2 off", [](ImageTransform& t) { t.gamma = 2; }, {}},
      {"gamma 3", [](ImageTransform& t) { t.gamma = 3; }, {"Gamma 0.15"}},
      {"gamma 40", [](ImageTransform& t) { t.gamma = 40; }, {"Gamma 2"}},
      {"gamma 120", [](ImageTransform& t) { t.gamma = 120; }, {"Gamma 1"}},
      {"gamma 100", [](ImageTransform& t) { t.gamma = 100; }, {"Gamma 0"}},
      {"noise 255", [](ImageTransform& t) { t.noise = 255; }, {"Noise 255"}},
      {"noise 256", [](ImageTransform& t) { t.noise = 256; }, {}},
      {"brightness 50", [](ImageTransform& t) { t.brightness = 50; }, {"Light 128 0"}},
      {"brightness -100", [](ImageTransform& t) { t.brightness = -100; }, {"Light -255 0"}},
      {"brightness 150", [](ImageTransform& t) { t.brightness = 150; t.contrast = 20; },
       {"Light 0 20"}},
      {"contrast 101", [](ImageTransform& t) { t.brightness = 10; t.contrast = 101; },
       {"Light 26 0"}},
      {"colorize", [](ImageTransform& t) { t.colorizeEffect = 50; t.colorizeHue = 10; t.colorizeSat = 255; },
       {"Colorize 10 255 0.5"}},
      {"colorize effect 101", [](ImageTransform& t) { t.colorizeEffect = 101; }, {}},
      {"colorize hue 256", [](ImageTransform& t) { t.colorizeEffect = 5; t.colorizeHue = 256; }, {}},
      {"colorize sat -1", [](ImageTransform& t) { t.colorizeEffect = 5; t.colorizeSat = -1; }, {}},
      {"shift", [](ImageTransform& t) { t.redAdjust = 300; t.greenAdjust = -300; t.blueAdjust = 5; },
       {"ShiftRGB 44 -44 5"}},
      {"shift blue only", [](ImageTransform& t) { t.blueAdjust = 256; }, {"ShiftRGB 0 0 0"}},
      {"gray", [](ImageTransform& t) { t.gray = -1; }, {"GrayScale"}},
      {"dither 1", [](ImageTransform& t) { t.dither = 1; }, {"Dither 0"}},
      {"dither 8", [](ImageTransform& t) { t.dither = 8; }, {"Dither 7"}},
      {"dither 9", [](ImageTransform& t) { t.dither = 9; }, {}},
      {"threshold 0", [](ImageTransform& t) { t.threshold = 0; }, {"Threshold 0"}},
      {"threshold 300", [](ImageTransform& t) { t.threshold = 300; }, {}},
  };
  for (const Case& c : cases) {
    // Starts from the defaults, so a logged call can come only from what the case has set.
    ImageTransform t;
    c.set(t);
    RecordingPicture picture;
    // 0 means that no stage failed, which includes the case where none had anything to do.
    EXPECT_EQ(RunImagePipeline(picture, t), 0) << c.what;
    EXPECT_EQ(picture.calls, c.calls) << c.what;
  }
  // No picture: nothing runs.
  ImageTransform t;
  // A setting that would log a call on a valid picture; without it the empty log would prove
  // nothing.
  t.mirror = -1;
  RecordingPicture empty;
  empty.valid = false;
  EXPECT_EQ(RunImagePipeline(empty, t), 0);
  EXPECT_TRUE(empty.calls.empty());
}

// Every setting on; the stage k operation fails.
ImageTransform EverySettingOn() {
  // Values within a stage differ where they can, so swapped arguments such as hue and saturation
  // would show up in the logged call.
  ImageTransform t;
  t.resizeWidth = 8;
  t.resizeHeight = 6;
  t.mirror = t.flip = t.negative = t.gray = -1;
  t.rotate = 180;
  t.gamma = 40;
  t.noise = 9;
  t.brightness = 10;
  t.contrast = 20;
  t.colorizeEffect = 30;
  t.colorizeHue = 40;
  t.colorizeSat = 50;
  t.redAdjust = 1;
  t.greenAdjust = 2;
  t.blueAdjust = 3;
  t.dither = 4;
  t.threshold = 100;
  return t;
}

// Whether every setting of the stage is at its off value.
bool StageOff(const ImageTransform& t, int stage) {
  // A default transform is the "off" state of every stage, including threshold with its -1.
  const ImageTransform o{};
  switch (stage) {
    case 1: return t.resizeWidth == o.resizeWidth && t.resizeHeight == o.resizeHeight;
    case 2: return t.mirror == o.mirror;
    case 3: return t.flip == o.flip;
    case 4: return t.rotate == o.rotate;
    case 5: return t.negative == o.negative;
    case 6: return t.gamma == o.gamma;
    case 7: return t.noise == o.noise;
    case 8: return t.brightness == o.brightness && t.contrast == o.contrast;
    case 9:
      return t.colorizeEffect == o.colorizeEffect && t.colorizeHue == o.colorizeHue &&
             t.colorizeSat == o.colorizeSat;
    case 10:
      return t.redAdjust == o.redAdjust && t.greenAdjust == o.greenAdjust &&
             t.blueAdjust == o.blueAdjust;
    case 11: return t.gray == o.gray;
    case 12: return t.dither == o.dither;
    default: return t.threshold == o.threshold;
  }
}

TEST(ImagePipelineTest, AFailingStageStopsTheRunAndOnlyEarlierSettingsClear) {
  // The order of the 13 stages is part of the behaviour, because saved settings would give a
  // different picture in another order. The arguments follow from EverySettingOn: brightness 10 is
  // 25.5, rounded to 26, effect 30 is 0.3 and dither 4 is method 3.
  const Calls all = {"Resample 8 6 1", "Mirror",       "Flip",           "Rotate180",
                     "Negative",       "Gamma 2",      "Noise 9",        "Light 26 20",
                     "Colorize 40 50 0.3", "ShiftRGB 1 2 3", "GrayScale", "Dither 3",
                     "Threshold 100"};
  RecordingPicture full;
  EXPECT_EQ(RunImagePipeline(full, EverySettingOn()), 0);
  EXPECT_EQ(full.calls, all);
  for (int stage = 1; stage <= 13; ++stage) {
    RecordingPicture picture;
    // The full text of the call at that stage is used, so just this one operation fails.
    picture.failing = all[static_cast<std::size_t>(stage - 1)];
    ImageTransform t = EverySettingOn();
    EXPECT_EQ(RunImagePipeline(picture, t), stage);
    // The failing call is included and nothing after it runs.
    EXPECT_EQ(picture.calls, Calls(all.begin(), all.begin() + stage)) << stage;
    t.ClearBefore(stage);
    // Stages before the failing one are cleared and the failing one and later ones are kept.
    // Running again after a correction then does not repeat work the picture already carries, such
    // as a second mirror.
    for (int s = 1; s <= 13; ++s) EXPECT_EQ(StageOff(t, s), s < stage) << stage << " " << s;
  }
  ImageTransform t = EverySettingOn();
  // 0, the result of a complete run, clears everything, so the pipeline's result can be passed on
  // without a special case.
  t.ClearBefore(0);
  EXPECT_EQ(t, ImageTransform{});
}

// ---- The pipeline through the element, on real pixels

TEST_F(ImageElementTest, EachStageThroughTheElement) {
  const auto grey = [](Pixel p) {
    // Weights in thousandths with 500 added for rounding. A gives (2990 + 58700 + 22800 + 500) /
    // 1000 = 84 in integer division.
    return (299 * platform::image::RedOf(p) + 587 * platform::image::GreenOf(p) +
            114 * platform::image::BlueOf(p) + 500) / 1000;
  };
  const auto neg = [](Pixel p) {
    return MakePixel(255 - platform::image::RedOf(p), 255 - platform::image::GreenOf(p),
                     255 - platform::image::BlueOf(p));
  };
  const auto g = [&](Pixel p) {
    const int v = grey(p);
    return MakePixel(v, v, v);
  };
  const Pixel white = MakePixel(255, 255, 255), black = MakePixel(0, 0, 0);
  // Pixels are listed row by row from the top, so a turn by 90 to the right makes A B over C D
  // into C A over D B. In the light row, brightness 50 adds 128 to each channel and clamps: A's
  // blue 200 becomes 255, its red 10 becomes 138.
  struct Case {
    const char* what;
    std::function<void(PDImage*)> set;
    int width, height;
    std::vector<Pixel> pixels;  // empty: checked by `check`
    std::function<void(const Picture&)> check;
  } cases[] = {
      {"resize", [](PDImage* e) { e->put_TransResizeWidth(4); e->put_TransResizeHeight(1); }, 4, 1, {}, nullptr},
      {"mirror", [](PDImage* e) { e->put_TransMirror(VARIANT_TRUE); }, 2, 2, {kB, kA, kD, kC}, nullptr},
      {"flip", [](PDImage* e) { e->put_TransFlip(VARIANT_TRUE); }, 2, 2, {kC, kD, kA, kB}, nullptr},
      {"rotate 90", [](PDImage* e) { e->put_TransRotate(90); }, 2, 2, {kC, kA, kD, kB}, nullptr},
      {"rotate 180", [](PDImage* e) { e->put_TransRotate(180); }, 2, 2, {kD, kC, kB, kA}, nullptr},
      {"rotate 270", [](PDImage* e) { e->put_TransRotate(270); }, 2, 2, {kB, kD, kA, kC}, nullptr},
      {"negative", [](PDImage* e) { e->put_TransNegative(VARIANT_TRUE); }, 2, 2,
       {neg(kA), neg(kB), neg(kC), neg(kD)}, nullptr},
      {"gamma 2", [](PDImage* e) { e->put_TransGamma(40); }, 2, 2, {},
       [](const Picture& p) {
         // 255 * sqrt(100 / 255) = 159.7, 255 * sqrt(10 / 255) = 50.5
         EXPECT_NEAR(platform::image::GreenOf(p.At(0, 0)), 160, 1);
         EXPECT_NEAR(platform::image::RedOf(p.At(0, 0)), 50, 1);
         EXPECT_EQ(p.At(0, 1), MakePixel(0, 0, 0));
         EXPECT_EQ(p.At(1, 1), MakePixel(255, 255, 255));
       }},
      {"noise", [](PDImage* e) { e->put_TransNoise(40); }, 2, 2, {},
       [](const Picture& p) {
         // Noise is random, so a bound is checked and not a value: level 40 may move a channel by
         // at most 20 either way.
         const int before = platform::image::GreenOf(kA);
         EXPECT_LE(std::abs(platform::image::GreenOf(p.At(0, 0)) - before), 20);
       }},
      {"light", [](PDImage* e) { e->put_TransBrightness(50); }, 2, 2,
       {MakePixel(138, 228, 255), MakePixel(255, 178, 128), MakePixel(128, 128, 128), white}, nullptr},
      {"colorize", [](PDImage* e) {
         e->put_TransColorizeEffect(100); e->put_TransColorizeHue(0); e->put_TransColorizeSat(255); },
       2, 2, {},
       [](const Picture& p) {
         // Black and white keep their lightness; A (lightness 105 / 255) turns red.
         EXPECT_EQ(p.At(0, 1), MakePixel(0, 0, 0));
         EXPECT_EQ(p.At(1, 1), MakePixel(255, 255, 255));
         // At full saturation and hue 0, a lightness of 105 gives red 2 * 105 = 210 and leaves
         // green at 0.
         EXPECT_NEAR(platform::image::RedOf(p.At(0, 0)), 210, 2);
         EXPECT_NEAR(platform::image::GreenOf(p.At(0, 0)), 0, 2);
       }},
      {"shift", [](PDImage* e) {
         // 300 acts as 44, so A's red goes from 10 to 54. Results are clamped: B's red 250 + 44
         // stops at 255, and the black pixel's green 0 - 10 stays 0.
         e->put_TransRedAdjust(300); e->put_TransGreenAdjust(-10); e->put_TransBlueAdjust(0); },
       2, 2, {MakePixel(54, 90, 200), MakePixel(255, 40, 0), MakePixel(44, 0, 0), MakePixel(255, 245, 255)},
       nullptr},
      {"gray", [](PDImage* e) { e->put_TransGray(VARIANT_TRUE); }, 2, 2, {g(kA), g(kB), g(kC), g(kD)}, nullptr},
      {"dither", [](PDImage* e) { e->put_TransDither(1); }, 2, 2, {},
       [](const Picture& p) {
         // Dithering may place A and B on either side, but nothing except pure black and white may
         // remain, and pixels that were already pure keep their colour.
         for (Pixel px : p.Pixels())
           EXPECT_TRUE(px == MakePixel(0, 0, 0) || px == MakePixel(255, 255, 255)) << px;
         EXPECT_EQ(p.At(0, 1), MakePixel(0, 0, 0));
         EXPECT_EQ(p.At(1, 1), MakePixel(255, 255, 255));
       }},
      // Greys: A 84, B 104, C 0, D 255.
      {"threshold", [](PDImage* e) { e->put_TransThreshold(100); }, 2, 2, {black, white, black, white}, nullptr},
  };
  for (const Case& c : cases) {
    PDImage* e = WithPicture(Quad());
    c.set(e);
    const int redraws = host.redraws;
    // Starts at a value no run returns, so a stage that was never written cannot pass as 0.
    LONG stage = -1;
    ASSERT_EQ(e->ApplyTransform(&stage), S_OK) << c.what;
    EXPECT_EQ(stage, 0) << c.what;
    EXPECT_EQ(host.redraws, redraws + 1) << c.what;
    // After a full run the settings are gone. This is what keeps the second ApplyTransform below
    // from mirroring or shifting the picture again.
    EXPECT_EQ(e->Props().transform, ImageTransform{}) << c.what;
    ASSERT_NE(e->Picture(), nullptr);
    EXPECT_EQ(e->Picture()->Width(), c.width) << c.what;
    EXPECT_EQ(e->Picture()->Height(), c.height) << c.what;
    if (!c.pixels.empty()) {
      EXPECT_EQ(PixelsOf(e), c.pixels) << c.what;
    }
    if (c.check) c.check(*e->Picture());
    // Applied once: a second run changes nothing.
    const std::vector<Pixel> after = PixelsOf(e);
    ASSERT_EQ(e->ApplyTransform(&stage), S_OK);
    EXPECT_EQ(PixelsOf(e), after) << c.what;
  }
}

// A failed run is not rolled back: the picture keeps the work of the earlier stages, whose
// settings are cleared, while the failing stage and later ones wait. 100000 x 100000 would be 10
// billion pixels, so that resize is refused before the picture changes.
TEST_F(ImageElementTest, ApplyTransformReportsTheFailingStageAndKeepsItPending) {
  struct Case {
    const char* what;
    std::function<void(PDImage*)> set;
    LONG stage;
    std::vector<Pixel> pixels;
  } cases[] = {
      // A negative size or one above the 100 megapixel cap stops the run at stage 1.
      {"resize negative", [](PDImage* e) { e->put_TransResizeWidth(-4); e->put_TransMirror(-1); }, 1,
       {kA, kB, kC, kD}},
      {"resize too big", [](PDImage* e) { e->put_TransResizeWidth(100000); e->put_TransResizeHeight(100000); },
       1, {kA, kB, kC, kD}},
      // Gamma factor 0; the mirror before it stays done.
      {"gamma 100", [](PDImage* e) { e->put_TransMirror(-1); e->put_TransGamma(100); e->put_TransGray(-1); },
       6, {kB, kA, kD, kC}},
  };
  for (const Case& c : cases) {
    PDImage* e = WithPicture(Quad());
    c.set(e);
    // Copied before the run, because ApplyTransform changes the settings it is compared with.
    const ImageTransform before = e->Props().transform;
    host.events.clear();
    LONG stage = 0;
    // S_FALSE is a success code, so a caller who tests with SUCCEEDED has to look at the stage to
    // notice that the run stopped.
    EXPECT_EQ(e->ApplyTransform(&stage), S_FALSE) << c.what;
    EXPECT_EQ(stage, c.stage) << c.what;
    EXPECT_EQ(PixelsOf(e), c.pixels) << c.what;
    ImageTransform expected = before;
    // For the gamma case this clears the mirror and leaves gamma and gray pending; for stage 1 it
    // clears nothing.
    expected.ClearBefore(c.stage);
    EXPECT_EQ(e->Props().transform, expected) << c.what;
    ASSERT_EQ(host.events.size(), 1u);
    EXPECT_NE(host.events[0].find("stage " + std::to_string(c.stage) + ": "), std::string::npos);
  }
  // Without a picture every setting clears and the stage is 0.
  PDImage* empty = Create();
  // With a picture this setting would fail at stage 6; without one the pipeline does not run, so
  // it is simply cleared.
  ASSERT_EQ(empty->put_TransGamma(100), S_OK);
  LONG stage = 9;
  EXPECT_EQ(empty->ApplyTransform(&stage), S_OK);
  EXPECT_EQ(stage, 0);
  EXPECT_EQ(empty->Props().transform, ImageTransform{});
}

// ---- Upload without a transfer

TEST_F(ImageElementTest, PostDataWithoutPictureOrDstSendsNothing) {
  PDImage* e = Create();
  Bstr dst(u"http://127.0.0.1:1/up");
  EXPECT_EQ(e->put_Dst(dst.Get()), S_OK);  // no picture: nothing sent
  LONG result = 0;
  e->get_PostResult(&result);
  // Still the value a new element has, which shows that no transfer was started.
  EXPECT_EQ(result, 4);
  // A picture the kit cannot write in ImageType: the kit's text, nothing sent.
  ASSERT_EQ(e->OnContentDownloaded(Encoded(Quad(), 1), u"image/bmp"), ObjectState::kComplete);
  // ImageType also chooses the format for uploading. The picture came in as BMP, but would now
  // have to be written as a Windows metafile.
  ASSERT_EQ(e->put_ImageType(10), S_OK);
  // The message is a composed text and has no id, hence the general DISP_E_EXCEPTION; the reason
  // is in the thread's error object.
  EXPECT_EQ(e->PostData(), DISP_E_EXCEPTION);
  ComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, info.Put()), S_OK);
  Bstr description;
  info->GetDescription(description.Put());
  EXPECT_EQ(description.Utf8(), "WMF: Windows metafiles cannot be written");
  e->get_PostResult(&result);
  // Encoding comes before sending, so its failure leaves the post result untouched.
  EXPECT_EQ(result, 4);
}

}  // namespace
