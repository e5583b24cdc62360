// Real scans: barcode elements are drawn into a 300 dpi raster image and read back by ZXing in
// all four orientations; Code 11 and Standard 2 of 5, which ZXing cannot read, are read back
// along a scan line and compared module by module with the standard's patterns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <tuple>
#include <string>
#include <vector>

#define ZX_USE_UTF8 1
#include <ZXing/ReadBarcode.h>

#include "label_document/barcode_element.h"
#include "label_document/label_document.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"
#include "platform/print/printer.h"
#include "tests/support/label_hosts.h"

using namespace label_document;

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::gdi::ImageDC;

using ScanHost = DocumentLabelHost;

constexpr int kDpi = 300;
constexpr int kImageSize = 1800;
// 0.3 mm and 0.6 mm modules: 4 and 7 pixels at 300 dpi in whole-pixel drawing.
constexpr LONG kNarrow = 30;
constexpr LONG kWide = 60;
constexpr int kNarrowPixels = 4;
constexpr LONG kOrientations[] = {0, 90, 180, 270};

// How the bars reach the raster: whole device pixels on a printer-like device, or label
// units rounded by the mapping on a display.
enum class Drawing { kPrinter, kDisplay };

struct Raster {
  std::vector<std::uint8_t> lum;
  int size = 0;
  std::uint8_t At(int x, int y) const { return lum[static_cast<std::size_t>(y * size + x)]; }
};

class BarcodeScanTest : public ::testing::Test {
 protected:
  void TearDown() override { RegisterElementClass(kElementBarCode, previous_); }
  void SetUp() override {
    // The factory gets the real class while the test runs, and its previous one back after.
    previous_ = RegisterElementClass(kElementBarCode, nullptr);
    RegisterBarcodeClasses();
    host.doc.Settings().layout.foreColor = RGB(0, 0, 0);
    host.doc.Settings().textDefaults.fontFace = Bstr(u"DejaVu Sans");
    host.doc.Settings().textDefaults.fontSize = 300;
    IDispatch* d = nullptr;
    Bstr name(u"scan");
    ASSERT_EQ(host.doc.Elements().CreateElement(kElementBarCode, name.Get(), &d), S_OK);
    disp = ComPtr<IDispatch>::Adopt(d);
    b = static_cast<PDBarCode*>(static_cast<IPDBarCode*>(d));
    ASSERT_EQ(b->put_X(0), S_OK);
    ASSERT_EQ(b->put_Y(0), S_OK);
    ASSERT_EQ(b->put_Narrow(kNarrow), S_OK);
    ASSERT_EQ(b->put_Wide(kWide), S_OK);
    ASSERT_EQ(b->put_Height(1500), S_OK);
    ASSERT_EQ(b->put_HeightLong(1700), S_OK);
    ASSERT_EQ(b->put_TextSpacing(50), S_OK);
  }

  void Set(LONG code, const char* value, LONG orientation, LONG checks = 0) {
    Bstr v(value);
    ASSERT_EQ(b->put_Code(code), S_OK);
    ASSERT_EQ(b->put_Value(v.Get()), S_OK);
    ASSERT_EQ(b->put_Orientation(orientation), S_OK);
    ASSERT_EQ(b->put_AddCheckSum(checks), S_OK);
  }

  // The element drawn with its origin in the middle of a white HIMETRIC raster. With
  // BARCODE_SCAN_PNG_DIR set, the raster is also written there as <name>.png for a look.
  Raster Render(Drawing drawing, const std::string& name = "") {
    ImageDC dc(kImageSize, kImageSize, kDpi, kDpi,
               drawing == Drawing::kPrinter ? DT_RASPRINTER : DT_RASDISPLAY);
    dc.Clear(RGB(255, 255, 255));
    SetMapMode(&dc, MM_HIMETRIC);
    SetViewportOrgEx(&dc, kImageSize / 2, kImageSize / 2, nullptr);
    EXPECT_EQ(b->Draw(&dc, RECT{0, 0, 10000, -10000}, 100), S_OK);
    if (const char* dir = std::getenv("BARCODE_SCAN_PNG_DIR"); dir && !name.empty())
      dc.WritePng(std::string(dir) + "/" + name + ".png");
    Raster r;
    r.size = kImageSize;
    r.lum.resize(static_cast<std::size_t>(kImageSize) * kImageSize);
    for (int y = 0; y < kImageSize; ++y)
      for (int x = 0; x < kImageSize; ++x) {
        const COLORREF c = dc.Pixel(x, y);
        r.lum[static_cast<std::size_t>(y * kImageSize + x)] =
            ZXing::RGBToLum(GetRValue(c), GetGValue(c), GetBValue(c));
      }
    return r;
  }

  // The texts of the symbols found. One symbol is read with ReadBarcode: the list reader
  // of this ZXing release trips an assertion when it merges EAN/UPC results.
  static std::vector<std::string> Decode(const Raster& r, ZXing::BarcodeFormat format,
                                         std::size_t symbols) {
    ZXing::DecodeHints hints;
    hints.setFormats(format).setTryHarder(true).setTryRotate(true);
    const ZXing::ImageView view(r.lum.data(), r.size, r.size, ZXing::ImageFormat::Lum);
    std::vector<std::string> texts;
    if (symbols == 1) {
      const ZXing::Result result = ZXing::ReadBarcode(view, hints);
      if (result.isValid()) texts.push_back(result.text());
      return texts;
    }
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints))
      if (result.isValid()) texts.push_back(result.text());
    return texts;
  }

  ElementCreator previous_ = nullptr;
  ScanHost host;
  ComPtr<IDispatch> disp;
  PDBarCode* b = nullptr;
};

struct ScanCase {
  const char* name;
  LONG code;
  const char* value;
  ZXing::BarcodeFormat format;
  std::vector<std::string> expected;  // every symbol the scan finds, in any order
};

const ScanCase kScanCases[] = {
    {"Code39", 1, "TESSARY-39", ZXing::BarcodeFormat::Code39, {"TESSARY-39"}},
    {"Codabar", 2, "40156", ZXing::BarcodeFormat::Codabar, {"40156"}},
    {"Interleaved2of5", 3, "0123456789", ZXing::BarcodeFormat::ITF, {"0123456789"}},
    {"Code93", 4, "TESSARY-93", ZXing::BarcodeFormat::Code93, {"TESSARY-93"}},
    {"UpcA", 5, "03600029145", ZXing::BarcodeFormat::UPCA, {"036000291452"}},
    {"Ean13", 6, "400638133393", ZXing::BarcodeFormat::EAN13, {"4006381333931"}},
    {"UpcE", 7, "04210000526", ZXing::BarcodeFormat::UPCE, {"04252614"}},
    {"Ean8", 8, "9638507", ZXing::BarcodeFormat::EAN8, {"96385074"}},
    {"Code128A", 9, "TESSARY 128", ZXing::BarcodeFormat::Code128, {"TESSARY 128"}},
    {"Code128B", 10, "Tessary-128b", ZXing::BarcodeFormat::Code128, {"Tessary-128b"}},
    {"Code128C", 11, "12345678", ZXing::BarcodeFormat::Code128, {"12345678"}},
    {"Itf14", 14, "1234567890123", ZXing::BarcodeFormat::ITF, {"12345678901231"}},
    {"Gtin14Plus5", 15, "123456789012312345", ZXing::BarcodeFormat::ITF,
     {"12345678901231", "123458"}},
    {"UccEan128A", 16, "0112345678901231", ZXing::BarcodeFormat::Code128,
     {"0112345678901231"}},
    {"UccEan128B", 17, "10ABC123", ZXing::BarcodeFormat::Code128, {"10ABC123"}},
    {"UccEan128C", 18, "0112345678901231", ZXing::BarcodeFormat::Code128,
     {"0112345678901231"}},
};

class ZXingScan : public BarcodeScanTest,
                  public ::testing::WithParamInterface<std::tuple<ScanCase, Drawing>> {};

TEST_P(ZXingScan, ReadsTheValueInEveryOrientation) {
  const auto& [c, drawing] = GetParam();
  for (LONG orientation : kOrientations) {
    Set(c.code, c.value, orientation);
    const std::string png = std::string(c.name) + (drawing == Drawing::kPrinter ? "_p" : "_d") +
                            std::to_string(orientation);
    std::vector<std::string> got = Decode(Render(drawing, png), c.format, c.expected.size());
    std::vector<std::string> expected = c.expected;
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << c.name << " at " << orientation;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Symbologies, ZXingScan,
    ::testing::Combine(::testing::ValuesIn(kScanCases),
                       ::testing::Values(Drawing::kPrinter, Drawing::kDisplay)),
    [](const ::testing::TestParamInfo<ZXingScan::ParamType>& info) {
      return std::string(std::get<0>(info.param).name) +
             (std::get<1>(info.param) == Drawing::kPrinter ? "OnPrinter" : "OnDisplay");
    });

// Runs a program (no shell) and waits for it; its exit status, -1 when it did not run.
int RunProgram(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A binary greyscale PGM as written by pdftoppm -gray; empty when it cannot be read.
Raster ReadPgm(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  in.get();
  Raster r;
  if (!in || magic != "P5" || width != height || maxValue != 255) return r;
  r.size = width;
  r.lum.resize(static_cast<std::size_t>(width) * height);
  in.read(reinterpret_cast<char*>(r.lum.data()), static_cast<std::streamsize>(r.lum.size()));
  if (!in) r = Raster{};
  return r;
}

// Every symbology in every orientation printed as one page each to the PDF printer (whole
// printer pixels at 600 dpi), the file turned back into 300 dpi greyscale pages by poppler
// without anti-aliasing, and each page read by ZXing.
TEST_F(BarcodeScanTest, PrintedToPdfReadsBack) {
  const std::filesystem::path dir =
      std::filesystem::path(::testing::TempDir()) / ("barcode_pdf_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path pdf = dir / "labels.pdf";
  const std::u16string printerName = u"pdf:" + platform::com::Utf8ToUtf16(pdf.string());
  std::u16string error;
  std::unique_ptr<platform::print::Printer> printer =
      platform::print::OpenPrinter(printerName, &error);
  ASSERT_TRUE(printer) << platform::com::Utf16ToUtf8(error);
  ASSERT_TRUE(printer->SetPaperSize(1400, 1400));
  HDC dc = printer->CreateDC(&error);
  ASSERT_NE(dc, nullptr) << platform::com::Utf16ToUtf8(error);
  const DOCINFOW doc{sizeof(DOCINFOW), u"Barcode scan", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &doc), 0);
  struct Page {
    const ScanCase* symbol;
    LONG orientation;
  };
  std::vector<Page> pages;
  for (const ScanCase& c : kScanCases)
    for (LONG orientation : kOrientations) {
      Set(c.code, c.value, orientation);
      ASSERT_GT(StartPage(dc), 0);
      SetMapMode(dc, MM_HIMETRIC);
      SetViewportOrgEx(dc, GetDeviceCaps(dc, HORZRES) / 2, GetDeviceCaps(dc, VERTRES) / 2,
                       nullptr);
      EXPECT_EQ(b->Draw(dc, RECT{0, 0, 10000, -10000}, 100), S_OK);
      ASSERT_GT(EndPage(dc), 0);
      pages.push_back({&c, orientation});
    }
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  ASSERT_EQ(RunProgram({"pdftoppm", "-r", "300", "-gray", "-aa", "no", "-aaVector", "no",
                        pdf.string(), (dir / "page").string()}),
            0);
  const int digits = pages.size() >= 100 ? 3 : 2;
  for (std::size_t i = 0; i < pages.size(); ++i) {
    std::string number = std::to_string(i + 1);
    number.insert(0, static_cast<std::size_t>(digits) - number.size(), '0');
    const Raster r = ReadPgm(dir / ("page-" + number + ".pgm"));
    ASSERT_GT(r.size, 0) << "page " << number;
    const ScanCase& c = *pages[i].symbol;
    std::vector<std::string> got = Decode(r, c.format, c.expected.size());
    std::vector<std::string> expected = c.expected;
    std::sort(got.begin(), got.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(got, expected) << c.name << " at " << pages[i].orientation;
  }
  if (std::getenv("BARCODE_SCAN_PNG_DIR") == nullptr) std::filesystem::remove_all(dir);
}

// Run lengths of dark and light pixels along the scan line through the middle of the bars,
// in reading order, from the first dark pixel to the last. *grey counts the pixels on the line
// that are neither pure black nor pure white (there are none without anti-aliasing).
std::vector<int> ScanRuns(const Raster& r, LONG orientation, int barPixels, int* grey) {
  const int o = r.size / 2;
  const int across = barPixels / 2;
  std::vector<std::uint8_t> line;
  for (int i = 0; i < r.size / 2 - 1; ++i) {
    switch (orientation) {
      case 0: line.push_back(r.At(o + i, o + across)); break;              // rightward
      case 90: line.push_back(r.At(o - across, o + i)); break;             // downward
      case 180: line.push_back(r.At(o - 1 - i, o - 1 - across)); break;    // leftward
      default: line.push_back(r.At(o + across, o - 1 - i)); break;         // upward
    }
  }
  std::vector<int> runs;
  bool dark = false;
  bool started = false;
  *grey = 0;
  for (std::uint8_t v : line) {
    if (v != 0 && v != 255) ++*grey;
    const bool d = v < 128;
    if (!started) {
      if (!d) continue;
      started = true;
      dark = true;
      runs.push_back(0);
    }
    if (d != dark) {
      dark = d;
      runs.push_back(0);
    }
    ++runs.back();
  }
  if (!runs.empty() && !dark) runs.pop_back();  // the trailing white
  return runs;
}

// Code 11: bar, space, bar, space, bar per character (1 = wide), narrow separators.
std::vector<int> Code11Modules(const std::string& chars) {
  auto table = [](char c) -> const char* {
    static const char* const kDigits[] = {"00001", "10001", "01001", "11000", "00101",
                                          "10100", "01100", "00011", "10010", "10000"};
    if (c == '-') return "00100";
    if (c == '*') return "00110";  // start/stop
    return kDigits[c - '0'];
  };
  std::vector<int> modules;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (i > 0) modules.push_back(1);
    for (const char* p = table(chars[i]); *p; ++p) modules.push_back(*p == '1' ? 2 : 1);
  }
  return modules;
}

// Standard (industrial) 2 of 5: five bars per digit (1 = wide, three modules), each followed
// by a one-module space; start bar 2, bar 2, bar 1; stop bar 2, bar 1, bar 2.
std::vector<int> Standard2of5Modules(const std::string& digits) {
  static const char* const kDigits[] = {"00110", "10001", "01001", "11000", "00101",
                                        "10100", "01100", "00011", "10010", "01010"};
  std::vector<int> modules = {2, 1, 2, 1, 1, 1};
  for (char d : digits)
    for (const char* p = kDigits[d - '0']; *p; ++p) {
      modules.push_back(*p == '1' ? 3 : 1);
      modules.push_back(1);
    }
  for (int m : {2, 1, 1, 1, 2}) modules.push_back(m);
  return modules;
}

struct ModuleCase {
  const char* name;
  LONG code;
  const char* value;
  LONG checks;
  std::vector<int> modules;
};

class ModuleScan : public BarcodeScanTest, public ::testing::WithParamInterface<ModuleCase> {};

TEST_P(ModuleScan, BarsAndSpacesMatchTheStandard) {
  const ModuleCase& c = GetParam();
  std::vector<int> expected;
  for (int m : c.modules) expected.push_back(m * kNarrowPixels);
  for (LONG orientation : kOrientations) {
    Set(c.code, c.value, orientation, c.checks);
    int grey = 0;
    const std::vector<int> runs = ScanRuns(Render(Drawing::kPrinter), orientation, 177, &grey);
    EXPECT_EQ(runs, expected) << c.name << " at " << orientation;
    EXPECT_EQ(grey, 0) << c.name << " at " << orientation;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Symbologies, ModuleScan,
    ::testing::Values(
        ModuleCase{"Code11", 12, "123-45", 0, Code11Modules("*123-45*")},
        // Checks C = 5 and K = 2 for 123-45.
        ModuleCase{"Code11TwoChecks", 12, "123-45", 2, Code11Modules("*123-4552*")},
        ModuleCase{"Code11Dash", 12, "-0-9", 1, Code11Modules("*-0-93*")},
        ModuleCase{"Standard2of5", 13, "0123456789", 0, Standard2of5Modules("0123456789")},
        // Check: 3 x (4 + 2) + (3 + 1) = 22, check digit 8.
        ModuleCase{"Standard2of5Check", 13, "1234", 1, Standard2of5Modules("12348")}),
    [](const ::testing::TestParamInfo<ModuleCase>& info) { return info.param.name; });

}  // namespace
