// Text blocks against a loopback HTTP server, through the control: contents downloaded relative
// to the label's Src (decoded whole when a character is cut between chunks), drawn and printed
// inside their rectangles, uploaded with the exact URL and body, stale transfers ignored, the
// control's combined ObjectState and PostResult, Reload(TRUE), and the safety rules.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "label_control/control_module.h"
#include "label_control/pindrel.h"
#include "label_document/element_transfer.h"
#include "platform/com/stream.h"
#include "platform/gdi/qt_image_dc.h"
#include "platform/net/transfer_callbacks.h"
#include "platform/print/printer.h"
#include "tests/label_control/control_test_registry.h"
#include "tests/label_control/pindrel_test_support.h"
#include "tests/platform/net/test_http_server.h"
#include "tests/support/tool_output.h"

using namespace label_document;

namespace {

using test_support::ShellOutput;

namespace fs = std::filesystem;
using label_control::Pindrel;
using nettest::Reply;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;
using pindrel_test::GetLong;
using pindrel_test::GetText;
using pindrel_test::Method;
using pindrel_test::PumpFor;
using pindrel_test::PumpUntil;
using pindrel_test::Put;
using pindrel_test::Utf8;

// A colour picture with the boxes of its red pixels (the outline) and dark pixels (the text).
struct Picture {
  // Zero sizes and no pixels stand for a picture that could not be read. rgb holds three bytes per
  // pixel, row after row without padding.
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  struct Box {
    // The box starts inside out, so the first Add sets all four sides: after Add(5, 7) alone it is
    // 5,7,5,7. Right and bottom are the last pixel found, not one past it.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
    void Add(int x, int y) {
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x);
      bottom = std::max(bottom, y);
    }
  };
  // There is no range check, so callers keep x and y inside the picture. With a width of 10, pixel
  // (2, 1) starts at byte (1 * 10 + 2) * 3 = 36.
  const unsigned char* At(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
  }
  // Dark pixels are looked for around the red box, margin pixels wide.
  void Boxes(Box* red, Box* dark, int margin) const {
    // The whole picture is searched for red first, because the second pass needs the finished red
    // box. Pure red 255,0,0 counts; white fails on green and blue, black on red.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y)[0] > 180 && At(x, y)[1] < 90 && At(x, y)[2] < 90) red->Add(x, y);
    // Without an outline there is no place to search, so dark stays empty too. A caller has to
    // check red first to tell the two cases apart.
    if (red->Empty()) return;
    // The margin lets dark grow beyond red; a search of the red box alone could not notice text
    // that runs out of it. The limits are clamped to the picture, so a red top of 20 with a margin
    // of 60 starts at row 0.
    for (int y = std::max(0, red->top - margin); y <= std::min(height - 1, red->bottom + margin); ++y)
      for (int x = std::max(0, red->left - margin); x <= std::min(width - 1, red->right + margin); ++x)
        if (At(x, y)[0] < 110 && At(x, y)[1] < 110 && At(x, y)[2] < 110) dark->Add(x, y);
  }
};

// Reads the binary PPM form that pdftoppm writes. A missing file leaves magic empty, so the result
// is an empty Picture and the outline check then reports that no outline was found.
Picture ReadPpm(const std::string& path) {
  Picture picture;
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  in >> magic >> picture.width >> picture.height >> maxValue;
  // One whitespace byte separates the header from the pixels and >> leaves it unread. Without this
  // step all colours would be shifted by one byte.
  in.get();
  if (magic != "P6" || picture.width <= 0 || picture.height <= 0) return Picture{};
  picture.rgb.resize(static_cast<std::size_t>(picture.width) * picture.height * 3);
  in.read(reinterpret_cast<char*>(picture.rgb.data()),
          static_cast<std::streamsize>(picture.rgb.size()));
  return picture;
}

// The text must lie inside the outline drawn on the block's rectangle.
void ExpectTextInsideOutline(const Picture& picture, int margin, const char* what) {
  Picture::Box red, dark;
  picture.Boxes(&red, &dark, margin);
  // An ASSERT leaves just this helper, not the calling test, so the test goes on after a failure
  // here. The text in what tells the raster from the printed page.
  ASSERT_FALSE(red.Empty()) << what;
  ASSERT_FALSE(dark.Empty()) << what << ": no text drawn";
  // Both boxes count their edge pixels, so text may touch the outline's outer edge but not pass
  // it.
  EXPECT_GE(dark.left, red.left) << what;
  EXPECT_LE(dark.right, red.right) << what;
  EXPECT_GE(dark.top, red.top) << what;
  EXPECT_LE(dark.bottom, red.bottom) << what;
  // The long text fills the block's width: it was wrapped inside it, not drawn on one line.
  EXPECT_GT(dark.right - dark.left, (red.right - red.left) / 2) << what;
}

// Takes the thread's pending error description for a failure message. GetErrorInfo hands the
// object over and clears it, so a second call gives an empty string unless a new error was set.
std::string ErrorText() {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK || info == nullptr) return {};
  BSTR text = nullptr;
  info->GetDescription(&text);
  info->Release();
  // The description may be null: SysStringLen then gives 0, and u"" gives the view a valid
  // pointer. Otherwise the length comes from the BSTR, not from a terminator.
  const std::string out = Utf8(std::u16string_view(text ? text : u"", SysStringLen(text)));
  SysFreeString(text);
  return out;
}

// Gives each test a new control at the low security level, a server of its own and a recorder for
// the control's events. The tests set routes, put properties, pump messages until a state leaves 1
// and then compare properties, events and requests.
class ElementTransferTest : public control_test::IsolatedRegistry {
 protected:
  void SetUp() override {
    IsolatedRegistry::SetUp();
    ASSERT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, control.PutVoid()),
              S_OK);
    // control holds an IDispatch pointer, so the cast goes through IPindrel to reach the
    // implementation. The raw pointer adds no reference and is valid just as long as control holds
    // the object.
    pindrel = static_cast<Pindrel*>(static_cast<IPindrel*>(control.Get()));
    recorder = ComPtr<pindrel_test::EventRecorder>::Adopt(new pindrel_test::EventRecorder);
    ASSERT_NE(pindrel_test::Connect(control.Get(), _IPindrelEvents::kIid, recorder.Get()), 0u);
    // The low level lets the transfers to the loopback server run. The upload test switches to
    // kHigh later to get a refusal for a target that worked before.
    pindrel->SetLevel(static_cast<LONG>(SecurityLevel::kLow));
  }
  void TearDown() override {
    // The limit is set through a static function and would outlive the test. Without this call the
    // 100 bytes of one test would still hold for the next.
    ElementTransfer::SetDownloadLimitForTesting(0);
    recorder = nullptr;
    control = nullptr;
    // The references are dropped first and messages pumped afterwards, so work still queued by the
    // release runs while the isolated registry is in place.
    PumpFor(50);
    IsolatedRegistry::TearDown();
  }

  // The tests read 1 as still running, 2 as refused or unusable, 3 as failed at the server and 4
  // as loaded. If the call fails this returns 0, which also ends a wait for a state other than 1.
  LONG State() {
    LONG state = 0;
    EXPECT_EQ(pindrel->get_ObjectState(&state), S_OK);
    return state;
  }
  // Uses the same scale for uploads: 1 while running, 2 when nothing could be sent, 3 for a reply
  // that is not OK, 4 for an accepted one.
  LONG PostResult() {
    LONG result = 0;
    EXPECT_EQ(pindrel->get_PostResult(Variant(), &result), S_OK);
    return result;
  }
  // Matches at the start of an event only, since rfind with position 0 looks nowhere else.
  // "OnDownloadCompleted" thus counts the event for all elements, while "OnDownloadCompleted 0,-1"
  // counts the successes of element 0.
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(
        recorder->events.begin(), recorder->events.end(),
        [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
  }
  // The member pointer lets one helper set Src, Caption and PostParams. Other success codes than
  // S_OK pass as well, and the string is freed on return.
  void SetControl(HRESULT (Pindrel::*put)(BSTR), std::u16string_view value) {
    Bstr text(value);
    ASSERT_TRUE(SUCCEEDED((pindrel->*put)(text.Get())));
  }
  // A label that came from `src` without downloading it, with one text block T1.
  ComPtr<IDispatch> Block(std::u16string_view src) {
    // Connectivity is off just while Src is set, so the server gets no request for the label
    // itself. Tests that count requests depend on that. It has to be on again before the block
    // gets its own Src.
    pindrel->put_DisableConnectivity(VARIANT_TRUE);
    SetControl(&Pindrel::put_Src, src);
    pindrel->put_DisableConnectivity(VARIANT_FALSE);
    Bstr name(u"T1");
    ComPtr<IDispatch> element;
    // On an empty label the block becomes element 0, the number the events carry, and T1 is the
    // name that appears in upload addresses.
    EXPECT_EQ(pindrel->CreateElement(kElementText, name.Get(), element.Put()), S_OK);
    return element;
  }
  static LONG ElementLong(IDispatch* e, const char16_t* name) { return GetLong(e, name); }

  // Members are destroyed in reverse order, so the server, declared first, goes last.
  nettest::TestHttpServer server;
  ComPtr<IDispatch> control;
  Pindrel* pindrel = nullptr;
  ComPtr<pindrel_test::EventRecorder> recorder;
};

TEST_F(ElementTransferTest, TextBlocksFromTheServerDrawAndPrintInsideTheirRectangles) {
  const std::string words =
      "Tessary prints labels with word wrapped text blocks \xC3\xBC\xC3\x9F "
      "\xE2\x82\xAC and more words that wrap";
  // Every multibyte character of the text arrives cut between two chunks.
  std::vector<std::string> pieces;
  for (std::size_t i = 0; i < words.size(); i += 3) pieces.push_back(words.substr(i, 3));
  server.Route("/labels/a.txt", Reply{200, {}, pieces, 5, true});
  server.Route("/labels/sub/b.txt", Reply{200, {}, {"Second block"}});
  // Frames and texts alternate, so the texts are elements 1 and 3. Each frame repeats its text's
  // rectangle, for instance 1000,1000,6000,1500, and draws the red outline that the picture check
  // searches for.
  const std::string label =
      "MISC:0,0,2,0,0\r\n"
      "TEXTDEFAULTS:0,1,DejaVu Sans,0,-1,0,-1,0,65001\r\n"
      "SHAPE:Frame:1,1000,1000,6000,1500,255,255,10,0,99:0,0,0,\r\n"
      "TEXT:A:1000,1000,6000,1500,0,16777215,-1,-1,-1,DejaVu Sans,500,1,0,0,0,0:"
      "placeholder:0,0,65001,,a.txt,,?,POST\r\n"
      "SHAPE:Frame2:1,1000,3000,6000,1000,255,255,10,0,99:0,0,0,\r\n"
      "TEXT:B:1000,3000,6000,1000,0,16777215,-1,0,0,DejaVu Sans,500,1,0,0,0,0:"
      "placeholder:0,0,65001,,sub/b.txt,,?,POST\r\n";
  // The label itself comes from the server in the stream form of ANSI lines.
  {
    // This second control just turns the text commands into the bytes of a saved label. It is
    // released at the end of the block, before the tested control loads them.
    ComPtr<IDispatch> source;
    ASSERT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, source.PutVoid()),
              S_OK);
    Pindrel* impl = static_cast<Pindrel*>(static_cast<IPindrel*>(source.Get()));
    Bstr text(platform::com::Utf8ToUtf16(label));
    ASSERT_EQ(impl->put_TextCommands(text.Get()), S_OK);
    impl->MutableSettings().misc.saveFormat = 2;
    ComPtr<IStream> stream;
    ASSERT_EQ(platform::com::CreateMemoryStream(stream.Put()), S_OK);
    ASSERT_TRUE(SUCCEEDED(impl->Document().SaveToStream(stream.Get())));
    std::vector<BYTE> bytes;
    ASSERT_TRUE(platform::com::GetMemoryStreamBytes(stream.Get(), &bytes));
    // Building the string from the byte range keeps zero bytes, where a C string would end.
    server.Route("/labels/label.lbl", Reply{200, {}, {std::string(bytes.begin(), bytes.end())}});
    PumpFor(50);
  }
  SetControl(&Pindrel::put_Src, server.Url("/labels/label.lbl"));
  // The control's state combines its parts, so this one wait covers the label and both text
  // downloads.
  ASSERT_TRUE(PumpUntil([&] { return State() != 1; }));
  EXPECT_EQ(State(), 4);
  ComPtr<IDispatch> a, b;
  ASSERT_EQ(pindrel->Element(Variant::I4(1), a.Put()), S_OK);
  ASSERT_EQ(pindrel->Element(Variant::I4(3), b.Put()), S_OK);
  EXPECT_EQ(GetText(a.Get(), u"Text"), words);
  EXPECT_EQ(GetText(b.Get(), u"Text"), "Second block");
  // The block keeps its Src as it was written. The full address is formed for the download and not
  // stored back.
  EXPECT_EQ(GetText(a.Get(), u"Src"), "a.txt");
  EXPECT_EQ(Count("OnDownloadCompleted 1,-1"), 1);
  EXPECT_EQ(Count("OnDownloadCompleted 3,-1"), 1);
  // The label first; its two text downloads run at once, in either order.
  std::vector<std::string> targets;
  for (const auto& r : server.Requests()) targets.push_back(r.target);
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0], "/labels/label.lbl");
  // Sorting starts at the second entry: the label's request must really come first, while the two
  // texts may arrive in either order.
  std::sort(targets.begin() + 1, targets.end());
  EXPECT_EQ(targets, (std::vector<std::string>{"/labels/label.lbl", "/labels/a.txt",
                                               "/labels/sub/b.txt"}));

  const fs::path dir = fs::path(IsolatedRegistry::dir());
  {
    // Drawn by the control into a raster at 254 dpi.
    platform::gdi::ImageDC image(1400, 800, 254, 254);
    ComPtr<IViewObject2> view = control.As<IViewObject2>();
    ASSERT_TRUE(view);
    // At 254 dpi ten pixels make one millimetre, so the raster covers 140 by 80 mm.
    const RECTL bounds{0, 0, 1400, 800};
    ASSERT_EQ(view->Draw(DVASPECT_CONTENT, -1, nullptr, nullptr, nullptr, &image, &bounds,
                         nullptr, nullptr, 0),
              S_OK);
    // The PNG is not read back; the check below works on the pixels of the image itself.
    image.WritePng((dir / "raster.png").string());
    Picture picture;
    picture.width = image.Width();
    picture.height = image.Height();
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        // A COLORREF keeps red in its lowest byte, then green, then blue. 0x000000FF therefore
        // becomes the bytes 255, 0, 0, the order Picture expects.
        const COLORREF c = image.Pixel(x, y);
        picture.rgb.push_back(static_cast<unsigned char>(c & 0xFF));
        picture.rgb.push_back(static_cast<unsigned char>((c >> 8) & 0xFF));
        picture.rgb.push_back(static_cast<unsigned char>((c >> 16) & 0xFF));
      }
    }
    ExpectTextInsideOutline(picture, 60, "raster");
  }
  // The check stands after the raster part, so that part still counts where the tools are missing.
  // "command -v" prints nothing for an unknown tool.
  if (ShellOutput("command -v pdftoppm").empty() || ShellOutput("command -v pdftotext").empty())
    GTEST_SKIP() << "poppler-utils are not installed";
  const fs::path pdf = dir / "blocks.pdf";
  setenv(platform::print::kDefaultPrinterVariable, ("pdf:" + pdf.string()).c_str(), 1);
  const HRESULT printed = pindrel->Print(VARIANT_TRUE, 1);
  // The variable is removed before the result is asserted. A failing ASSERT leaves the test at
  // once and would otherwise leave the PDF printer set for later tests.
  unsetenv(platform::print::kDefaultPrinterVariable);
  ASSERT_EQ(printed, S_OK) << ErrorText();
  // With -singlefile the output name gets no page number, which is why page.ppm can be opened
  // below.
  ShellOutput("pdftoppm -r 150 -singlefile -f 1 -l 1 '" + pdf.string() + "' '" +
        (dir / "page").string() + "' 2>/dev/null");
  // The margin of 35 pixels at 150 dpi is about 5.9 mm, close to the 6 mm that 60 pixels make in
  // the raster.
  ExpectTextInsideOutline(ReadPpm((dir / "page.ppm").string()), 35, "printed");
  std::string read = ShellOutput("pdftotext -nopgbrk '" + pdf.string() + "' - 2>/dev/null");
  // Wrapping can put a line break inside a phrase, and a search for "Tessary prints labels" would
  // then miss it.
  for (char& c : read)
    if (c == '\n') c = ' ';
  EXPECT_NE(read.find("Tessary prints labels"), std::string::npos) << read;
  EXPECT_NE(read.find("\xE2\x82\xAC"), std::string::npos) << read;
  EXPECT_NE(read.find("Second block"), std::string::npos) << read;
}

TEST_F(ElementTransferTest, FailedDownloadsKeepTheTextAndSayWhy) {
  // The two pieces make 128 bytes. The first 64 are within the limit of 100, so the limit is
  // passed only when the second piece is counted.
  server.Route("/dir/big.txt", Reply{200, {}, {std::string(64, 'x'), std::string(64, 'y')}});
  server.Route("/dir/ok.txt", Reply{200, {}, {"fresh"}});
  const fs::path local = fs::path(dir()) / "local.txt";
  // The temporary stream is closed at the end of the statement, so the file is complete before a
  // block loads it.
  std::ofstream(local) << "local text";
  const std::u16string localUrl = platform::com::Utf8ToUtf16("file://" + local.string());
  struct Case {
    // A case names the label's address, the block's Src and the expected outcome. "Text element 1"
    // is the text of a newly created block, so finding it shows that the failure changed nothing.
    // An empty debug means that no debug event is checked.
    const char* what;
    std::u16string labelSrc;
    std::u16string src;
    LONG state;
    std::string text;
    std::string debug;
  } cases[] = {
      {"404", server.Url("/dir/label.lbl"), u"missing.txt", 3, "Text element 1",
       "OnDebugEvent Element download completed with result:"},
      {"over the limit", server.Url("/dir/label.lbl"), u"big.txt", 2, "Text element 1",
       "OnDebugEvent Element download stopped: the content is larger than the limit of 100 bytes."},
      {"local file from a network label", server.Url("/dir/label.lbl"), localUrl, 2,
       "Text element 1",
       "OnDebugEvent Element download refused: a label from the network may not load contents "
       "from an address that uses no network. Refused:" + Utf8(localUrl)},
      {"local file from a local label",
       platform::com::Utf8ToUtf16("file://" + (fs::path(dir()) / "label.lbl").string()),
       u"local.txt", 4, "local text", ""},
      {"relative to the network label", server.Url("/dir/label.lbl"), u"ok.txt", 4, "fresh", ""},
  };
  ElementTransfer::SetDownloadLimitForTesting(100);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // After Clear the next block is element 0 with the text "Text element 1" again, so each case
    // can expect the same numbers. Events are emptied after it, so those of the clearing are not
    // counted.
    pindrel->Clear(VARIANT_TRUE);
    recorder->events.clear();
    ComPtr<IDispatch> e = Block(c.labelSrc);
    ASSERT_TRUE(e);
    // The code page has to be in place first, because setting Src starts the download at once.
    Put(e.Get(), u"CodePage", Variant::I4(65001));
    Put(e.Get(), u"Src", Variant::Str(c.src));
    EXPECT_TRUE(PumpUntil([&] { return State() != 1; }));
    EXPECT_EQ(ElementLong(e.Get(), u"ObjectState"), c.state);
    EXPECT_EQ(State(), c.state);  // the control's state is its lowest part's
    EXPECT_EQ(GetText(e.Get(), u"Text"), c.text);
    // The second number is the success flag, -1 for true and 0 for false. A refused download also
    // raises the event, exactly once.
    EXPECT_EQ(Count(c.state == 4 ? "OnDownloadCompleted 0,-1" : "OnDownloadCompleted 0,0"), 1);
    if (!c.debug.empty()) {
      EXPECT_EQ(Count(c.debug), 1);
    }
  }
}

// Text blocks merged from a network label into a local one keep the network rules: they load no
// local file, whether named absolutely or relative to the local label; network contents still
// load. The local label loads its own local contents until it holds network content, and again
// once it is cleared.
TEST_F(ElementTransferTest, ContentMergedFromTheNetworkKeepsTheNetworkRules) {
  const fs::path folder = fs::path(dir());
  std::ofstream(folder / "local.txt") << "local text";
  std::ofstream(folder / "secret.txt") << "secret";
  auto fileUrl = [&](const char* name) {
    return platform::com::Utf8ToUtf16("file://" + (folder / name).string());
  };
  const std::u16string secret = fileUrl("secret.txt");
  const std::u16string localLabel = fileUrl("label.lbl");
  server.Route("/net/ok.txt", Reply{200, {}, {"fresh"}});
  {
    // The network label: three text blocks with their Src saved, none downloaded here.
    ComPtr<IDispatch> source;
    ASSERT_EQ(label_control::CreatePindrelInstance(nullptr, IDispatch::kIid, source.PutVoid()),
              S_OK);
    Pindrel* impl = static_cast<Pindrel*>(static_cast<IPindrel*>(source.Get()));
    // The three sources are a full local address, a relative name and a network address. The
    // relative name is resolved against the label that holds the block, so after the merge it
    // means the same local file as the first.
    for (const auto& [name, src] : {std::pair<const char16_t*, std::u16string>{u"N1", secret},
                                    {u"N2", u"secret.txt"},
                                    {u"N3", server.Url("/net/ok.txt")}}) {
      Bstr text(name);
      ComPtr<IDispatch> element;
      ASSERT_EQ(impl->CreateElement(kElementText, text.Get(), element.Put()), S_OK);
      // Connectivity is switched off before Src is set; in the other order the download would
      // already have started.
      Put(element.Get(), u"DisableConnectivity", Variant::Bool(true));
      Put(element.Get(), u"Src", Variant::Str(src));
    }
    impl->MutableSettings().misc.saveFormat = 2;
    server.Route("/net/label.lbl", Reply{200, {}, {pindrel_test::SavedBytes(impl)}});
  }
  ComPtr<IDispatch> own = Block(localLabel);
  Put(own.Get(), u"Src", Variant::Str(u"local.txt"));
  ASSERT_TRUE(PumpUntil([&] { return State() != 1; }));
  EXPECT_EQ(GetText(own.Get(), u"Text"), "local text");

  // Cleared here so that the refusals counted below come from the merged blocks alone and not from
  // the local block's own load.
  recorder->events.clear();
  Bstr url(server.Url("/net/label.lbl"));
  ASSERT_TRUE(SUCCEEDED(pindrel->MergeSrc(url.Get(), Variant())));
  // The state alone could end the wait too early, as it is still 4 from the local block until the
  // merged ones arrive. One own and three merged blocks make 4.
  ASSERT_TRUE(PumpUntil([&] {
    LONG count = 0;
    pindrel->get_ElementCount(&count);
    return count == 4 && State() != 1;
  }));
  Bstr src;
  ASSERT_EQ(pindrel->get_Src(src.Put()), S_OK);
  // The label keeps its local address. The refusals therefore follow from where the blocks came
  // from, not from the current Src.
  EXPECT_EQ(Utf8(src.View()), Utf8(localLabel));
  const struct {
    LONG index;
    LONG state;
    const char* text;
  } expected[] = {{1, 2, "Text element 1"}, {2, 2, "Text element 2"}, {3, 4, "fresh"}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.index);
    ComPtr<IDispatch> merged;
    ASSERT_EQ(pindrel->Element(Variant::I4(e.index), merged.Put()), S_OK);
    EXPECT_EQ(ElementLong(merged.Get(), u"ObjectState"), e.state);
    EXPECT_EQ(GetText(merged.Get(), u"Text"), e.text);
  }
  // Two refusals with the same address: the first block names the file in full, the second reaches
  // it through the local label's folder.
  EXPECT_EQ(Count("OnDebugEvent Element download refused: a label from the network may not load "
                  "contents from an address that uses no network. Refused:" +
                  Utf8(secret)),
            2);
  // The label as a whole now holds network content: its own block loads no local file either.
  Method(own.Get(), u"Reload");
  // This block loaded local.txt before the merge and is now refused. The refusal is known when
  // Reload returns, so no messages are pumped.
  EXPECT_EQ(ElementLong(own.Get(), u"ObjectState"), 2);

  // Clearing also ends the network rules, and the same Src that was just refused loads again with
  // state 4.
  pindrel->Clear(VARIANT_TRUE);
  own = Block(localLabel);
  Put(own.Get(), u"Src", Variant::Str(u"local.txt"));
  ASSERT_TRUE(PumpUntil([&] { return State() != 1; }));
  EXPECT_EQ(ElementLong(own.Get(), u"ObjectState"), 4);
}

// A text block's CodePage is one its texts convert in: UTF-16 in both orders downloads and
// uploads, a UTF-8 byte-order mark is dropped, a page nothing converts is refused where it is
// set. A saved line keeps the page it holds; its download then fails and keeps the text.
TEST_F(ElementTransferTest, TextIsNeverLostToItsCodePage) {
  ComPtr<IDispatch> e = Block(server.Url("/dir/label.lbl"));
  // A known good value to start from: each refused page below must leave 1252 in place.
  Put(e.Get(), u"CodePage", Variant::I4(1252));
  for (const LONG page : {12000, 50220, 54936, 65000, 42, 99999, -1}) {
    SCOPED_TRACE(page);
    EXPECT_EQ(Put(e.Get(), u"CodePage", Variant::I4(page)).hr, E_INVALIDARG);
    EXPECT_EQ(ElementLong(e.Get(), u"CodePage"), 1252);
  }

  const struct {
    LONG page;
    // The UTF-16 bodies contain zero bytes, so their lengths, 14 and 12, are given explicitly. The
    // literals are split after the byte-order marks because the letters c, a and f are hex digits
    // and would join the escape before them.
    std::string body;
  } downloads[] = {
      {1200, std::string("\xFF\xFE" "c\0a\0f\0\xE9\0 \0\xAC\x20", 14)},
      {1201, std::string("\0c\0a\0f\0\xE9\0 \x20\xAC", 12)},
      {65001, "\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x82\xAC"},
  };
  for (const auto& d : downloads) {
    SCOPED_TRACE(d.page);
    server.Route("/dir/t.txt", Reply{200, {}, {d.body}});
    ASSERT_EQ(Put(e.Get(), u"CodePage", Variant::I4(d.page)).hr, S_OK);
    Put(e.Get(), u"Src", Variant::Str(u"t.txt"));
    ASSERT_TRUE(PumpUntil([&] { return State() != 1; }));
    EXPECT_EQ(ElementLong(e.Get(), u"ObjectState"), 4);
    EXPECT_EQ(GetText(e.Get(), u"Text"), "caf\xC3\xA9 \xE2\x82\xAC");
  }
  // UTF-16 uploads as UTF-16, and its reply is read.
  server.Route("/up", Reply{200, {}, {"OK\n"}});
  ASSERT_EQ(Put(e.Get(), u"CodePage", Variant::I4(1200)).hr, S_OK);
  // The text is put before Dst, since setting Dst starts the upload.
  Put(e.Get(), u"Text", Variant::Str(u"A\u20AC"));
  ASSERT_TRUE(SUCCEEDED(Put(e.Get(), u"Dst", Variant::Str(server.Url("/up"))).hr));
  ASSERT_TRUE(PumpUntil([&] { return ElementLong(e.Get(), u"PostResult") != 1; }));
  EXPECT_EQ(ElementLong(e.Get(), u"PostResult"), 4);
  // The four bytes are 41 00 for A and AC 20 for the euro sign, low byte first and without a
  // byte-order mark. The length is given because of the zero byte.
  EXPECT_EQ(server.Requests().back().body, std::string("A\0\xAC\x20", 4));

  // A saved line with a page nothing converts.
  server.Route("/dir/old.txt", Reply{200, {}, {"new text"}});
  recorder->events.clear();
  Bstr line(u"TEXT:Old:1000,1000,6000,1500,0,16777215,-1,-1,-1,DejaVu Sans,500,1,0,0,0,0:"
            u"kept text:0,0,42,,old.txt,,?,POST\r\n");
  // The line is added to the label, which still holds the first block, so the new block is element
  // 1. Its old.txt is resolved against the label's server address.
  ASSERT_EQ(pindrel->put_TextCommands(line.Get()), S_OK);
  ASSERT_TRUE(PumpUntil([&] { return State() != 1; }));
  ComPtr<IDispatch> old;
  ASSERT_EQ(pindrel->Element(Variant::I4(1), old.Put()), S_OK);
  EXPECT_EQ(ElementLong(old.Get(), u"CodePage"), 42);
  EXPECT_EQ(ElementLong(old.Get(), u"ObjectState"), 2);
  EXPECT_EQ(GetText(old.Get(), u"Text"), "kept text");
  EXPECT_EQ(Count("OnDownloadCompleted 1,0"), 1);
  EXPECT_EQ(Count("OnDebugEvent Element download not usable: the text block's CodePage 42 cannot "
                  "be converted."),
            1);
  // Its upload fails rather than sending an empty text.
  const std::size_t sent = server.Requests().size();
  Put(old.Get(), u"Dst", Variant::Str(server.Url("/up")));
  PumpUntil([&] { return ElementLong(old.Get(), u"PostResult") != 1; });
  EXPECT_EQ(ElementLong(old.Get(), u"PostResult"), 2);
  // An unchanged number of requests shows that the upload failed before anything was sent.
  EXPECT_EQ(server.Requests().size(), sent);
}

TEST_F(ElementTransferTest, AStaleDownloadIsIgnored) {
  // The last value spreads the three pieces out in time, so this reply is still under way when the
  // second Src is set.
  server.Route("/slow.txt", Reply{200, {}, {"slow ", "and ", "stale"}, 150});
  server.Route("/fast.txt", Reply{200, {}, {"fast"}});
  ComPtr<IDispatch> e = Block(server.Url("/label.lbl"));
  Put(e.Get(), u"Src", Variant::Str(u"slow.txt"));
  PumpFor(100);  // the slow one has begun to arrive
  Put(e.Get(), u"Src", Variant::Str(u"fast.txt"));
  ASSERT_TRUE(PumpUntil([&] { return State() != 1; }));
  EXPECT_EQ(GetText(e.Get(), u"Text"), "fast");
  // A late piece or completion could only do harm after the slow reply has ended, so the test
  // waits past that point before it looks again.
  PumpFor(500);  // the slow one ends as well
  EXPECT_EQ(GetText(e.Get(), u"Text"), "fast");
  EXPECT_EQ(ElementLong(e.Get(), u"ObjectState"), 4);
  // Only the download in force reports its completion; the replaced one raises no event, although
  // both requests reached the server.
  EXPECT_EQ(Count("OnDownloadCompleted"), 1);
  EXPECT_EQ(server.Requests().size(), 2u);

  // Reload(TRUE) downloads every element's content again.
  server.Route("/fast.txt", Reply{200, {}, {"faster"}});
  recorder->events.clear();
  ASSERT_EQ(pindrel->Reload(VARIANT_TRUE), S_OK);
  // Reload sets the state to 1 before it returns. If it stayed at 4 until messages were pumped,
  // the wait below would end at once with the old text.
  EXPECT_EQ(State(), 1);
  ASSERT_TRUE(PumpUntil([&] { return State() != 1; }));
  EXPECT_EQ(GetText(e.Get(), u"Text"), "faster");
  EXPECT_EQ(Count("OnDownloadCompleted 0,-1"), 1);
}

TEST_F(ElementTransferTest, UploadsReachTheServerWithTheExactUrlAndBody) {
  server.Route("/up", Reply{200, {}, {"OK next.txt\r\n"}});
  // PostParams and Caption end up in the upload address, so both are set before Dst starts the
  // upload.
  SetControl(&Pindrel::put_PostParams, u"LabelUID=X");
  SetControl(&Pindrel::put_Caption, u"C");
  ComPtr<IDispatch> e = Block(server.Url("/label.lbl"));
  Put(e.Get(), u"CodePage", Variant::I4(1252));
  Put(e.Get(), u"Text", Variant::Str(u"caf\u00e9 \u20ac"));
  ASSERT_TRUE(SUCCEEDED(Put(e.Get(), u"Dst", Variant::Str(server.Url("/up"))).hr));
  EXPECT_EQ(ElementLong(e.Get(), u"PostResult"), 1);
  EXPECT_EQ(PostResult(), 1);
  ASSERT_TRUE(PumpUntil([&] { return ElementLong(e.Get(), u"PostResult") != 1; }));
  EXPECT_EQ(ElementLong(e.Get(), u"PostResult"), 4);
  EXPECT_EQ(PostResult(), 4);
  // In the reply "OK next.txt" the first word accepts the upload and the rest becomes the block's
  // new Src.
  EXPECT_EQ(GetText(e.Get(), u"Src"), "next.txt");
  ASSERT_EQ(server.Requests().size(), 1u);  // the new Src is not downloaded
  const nettest::Request request = server.Requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/up?Name=T1&ElementType=2&LabelUID=X&LabelCaption=C");
  // In code page 1252 both special characters take one byte, E9 and 80, which makes 6 bytes in
  // all. As UTF-8 the same text would take 9.
  EXPECT_EQ(request.body, "caf\xE9 \x80");
  EXPECT_EQ(Count("OnPostCompleted 0,-1"), 1);
  EXPECT_EQ(Count("OnDebugEvent Post result=0 Element=T1\r\nOK next.txt\r\n"), 1);

  // A refused reply, then a refused target: the control's PostResult is its lowest part's.
  server.Route("/no", Reply{200, {}, {"ERR"}});
  ASSERT_TRUE(SUCCEEDED(Put(e.Get(), u"Dst", Variant::Str(server.Url("/no"))).hr));
  ASSERT_TRUE(PumpUntil([&] { return ElementLong(e.Get(), u"PostResult") != 1; }));
  // The transfer itself worked, but a reply of "ERR" gives 3 where "OK" gives 4.
  EXPECT_EQ(ElementLong(e.Get(), u"PostResult"), 3);
  EXPECT_EQ(PostResult(), 3);
  recorder->events.clear();
  pindrel->SetLevel(static_cast<LONG>(SecurityLevel::kHigh));
  // S_FALSE is a success code, so a test with SUCCEEDED would not notice the refusal. The result
  // is 2 at once, without pumping.
  EXPECT_EQ(Method(e.Get(), u"PostData").hr, S_FALSE);
  EXPECT_EQ(ElementLong(e.Get(), u"PostResult"), 2);
  EXPECT_EQ(PostResult(), 2);
  EXPECT_EQ(Count("OnPostCompleted 0,0"), 1);
  EXPECT_EQ(Count("OnDebugEvent Element upload refused by the security settings. Target:" +
                  Utf8(server.Url("/no")) + "?Name=T1"),
            1);
  // Gives a request that was sent by mistake time to arrive. The two expected ones are the uploads
  // to /up and /no.
  PumpFor(100);
  EXPECT_EQ(server.Requests().size(), 2u);

  // An upload to a file fails and writes nothing.
  pindrel->SetLevel(static_cast<LONG>(SecurityLevel::kLow));
  const fs::path target = fs::path(dir()) / "upload.txt";
  const HRESULT hr =
      Put(e.Get(), u"Dst", Variant::Str(platform::com::Utf8ToUtf16("file://" + target.string()))).hr;
  // The refusal may come from setting Dst or from the upload it starts; both ways have to end with
  // 2 and no file.
  if (SUCCEEDED(hr)) {
    EXPECT_TRUE(PumpUntil([&] { return ElementLong(e.Get(), u"PostResult") != 1; }));
  }
  EXPECT_EQ(ElementLong(e.Get(), u"PostResult"), 2);
  EXPECT_FALSE(fs::exists(target));
}

// A block of a network label takes a Src from an upload reply only when it resolves to a
// network address against the label's Src; it keeps it as given, relative like every element Src.
TEST_F(ElementTransferTest, UploadRepliesLeadANetworkLabelsBlockOnlyToTheNetwork) {
  const struct {
    // "//elsewhere.example/x" takes its scheme from the label's http address and so counts as
    // network. "%66ile:" is no scheme, since a scheme cannot contain a percent sign, so it is a
    // relative path on the label's server.
    const char* reply;
    const char* src;  // the block's Src after the reply
  } cases[] = {
      {"OK file:///etc/passwd\n", "old.txt"},
      {"OK c:\\x.txt\n", "old.txt"},
      {"OK //elsewhere.example/x\n", "//elsewhere.example/x"},
      {"OK%66ile:///x\n", "%66ile:///x"},
      {"OK next.txt\n", "next.txt"},
  };
  ComPtr<IDispatch> e = Block(server.Url("/dir/label.lbl"));
  // With connectivity off a new Src is not downloaded, so the test sees what the reply did to Src
  // and nothing else. PostData starts the upload explicitly.
  Put(e.Get(), u"DisableConnectivity", Variant::Bool(true));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    recorder->events.clear();
    // Src goes back to old.txt in each round, so finding old.txt afterwards means that the reply's
    // address was not taken.
    Put(e.Get(), u"Src", Variant::Str(u"old.txt"));
    server.Route("/up", Reply{200, {}, {c.reply}});
    Put(e.Get(), u"Dst", Variant::Str(server.Url("/up")));
    ASSERT_TRUE(SUCCEEDED(Method(e.Get(), u"PostData").hr));
    ASSERT_TRUE(PumpUntil([&] { return ElementLong(e.Get(), u"PostResult") != 1; }));
    // Turning down the address does not make the upload fail: the server said OK, so the result is
    // still 4.
    EXPECT_EQ(ElementLong(e.Get(), u"PostResult"), 4);
    EXPECT_EQ(GetText(e.Get(), u"Src"), c.src);
    // The debug event is expected exactly where Src was kept. The conversion to std::string makes
    // this compare the characters and not two pointers.
    EXPECT_EQ(Count("OnDebugEvent Element upload reply names a Src that does not use the network"),
              std::string(c.src) == "old.txt" ? 1 : 0);
  }
}

TEST_F(ElementTransferTest, AStaleUploadIsIgnored) {
  server.Route("/slow", Reply{200, {}, {"ERR ", "slow"}, 200});
  server.Route("/fast", Reply{200, {}, {"OK\n"}});
  ComPtr<IDispatch> e = Block(server.Url("/label.lbl"));
  ASSERT_TRUE(SUCCEEDED(Put(e.Get(), u"Dst", Variant::Str(server.Url("/slow"))).hr));
  PumpFor(50);
  ASSERT_TRUE(SUCCEEDED(Put(e.Get(), u"Dst", Variant::Str(server.Url("/fast"))).hr));
  ASSERT_TRUE(PumpUntil([&] { return ElementLong(e.Get(), u"PostResult") != 1; }));
  // Waits past the end of the slow reply. If its "ERR" were still taken, the result would change
  // from 4 to 3 and a second event would appear.
  PumpFor(500);
  EXPECT_EQ(ElementLong(e.Get(), u"PostResult"), 4);
  EXPECT_EQ(Count("OnPostCompleted"), 1);
}

}  // namespace
