// Image elements in a control against a loopback HTTP server: a label whose images load from
// the server, drawn into a raster and printed to the PDF printer; uploads of the re-encoded
// picture; stale, failed, oversized and refused downloads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "label_control/control_module.h"
#include "label_control/pindrel.h"
#include "label_document/image_element.h"
#include "platform/com/stream.h"
#include "platform/gdi/qt_image_dc.h"
#include "platform/image/picture.h"
#include "platform/net/transfer_callbacks.h"
#include "platform/print/printer.h"
#include "tests/label_control/control_test_registry.h"
#include "tests/label_control/pindrel_test_support.h"
#include "tests/platform/net/test_http_server.h"

using namespace label_document;

namespace {

namespace fs = std::filesystem;
using label_control::Pindrel;
using nettest::Reply;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::image::MakePixel;
using platform::image::Picture;
using pindrel_test::PumpFor;
using pindrel_test::PumpUntil;
using pindrel_test::SavedBytes;

// Runs image elements of a real control through transfers with a loopback server and checks what
// remains: states, events, pictures and the requests the server saw. The fixture makes a control,
// connects an event recorder and lowers the security level before a test sets an address.
// Transfers are asynchronous, so a test routes a reply, sets Src or Dst and pumps messages until
// the state or post result leaves 1. Whole labels come from a second control with connectivity
// off, whose saved bytes the server or a file then hands to the control under test.
ComPtr<IDispatch> NewControl() {
  ComPtr<IDispatch> control;
  EXPECT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, control.PutVoid()), S_OK);
  return control;
}

// The cast goes down in two steps, to the interface and then to the class, so that the pointer is
// adjusted at each. It is unchecked and adds no reference: the object must be such a control, and
// the caller's ComPtr must outlive the result.
Pindrel* Impl(IDispatch* control) { return static_cast<Pindrel*>(static_cast<IPindrel*>(control)); }
PDImage* AsImage(IDispatch* element) { return static_cast<PDImage*>(static_cast<IPDImage*>(element)); }

// Works on its own copy of the picture. The bytes go into a string by range, so zeros inside them
// survive, and the result can serve both as a reply body and as the expected value of a
// comparison.
std::string Encoded(Picture picture, int type) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(picture.Encode(type, bytes)) << picture.LastError();
  return std::string(bytes.begin(), bytes.end());
}

// 2 x 2: black top left and bottom right, white elsewhere.
Picture Checker() {
  Picture p;
  const auto k = MakePixel(0, 0, 0), w = MakePixel(255, 255, 255);
  // Mirroring these four pixels in one direction swaps black and white at every corner, so the
  // corner checks further down notice a flipped picture as well as a missing one.
  EXPECT_TRUE(p.Assign(2, 2, {k, w, w, k}));
  return p;
}

// One grey all over means that a sampled pixel has the same value wherever it lies and however the
// picture is scaled. The size matters where the length of the encoded file is what counts.
Picture Flat(int grey, int width = 3, int height = 3) {
  Picture p;
  EXPECT_TRUE(p.Create(width, height, MakePixel(grey, grey, grey)));
  return p;
}

// Positions and sizes are in hundredths of a millimetre: a Y of 200 is 2 mm, a height of 1000 is
// 10 mm.
void Place(IDispatch* element, LONG x, LONG y, LONG w, LONG h) {
  PDImage* e = AsImage(element);
  EXPECT_EQ(e->put_X(x), S_OK);
  EXPECT_EQ(e->put_Y(y), S_OK);
  EXPECT_EQ(e->put_Width(w), S_OK);
  EXPECT_EQ(e->put_Height(h), S_OK);
}

// The tests rely on three values: 1 while a download runs, 2 after one that failed, 4 with a
// picture loaded. The getter's result is not checked, which keeps this usable as a condition
// polled many times.
LONG StateOf(IDispatch* element) {
  LONG state = 0;
  AsImage(element)->get_ObjectState(&state);
  return state;
}
// 1 while an upload runs, 2 when it failed or was refused before it started, 3 when the server's
// reply declined it, 4 when the reply accepted it.
LONG PostResultOf(IDispatch* element) {
  LONG result = 0;
  AsImage(element)->get_PostResult(&result);
  return result;
}

// A grey page region rendered from a PDF at 5 pixels a millimetre.
struct Grey {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  // Rows follow one another without padding: in a page 260 wide, At(66, 104) reads index 104 * 260
  // + 66 = 27106. There is no range check, so the caller confirms the page size first.
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// Lets pdftoppm write the region as a binary PGM next to the PDF and reads that back. If the tool
// fails or leaves no file, the width stays 0, which the caller asserts against before it looks at
// pixels.
Grey RenderPdf(const fs::path& pdf, int widthPx, int heightPx) {
  const fs::path out = pdf.parent_path() / "page";
  // 127 dots an inch divided by 25.4 mm are the 5 pixels a millimetre. With -singlefile the output
  // is page.pgm, without a page number in the name, and the quotes keep a path with spaces in one
  // piece.
  const std::string command = "pdftoppm -gray -r 127 -singlefile -x 0 -y 0 -W " +
                              std::to_string(widthPx) + " -H " + std::to_string(heightPx) + " '" +
                              pdf.string() + "' '" + out.string() + "' 2>/dev/null";
  Grey g;
  if (std::system(command.c_str()) != 0) return g;
  FILE* f = std::fopen((out.string() + ".pgm").c_str(), "rb");
  if (f == nullptr) return g;
  int maxValue = 0;
  if (std::fscanf(f, "P5 %d %d %d", &g.width, &g.height, &maxValue) == 3) {
    // fscanf stops right after the maximum value. The single whitespace byte behind it still
    // belongs to the header; left unread, it would become the first pixel and shift all the others
    // by one.
    std::fgetc(f);
    g.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
    if (std::fread(g.pixels.data(), 1, g.pixels.size(), f) != g.pixels.size()) g.pixels.clear();
  }
  std::fclose(f);
  return g;
}

class ImageTransferTest : public control_test::IsolatedRegistry {
 protected:
  void SetUp() override {
    // The base comes first so that the registry is already isolated when the control is created.
    IsolatedRegistry::SetUp();
    control = NewControl();
    ASSERT_TRUE(control);
    pindrel = Impl(control.Get());
    recorder = ComPtr<pindrel_test::EventRecorder>::Adopt(new pindrel_test::EventRecorder);
    // Connected before a test starts a transfer, so that no event is missed. A cookie of 0 would
    // mean no connection, and the event counts would then prove nothing.
    ASSERT_NE(pindrel_test::Connect(control.Get(), _IPindrelEvents::kIid, recorder.Get()), 0u);
    // Transfers in these tests run at the low level; the test of the refused upload raises it to
    // kHigh, where put_Dst returns S_FALSE.
    pindrel->SetLevel(static_cast<LONG>(SecurityLevel::kLow));
    // Process id and test name keep test processes that run side by side apart. A directory left
    // by an earlier run under the same name is emptied first.
    dir = fs::temp_directory_path() / ("tessary-image-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    ElementTransfer::SetDownloadLimitForTesting(0);
    // The references go first, then messages still queued get 50 ms to run, and after that the
    // directory is removed and the registry restored.
    recorder = nullptr;
    control = nullptr;
    PumpFor(50);
    // With an error code a failed removal does not throw out of TearDown, so the base's TearDown
    // still runs.
    std::error_code ec;
    fs::remove_all(dir, ec);
    IsolatedRegistry::TearDown();
  }

  LONG State() {
    LONG state = 0;
    EXPECT_EQ(pindrel->get_ObjectState(&state), S_OK);
    return state;
  }
  // rfind from position 0 matches at the start or not at all. The comma in a prefix matters:
  // "OnDownloadCompleted 0," counts completions of element 0 with either result,
  // "OnDownloadCompleted 0,-1" the successful ones.
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& e : recorder->events) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // The first event in order of arrival, or an empty string if none starts so; the callers' checks
  // on the text then fail.
  std::string Find(const std::string& prefix) const {
    for (const std::string& e : recorder->events)
      if (e.rfind(prefix, 0) == 0) return e;
    return "";
  }
  // In a control without elements the new image gets index 0, the number the completion events of
  // these tests carry.
  ComPtr<IDispatch> NewImage(const char16_t* name) {
    Bstr n{std::u16string_view(name)};
    ComPtr<IDispatch> element;
    EXPECT_EQ(pindrel->CreateElement(kElementImage, n.Get(), element.Put()), S_OK);
    return element;
  }
  // Src set as a script does, then the download waited for.
  void Load(IDispatch* element, const std::u16string& url) {
    Bstr src{std::u16string_view(url)};
    ASSERT_TRUE(SUCCEEDED(AsImage(element)->put_Src(src.Get())));
    // Waits for an end of either kind; whether it was 2 or 4 is for the caller to check. An ASSERT
    // that fails in this helper leaves the helper, not the test.
    EXPECT_TRUE(PumpUntil([&] { return StateOf(element) != 1; }));
  }

  // Members are destroyed in reverse order, so the server declared first outlives the fixture's
  // references to control and recorder.
  nettest::TestHttpServer server;
  ComPtr<IDispatch> control;
  // Holds no reference: valid while control does, and left dangling once TearDown releases that.
  Pindrel* pindrel = nullptr;
  ComPtr<pindrel_test::EventRecorder> recorder;
  fs::path dir;
};

// x and width are in hundredths of a millimetre. imageType is the saved type, which decides how a
// reply is decoded when its MIME type names no image format.
struct ImageSpec {
  const char16_t* name;
  std::u16string src;
  LONG x, width, imageType;
};

// The bytes of a label (form 2) of 40 x 20 mm without margins or border, on a page with 10 mm
// margins, holding the images (Y 2 mm, 10 mm high) with their Src and saved ImageType.
std::string LabelBytes(const std::vector<ImageSpec>& images) {
  // A control of its own, so that building the label leaves neither elements in the fixture's
  // control nor events in its recorder.
  ComPtr<IDispatch> source = NewControl();
  Pindrel* impl = Impl(source.Get());
  LabelSettings& s = impl->MutableSettings();
  s.layout.width = 4000;
  s.layout.height = 2000;
  // Without label margins an element's position is also its place on the label, and without a
  // border the sampled pixels show pictures or paper.
  s.layout.leftMargin = s.layout.topMargin = s.layout.rightMargin = s.layout.bottomMargin = 0;
  s.stock.borderVisible = FALSE;
  // Shifts the print but not the drawing: the checker at 2 mm is drawn at 2 mm and printed at 12
  // mm.
  s.page.leftMargin = s.page.topMargin = 1000;
  s.edit.showRulers = FALSE;
  s.data.useDataSource = FALSE;
  for (const ImageSpec& i : images) {
    Bstr name{std::u16string_view(i.name)};
    ComPtr<IDispatch> element;
    EXPECT_EQ(impl->CreateElement(kElementImage, name.Get(), element.Put()), S_OK);
    PDImage* e = AsImage(element.Get());
    // Has to come before put_Src, which would otherwise start a download in this control.
    e->put_DisableConnectivity(VARIANT_TRUE);  // Src only stored
    Place(element.Get(), i.x, 200, i.width, 1000);
    Bstr src{std::u16string_view(i.src)};
    EXPECT_EQ(e->put_Src(src.Get()), S_OK);
    e->put_ImageType(i.imageType);
  }
  s.misc.saveFormat = 2;
  return SavedBytes(impl);
}

// Relative Src: a checker (PNG), a grey square that the server sends as
// application/octet-stream (its saved ImageType 1 decodes it), and one that is missing.
TEST_F(ImageTransferTest, ALabelsImagesLoadFromTheServerDrawAndPrint) {
  // The label's Src are relative and resolve against its own address: pics/checker.png in
  // /labels/three.lbl asks for /labels/pics/checker.png.
  server.Route("/labels/pics/checker.png", Reply{200, {"Content-Type: image/png"},
                                                 {Encoded(Checker(), platform::image::kImagePng)}});
  server.Route("/labels/pics/grey.bin", Reply{200, {"Content-Type: application/octet-stream"},
                                              {Encoded(Flat(100), platform::image::kImageBmp)}});
  // No route exists for pics/missing.png, so the third download fails while the other two succeed.
  server.Route("/labels/three.lbl",
               Reply{200, {}, {LabelBytes({{u"Checker", u"pics/checker.png", 200, 1000, 0},
                                           {u"Grey", u"pics/grey.bin", 2000, 1000, 1},
                                           {u"Missing", u"pics/missing.png", 3200, 600, 0}})}});
  Bstr src{std::u16string_view(server.Url("/labels/three.lbl"))};
  ASSERT_TRUE(SUCCEEDED(pindrel->put_Src(src.Get())));
  // The label's state waits for its elements: the lowest is the missing image's 2.
  ASSERT_TRUE(PumpUntil([&] { return State() != 1 && Count("OnDownloadCompleted 2,") == 1; }));
  // Time for a surplus event to arrive; the counts below then show that each element completed
  // exactly once.
  PumpFor(100);
  EXPECT_EQ(State(), 2);
  // The event carries the element's index and then -1 for success or 0 for failure.
  EXPECT_EQ(Count("OnDownloadCompleted 0,-1"), 1);
  EXPECT_EQ(Count("OnDownloadCompleted 1,-1"), 1);
  EXPECT_EQ(Count("OnDownloadCompleted 2,0"), 1);
  ComPtr<IDispatch> grey;
  ASSERT_EQ(pindrel->Element(platform::com::Variant::I4(1), grey.Put()), S_OK);
  EXPECT_EQ(AsImage(grey.Get())->Props().imageType, 1);
  ASSERT_NE(AsImage(grey.Get())->Picture(), nullptr);

  // Drawn at 10 pixels a millimetre: the label at the raster's corner.
  platform::gdi::ImageDC image(420, 220, 254, 254);
  image.Clear(RGB(255, 255, 255));
  const RECTL bounds{0, 0, 420, 220};
  ASSERT_EQ(control.As<IViewObject2>()->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr,
                                             &image, &bounds, nullptr, nullptr, 0),
            S_OK);
  // At 10 pixels a millimetre the checker covers pixels 20 to 120 and its four squares meet at 70.
  // Samples at 32 and 107 lie well inside a square, where smoothing along the seams does not
  // reach.
  EXPECT_EQ(image.Pixel(32, 32), RGB(0, 0, 0));          // checker: x 2..12 mm, y 2..12 mm
  EXPECT_EQ(image.Pixel(107, 32), RGB(255, 255, 255));
  EXPECT_EQ(image.Pixel(32, 107), RGB(255, 255, 255));
  EXPECT_EQ(image.Pixel(107, 107), RGB(0, 0, 0));
  EXPECT_EQ(image.Pixel(250, 70), RGB(100, 100, 100));   // grey: x 20..30 mm
  EXPECT_EQ(image.Pixel(15, 70), RGB(255, 255, 255));    // beside the pictures
  int hatch = 0;
  // The missing image covers x 320 to 380 and y 20 to 120; the loop stays 2 pixels inside. Of its
  // 56 * 96 = 5376 pixels more than 268 and fewer than 2688 must be marked, which neither an empty
  // box nor a filled one meets.
  for (int y = 22; y < 118; ++y)
    for (int x = 322; x < 378; ++x) hatch += image.Pixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
  EXPECT_GT(hatch, 56 * 96 / 20);  // the missing picture's placeholder
  EXPECT_LT(hatch, 56 * 96 / 2);

  // Printed on the PDF printer, read back at 5 pixels a millimetre (the page margins 10 mm).
  const fs::path pdf = dir / "images.pdf";
  setenv(platform::print::kDefaultPrinterVariable, ("pdf:" + pdf.string()).c_str(), 1);
  const HRESULT printed = pindrel->Print(VARIANT_TRUE, 1);
  // Unset before the result is asserted: a failed assertion leaves the test at once, and the
  // variable would stay set for the tests that follow.
  unsetenv(platform::print::kDefaultPrinterVariable);
  ASSERT_EQ(printed, S_OK);
  // 260 x 170 pixels are 52 x 34 mm, enough for the pictures, which end at 40 mm across and 22 mm
  // down.
  const Grey page = RenderPdf(pdf, 260, 170);
  ASSERT_EQ(page.width, 260);
  // On paper the checker covers pixels 60 to 110 with its seams at 85. The limits 40 and 215, like
  // the tolerance of 16 for the grey, leave room for resampling on the way through the PDF.
  EXPECT_LT(page.At(66, 66), 40);    // checker at 12..22 mm
  EXPECT_GT(page.At(104, 66), 215);
  EXPECT_GT(page.At(66, 104), 215);
  EXPECT_LT(page.At(104, 104), 40);
  EXPECT_NEAR(page.At(175, 85), 100, 16);  // grey at 30..40 mm
  EXPECT_GT(page.At(55, 85), 215);   // left of the checker
}

TEST_F(ImageTransferTest, UploadsThePictureReencodedInItsImageType) {
  const std::string png = Encoded(Checker(), platform::image::kImagePng);
  server.Route("/pic", Reply{200, {"Content-Type: image/png"}, {png}});
  Bstr caption{std::u16string_view(u"C")};
  ASSERT_EQ(pindrel->put_Caption(caption.Get()), S_OK);
  Bstr params{std::u16string_view(u"LabelUID=X")};
  ASSERT_EQ(pindrel->put_PostParams(params.Get()), S_OK);
  ComPtr<IDispatch> element = NewImage(u"I1");
  Load(element.Get(), server.Url("/pic"));
  PDImage* e = AsImage(element.Get());
  ASSERT_EQ(StateOf(element.Get()), 4);
  // Nobody set this: type 4, PNG, came with the download.
  ASSERT_EQ(e->Props().imageType, 4);

  // A first line that starts with OK accepts, and a word behind it becomes the new Src: "OK
  // next.png \r\n" gives next.png without the blank, and the text after the line is ignored. A
  // bare "ok" accepts too and leaves Src alone. "NO" gives 3, while status 500 gives 2 whatever
  // its body says.
  struct Case {
    const char* what;
    LONG imageType;
    Reply reply;
    LONG result;
    const char* completed;
    const char* src;
  } cases[] = {
      {"accepted with a new Src", 4, Reply{200, {}, {"OK next.png \r\n", "rest"}}, 4,
       "OnPostCompleted 0,-1", "next.png"},
      {"as BMP", 1, Reply{200, {}, {"ok"}}, 4, "OnPostCompleted 0,-1", "old"},
      {"refused by the server", 4, Reply{200, {}, {"NO\n"}}, 3, "OnPostCompleted 0,0", "old"},
      {"server error", 4, Reply{500, {}, {"OK\n"}}, 2, "OnPostCompleted 0,0", "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.Route("/up", c.reply);
    // With connectivity off Src is just stored, not fetched. Set again for each case because the
    // first one changes it to next.png; connectivity returns before Dst, which must upload at
    // once.
    e->put_DisableConnectivity(VARIANT_TRUE);
    Bstr old{std::u16string_view(u"old")};
    ASSERT_EQ(e->put_Src(old.Get()), S_OK);
    e->put_DisableConnectivity(VARIANT_FALSE);
    e->put_ImageType(c.imageType);
    recorder->events.clear();
    // The server keeps its list over all cases, so the number before is needed to show that one
    // upload makes exactly one request.
    const std::size_t before = server.Requests().size();
    Bstr dst{std::u16string_view(server.Url("/up"))};
    ASSERT_TRUE(SUCCEEDED(e->put_Dst(dst.Get())));  // uploads at once
    // The answer is handled while messages are pumped, so directly after put_Dst the upload is
    // still under way.
    EXPECT_EQ(PostResultOf(element.Get()), 1);
    ASSERT_TRUE(PumpUntil([&] { return PostResultOf(element.Get()) != 1; }));
    EXPECT_EQ(PostResultOf(element.Get()), c.result);
    EXPECT_EQ(Count(c.completed), 1);
    EXPECT_EQ(e->Props().src.Utf8(), c.src);
    const std::vector<nettest::Request> requests = server.Requests();
    ASSERT_EQ(requests.size(), before + 1);
    const nettest::Request& r = requests.back();
    EXPECT_EQ(r.method, "POST");
    // The element's values come first, then the control's PostParams and its Caption. The BMP case
    // gives /up?ImageType=1&Name=I1&ElementType=5&LabelUID=X&LabelCaption=C.
    EXPECT_EQ(r.target, "/up?ImageType=" + std::to_string(c.imageType) +
                            "&Name=I1&ElementType=5&LabelUID=X&LabelCaption=C");
    // The body is the held picture encoded anew: in the BMP case it differs from the PNG that was
    // downloaded.
    EXPECT_EQ(r.body, Encoded(*e->Picture(), static_cast<int>(c.imageType)));
    EXPECT_EQ(Find("OnDebugEvent Post result=").rfind("OnDebugEvent Post result=", 0), 0u);
  }
  // Without PostParams the URL is Dst alone; with another verb.
  Bstr none{std::u16string_view(u"")};
  e->put_PostParams(none.Get());
  Bstr put{std::u16string_view(u"PUT")};
  e->put_PostVerb(put.Get());
  ASSERT_TRUE(SUCCEEDED(e->PostData()));
  // The route still answers 500 from the last case. That does not matter, since just the request
  // is checked here.
  ASSERT_TRUE(PumpUntil([&] { return PostResultOf(element.Get()) != 1; }));
  EXPECT_EQ(server.Requests().back().target, "/up");
  EXPECT_EQ(server.Requests().back().method, "PUT");
}

// A refused upload ends like a failed one, and nothing reaches the server.
TEST_F(ImageTransferTest, ARefusedUploadEndsWithPostResultTwo) {
  server.Route("/pic", Reply{200, {"Content-Type: image/png"}, {Encoded(Checker(), 4)}});
  ComPtr<IDispatch> element = NewImage(u"I1");
  Load(element.Get(), server.Url("/pic"));
  ASSERT_EQ(StateOf(element.Get()), 4);
  // Raised after the download has ended, so that the upload alone meets the refusal.
  pindrel->SetLevel(static_cast<LONG>(SecurityLevel::kHigh));
  recorder->events.clear();
  const std::size_t before = server.Requests().size();
  Bstr dst{std::u16string_view(server.Url("/up"))};
  // The refusal is settled inside the call: post result and event are there before a message is
  // pumped.
  EXPECT_EQ(AsImage(element.Get())->put_Dst(dst.Get()), S_FALSE);
  EXPECT_EQ(PostResultOf(element.Get()), 2);
  EXPECT_EQ(Count("OnPostCompleted 0,0"), 1);
  // A transfer started in spite of the refusal would reach the server in this time and raise the
  // count.
  PumpFor(200);
  EXPECT_EQ(server.Requests().size(), before);
}

TEST_F(ImageTransferTest, OnlyTheLastTransferCounts) {
  const std::string slow = Encoded(Flat(10), platform::image::kImagePng);
  // Sent in two pieces with a delay, so that this reply is still incomplete when /fast replaces
  // it.
  server.Route("/slow", Reply{200, {"Content-Type: image/png"},
                              {slow.substr(0, 10), slow.substr(10)}, 300});
  server.Route("/fast", Reply{200, {"Content-Type: image/png"}, {Encoded(Flat(200), 4)}});
  ComPtr<IDispatch> element = NewImage(u"I1");
  Bstr first{std::u16string_view(server.Url("/slow"))};
  // Not through Load, which would wait for the end of the slow transfer and leave nothing to
  // overtake.
  ASSERT_TRUE(SUCCEEDED(AsImage(element.Get())->put_Src(first.Get())));
  Load(element.Get(), server.Url("/fast"));
  PumpFor(800);  // the slow transfer ends meanwhile
  EXPECT_EQ(StateOf(element.Get()), 4);
  ASSERT_NE(AsImage(element.Get())->Picture(), nullptr);
  EXPECT_EQ(AsImage(element.Get())->Picture()->At(0, 0), MakePixel(200, 200, 200));
  // The overtaken transfer reports no completion at all, not even a failed one.
  EXPECT_EQ(Count("OnDownloadCompleted 0,"), 1);

  // The same for uploads: the slow refusal of the first one changes nothing.
  server.Route("/slowup", Reply{200, {}, {"N", "O\n"}, 300});
  server.Route("/fastup", Reply{200, {}, {"OK\n"}});
  PDImage* e = AsImage(element.Get());
  // Keeps put_Dst from uploading by itself. PostData uploads even so, which gives exactly two
  // uploads, started in a known order.
  e->put_DisableConnectivity(VARIANT_TRUE);
  Bstr slowUp{std::u16string_view(server.Url("/slowup"))};
  ASSERT_EQ(e->put_Dst(slowUp.Get()), S_OK);
  ASSERT_TRUE(SUCCEEDED(e->PostData()));
  Bstr fastUp{std::u16string_view(server.Url("/fastup"))};
  ASSERT_EQ(e->put_Dst(fastUp.Get()), S_OK);
  ASSERT_TRUE(SUCCEEDED(e->PostData()));
  ASSERT_TRUE(PumpUntil([&] { return PostResultOf(element.Get()) != 1; }));
  PumpFor(800);
  // Had the late "NO" of the first upload counted, this would be 3.
  EXPECT_EQ(PostResultOf(element.Get()), 4);
  EXPECT_EQ(Count("OnPostCompleted 0,"), 1);
}

// Failed transfers keep the picture; data that holds no picture leaves none.
TEST_F(ImageTransferTest, FailedDownloadsKeepThePictureBadDataLeavesNone) {
  // 24-bit BMPs: 1024 x 682 is 2,095,158 bytes, 1024 x 683 is 2,098,230, past the 2 MB limit.
  const std::string fits = Encoded(Flat(30, 1024, 682), platform::image::kImageBmp);
  // A row of 1024 pixels takes 3072 bytes and the headers 54: 682 * 3072 + 54 fits, and one more
  // row passes 2,097,152.
  const std::string over = Encoded(Flat(30, 1024, 683), platform::image::kImageBmp);
  ASSERT_LE(fits.size(), kImageDownloadLimit);
  ASSERT_GT(over.size(), kImageDownloadLimit);
  std::vector<std::string> pieces;
  // 32 pieces of 65536 bytes make exactly the limit; the 33rd, of 1078 bytes, goes past it. The
  // excess thus shows at the very end of the transfer.
  for (std::size_t at = 0; at < over.size(); at += 65536) pieces.push_back(over.substr(at, 65536));
  server.Route("/fits", Reply{200, {"Content-Type: image/bmp"}, {fits}});
  server.Route("/over", Reply{200, {"Content-Type: image/bmp"}, pieces});
  server.Route("/kept", Reply{200, {"Content-Type: image/png"}, {Encoded(Checker(), 4)}});
  std::string cut = Encoded(Checker(), 4);
  cut.resize(cut.size() / 2);
  server.Route("/cut", Reply{200, {"Content-Type: image/png"}, {cut}});
  server.Route("/html", Reply{200, {"Content-Type: text/html"}, {"<html></html>"}});

  ComPtr<IDispatch> element = NewImage(u"I1");
  PDImage* e = AsImage(element.Get());
  Load(element.Get(), server.Url("/fits"));
  ASSERT_EQ(StateOf(element.Get()), 4);
  EXPECT_EQ(e->Picture()->Height(), 682);

  // All four cases end in state 2 with a failed completion. What tells them apart is whether the
  // old picture is still there and which debug event explains the end.
  struct Case {
    const char* path;
    bool keeps;        // the picture before stays
    const char* debug;  // a debug event that starts so
  } cases[] = {
      {"/over", true, "OnDebugEvent Element download stopped: the content is larger than the limit of 2097152 bytes."},
      {"/missing", true, "OnDebugEvent Element download completed with result:"},
      {"/cut", false, "OnDebugEvent Image not loaded: PNG: "},
      // The ImageType the last picture left (PNG) decodes a reply of another MIME type.
      {"/html", false, "OnDebugEvent Image not loaded: PNG: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Each case starts from a freshly loaded PNG, so that there is a picture to keep or lose and
    // ImageType is 4 again.
    Load(element.Get(), server.Url("/kept"));
    ASSERT_NE(e->Picture(), nullptr);
    // Comparing addresses shows that the very same picture stayed, not an equal one decoded again.
    const Picture* before = e->Picture();
    // Loading /kept has reported a completion of its own, which must not enter the counts.
    recorder->events.clear();
    Load(element.Get(), server.Url(c.path));
    EXPECT_EQ(StateOf(element.Get()), 2);
    EXPECT_EQ(Count("OnDownloadCompleted 0,0"), 1);
    std::string all;
    for (const std::string& event : recorder->events) all += event + "\n";
    EXPECT_EQ(Count(c.debug), 1) << all;
    if (c.keeps) {
      EXPECT_EQ(e->Picture(), before);
      EXPECT_EQ(e->Props().imageType, 4);
    } else {
      EXPECT_EQ(e->Picture(), nullptr);
    }
  }
}

// The saved ImageType decodes a generic reply; Reload forgets it first.
TEST_F(ImageTransferTest, ReloadForgetsTheImageTypeThatAGenericReplyNeeds) {
  server.Route("/generic", Reply{200, {"Content-Type: application/octet-stream"},
                                 {Encoded(Checker(), platform::image::kImageJpeg)}});
  ComPtr<IDispatch> element = NewImage(u"I1");
  PDImage* e = AsImage(element.Get());
  // Stands in for a type saved with the label: application/octet-stream names no format, so this
  // value is what lets the JPEG be decoded.
  e->put_ImageType(3);
  Load(element.Get(), server.Url("/generic"));
  EXPECT_EQ(StateOf(element.Get()), 4);
  // Fetches the same bytes again with the type forgotten. Nothing then names a format, so the
  // download ends in state 2 and the earlier picture is gone too.
  ASSERT_TRUE(SUCCEEDED(e->Reload()));
  EXPECT_TRUE(PumpUntil([&] { return StateOf(element.Get()) != 1; }));
  EXPECT_EQ(StateOf(element.Get()), 2);
  EXPECT_EQ(e->Picture(), nullptr);
}

// A label from the network may not make its images load local files; a label opened from a
// local file loads its local images.
TEST_F(ImageTransferTest, LocalPicturesOnlyForLocalLabels) {
  const fs::path picture = dir / "pic.png";
  {
    // The inner block closes the stream, so the whole file is on disk before anything reads it.
    std::ofstream out(picture, std::ios::binary);
    out << Encoded(Checker(), platform::image::kImagePng);
  }
  const std::string fileUrl = "file://" + picture.string();
  // One image with a local Src, its ImageType saved.
  const std::string label =
      LabelBytes({{u"Local", platform::com::Utf8ToUtf16(fileUrl), 0, 1000, 4}});
  // The same bytes are served here and written to a file below; where the label comes from is the
  // one difference between the two halves.
  server.Route("/net.lbl", Reply{200, {}, {label}});
  Bstr src{std::u16string_view(server.Url("/net.lbl"))};
  ASSERT_TRUE(SUCCEEDED(pindrel->put_Src(src.Get())));
  ASSERT_TRUE(PumpUntil([&] { return Count("OnDownloadCompleted 0,") == 1; }));
  ComPtr<IDispatch> element;
  ASSERT_EQ(pindrel->Element(platform::com::Variant::I4(0), element.Put()), S_OK);
  EXPECT_EQ(StateOf(element.Get()), 2);
  EXPECT_EQ(AsImage(element.Get())->Picture(), nullptr);
  EXPECT_EQ(Count("OnDownloadCompleted 0,0"), 1);
  // The debug event names the refused address; if there is none, Find gives an empty string and
  // the search in it fails.
  const std::string refused = Find("OnDebugEvent Element download refused");
  EXPECT_NE(refused.find(fileUrl), std::string::npos) << refused;

  const fs::path local = dir / "local.lbl";
  {
    std::ofstream out(local, std::ios::binary);
    out << label;
  }
  // The wait below expects exactly one completion, and the refused download has already left one.
  recorder->events.clear();
  const std::u16string localUrl = platform::com::Utf8ToUtf16("file://" + local.string());
  Bstr localSrc{std::u16string_view(localUrl)};
  ASSERT_TRUE(SUCCEEDED(pindrel->put_Src(localSrc.Get())));
  ASSERT_TRUE(PumpUntil([&] { return Count("OnDownloadCompleted 0,") == 1; }));
  // The element held so far came with the network label; index 0 is looked up again in the label
  // just loaded.
  element = nullptr;
  ASSERT_EQ(pindrel->Element(platform::com::Variant::I4(0), element.Put()), S_OK);
  EXPECT_EQ(StateOf(element.Get()), 4);
  ASSERT_NE(AsImage(element.Get())->Picture(), nullptr);
  EXPECT_EQ(AsImage(element.Get())->Picture()->Width(), 2);
}

TEST_F(ImageTransferTest, SavesItsPictureThroughPersistStreamInit) {
  server.Route("/pic", Reply{200, {"Content-Type: image/png"}, {Encoded(Checker(), 4)}});
  ComPtr<IDispatch> element = NewImage(u"I1");
  ComPtr<IPersistStreamInit> persist;
  ASSERT_EQ(element->QueryInterface(IPersistStreamInit::kIid, persist.PutVoid()), S_OK);
  CLSID clsid{};
  EXPECT_EQ(persist->GetClassID(&clsid), S_OK);
  EXPECT_EQ(clsid, label_control::kClsidPDImage);
  // S_OK means dirty, reported here although no picture has been loaded.
  EXPECT_EQ(persist->IsDirty(), S_OK);
  EXPECT_EQ(persist->InitNew(), S_OK);
  // The element offers the interface for writing: initialising succeeds, while reading back and
  // asking for a size are not implemented.
  EXPECT_EQ(persist->Load(nullptr), E_NOTIMPL);
  EXPECT_EQ(persist->GetSizeMax(nullptr), E_NOTIMPL);
  ComPtr<IStream> stream;
  ASSERT_EQ(platform::com::CreateMemoryStream(stream.Put()), S_OK);
  EXPECT_EQ(persist->Save(nullptr, TRUE), E_POINTER);
  EXPECT_EQ(persist->Save(stream.Get(), TRUE), E_FAIL);  // no picture yet
  Load(element.Get(), server.Url("/pic"));
  ASSERT_EQ(persist->Save(stream.Get(), TRUE), S_OK);
  std::vector<BYTE> bytes;
  ASSERT_TRUE(platform::com::GetMemoryStreamBytes(stream.Get(), &bytes));
  // The whole stream equals the PNG, so the failed Save before it wrote nothing.
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), Encoded(Checker(), 4));
  AsImage(element.Get())->put_ImageType(10);  // the kit cannot write it
  EXPECT_EQ(persist->Save(stream.Get(), TRUE), E_FAIL);
}

}  // namespace
