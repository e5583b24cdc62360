// Printers and print jobs on the PDF printer, read back with poppler's pdfinfo and pdftoppm:
// the default-printer setting, device capabilities, custom paper, multi-page documents, page
// calls out of order, aborted jobs and printers that cannot be opened.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"
#include "platform/print/print_application.h"
#include "platform/print/print_dialog.h"
#include "platform/print/printer.h"
#include "platform/ui/scripted_answers.h"
#include "tests/support/tool_output.h"

namespace {

using test_support::PdfInfo;
using test_support::ShellOutput;

namespace fs = std::filesystem;
namespace scripted = platform::ui::scripted;
using platform::print::DefaultPrinterName;
using platform::print::DialogResult;
using platform::print::EnumPrinters;
using platform::print::OpenPrinter;
using platform::print::Printer;

std::u16string U16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A page rendered in grey at 72 dpi: one byte a pixel.
struct Grey {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// smooth false: without anti-aliasing, as a viewer that rounds to whole pixels shows it.
Grey RenderPage(const std::string& file, int page, const std::string& dir, int dpi = 72,
                bool smooth = true) {
  const std::string base = dir + "/page";
  ShellOutput("pdftoppm -r " + std::to_string(dpi) + (smooth ? "" : " -aaVector no") + " -gray -f " + std::to_string(page) + " -l " + std::to_string(page) +
      " -singlefile '" + file + "' '" + base + "' 2>/dev/null");
  Grey g;
  std::ifstream in(base + ".pgm", std::ios::binary);
  std::string magic;
  int maxval = 0;
  in >> magic >> g.width >> g.height >> maxval;
  in.get();
  if (magic != "P5" || g.width <= 0 || g.height <= 0) return Grey{};
  g.pixels.resize(static_cast<std::size_t>(g.width) * g.height);
  in.read(reinterpret_cast<char*>(g.pixels.data()), static_cast<std::streamsize>(g.pixels.size()));
  return g;
}

class PdfPrinting : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ShellOutput("command -v pdfinfo").empty() || ShellOutput("command -v pdftoppm").empty())
      GTEST_SKIP() << "poppler-utils not installed";
    std::string tmpl = (fs::temp_directory_path() / "tessary-print-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    pdf_ = dir_ + "/out.pdf";
    setenv(platform::print::kDefaultPrinterVariable, ("pdf:" + pdf_).c_str(), 1);
  }
  void TearDown() override {
    scripted::Reset();
    unsetenv(platform::print::kDefaultPrinterVariable);
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  static int StartDoc(HDC hdc, const char* name) {
    DOCINFOA info{};
    info.cbSize = sizeof info;
    info.lpszDocName = name;
    return StartDocA(hdc, &info);
  }

  std::string dir_;
  std::string pdf_;
};

TEST_F(PdfPrinting, TheSettingChoosesTheDefaultPrinter) {
  EXPECT_EQ(DefaultPrinterName(), U16("pdf:" + pdf_));
  const auto printers = EnumPrinters();
  ASSERT_FALSE(printers.empty());
  EXPECT_EQ(printers.back(), (platform::print::PrinterInfo{U16("pdf:" + pdf_), true, true}));
  std::u16string error;
  std::unique_ptr<Printer> printer = OpenPrinter(u"", &error);
  ASSERT_NE(printer, nullptr) << std::string(error.begin(), error.end());
  EXPECT_TRUE(printer->IsPdf());
  EXPECT_EQ(printer->PdfPath(), pdf_);
  EXPECT_EQ(printer->Name(), U16("pdf:" + pdf_));
}

TEST_F(PdfPrinting, PrintersThatCannotBeOpenedAreReported) {
  for (const std::u16string name : {u"No Such Queue 42", u"pdf:relative/out.pdf", u"pdf:"}) {
    std::u16string error;
    EXPECT_EQ(OpenPrinter(name, &error), nullptr);
    EXPECT_FALSE(error.empty());
  }
  // A setting that names a queue CUPS does not have.
  setenv(platform::print::kDefaultPrinterVariable, "No Such Queue 43", 1);
  {
    std::u16string error;
    EXPECT_EQ(OpenPrinter(u"", &error), nullptr);
    EXPECT_EQ(error, u"There is no printer named No Such Queue 43.");
  }
  // No setting and no CUPS default: no default printer.
  unsetenv(platform::print::kDefaultPrinterVariable);
  if (DefaultPrinterName().empty()) {
    std::u16string error;
    EXPECT_EQ(OpenPrinter(u"", &error), nullptr);
    EXPECT_EQ(error, u"There is no default printer.");
  }
  // A PDF file that cannot be written fails at the start of the document.
  Printer unwritable(u"pdf:/nonexistent-dir/x/out.pdf", true, "/nonexistent-dir/x/out.pdf");
  HDC hdc = unwritable.CreateDC();
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(StartDoc(hdc, "doc"), SP_ERROR);
  EXPECT_EQ(StartPage(hdc), SP_ERROR);
  DeleteDC(hdc);
}

TEST_F(PdfPrinting, OutputThatCannotBeWrittenFailsAtTheEnd) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Printer full(u"pdf:/dev/full", true, "/dev/full");
  HDC hdc = full.CreateDC();
  ASSERT_NE(hdc, nullptr);
  ASSERT_GT(StartDoc(hdc, "Full"), 0);
  ASSERT_GT(StartPage(hdc), 0);
  Rectangle(hdc, 0, 0, 1000, 1000);
  ASSERT_GT(EndPage(hdc), 0);
  EXPECT_EQ(EndDoc(hdc), SP_ERROR);
  DeleteDC(hdc);
  EXPECT_TRUE(fs::exists("/dev/full"));
}

TEST_F(PdfPrinting, CupsQueuesOpenWithTheirPrintableArea) {
  std::vector<platform::print::PrinterInfo> queues;
  for (const auto& p : EnumPrinters())
    if (!p.isPdf) queues.push_back(p);
  if (queues.empty()) GTEST_SKIP() << "no CUPS queue on this machine";
  // Opens the context only: nothing is printed.
  std::u16string error;
  std::unique_ptr<Printer> printer = OpenPrinter(queues.front().name, &error);
  ASSERT_NE(printer, nullptr);
  EXPECT_FALSE(printer->IsPdf());
  HDC hdc = printer->CreateDC(&error);
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(GetDeviceCaps(hdc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_GT(GetDeviceCaps(hdc, LOGPIXELSX), 0);
  EXPECT_GT(GetDeviceCaps(hdc, HORZRES), 0);
  EXPECT_LE(GetDeviceCaps(hdc, HORZRES) + GetDeviceCaps(hdc, PHYSICALOFFSETX),
            GetDeviceCaps(hdc, PHYSICALWIDTH));
  EXPECT_LE(GetDeviceCaps(hdc, VERTRES) + GetDeviceCaps(hdc, PHYSICALOFFSETY),
            GetDeviceCaps(hdc, PHYSICALHEIGHT));
  DeleteDC(hdc);
}

TEST_F(PdfPrinting, DeviceCapsDescribeThePage) {
  std::unique_ptr<Printer> printer = OpenPrinter(u"");
  ASSERT_NE(printer, nullptr);
  HDC hdc = printer->CreateDC();
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(GetDeviceCaps(hdc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSY), 600);
  // A4 (595 x 842 points) at 600 dpi, all of it printable.
  EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 4958);
  EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), 7017);
  EXPECT_EQ(GetDeviceCaps(hdc, PHYSICALWIDTH), GetDeviceCaps(hdc, HORZRES));
  EXPECT_EQ(GetDeviceCaps(hdc, PHYSICALOFFSETX), 0);
  EXPECT_EQ(GetDeviceCaps(hdc, PHYSICALOFFSETY), 0);
  EXPECT_EQ(GetDeviceCaps(hdc, HORZSIZE), 210);
  // The printable rectangle in label units, as the print loop takes it.
  SetMapMode(hdc, MM_LOMETRIC);
  POINT corner{GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES)};
  ASSERT_TRUE(DPtoLP(hdc, &corner, 1));
  EXPECT_NEAR(corner.x, 2100, 2);
  EXPECT_NEAR(corner.y, -2970, 2);
  DeleteDC(hdc);
}

TEST_F(PdfPrinting, CustomPaperSizesInTenthsOfAMillimetre) {
  struct Case {
    int width, height;
    const char* points;
  } cases[] = {
      {2159, 2794, "612 x 792 pts"},  // 8.5 x 11 inches
      {508, 1016, "144 x 288 pts"},   // 2 x 4 inches
      {1016, 508, "288 x 144 pts"},   // wide paper
      {1000, 500, "283 x 142 pts"},   // PDF pages come in whole points
  };
  for (const Case& c : cases) {
    std::unique_ptr<Printer> printer = OpenPrinter(u"");
    ASSERT_NE(printer, nullptr);
    ASSERT_TRUE(printer->SetPaperSize(c.width, c.height));
    EXPECT_EQ(printer->PaperSize(), (SIZE{c.width, c.height}));
    HDC hdc = printer->CreateDC();
    ASSERT_NE(hdc, nullptr);
    // Within half a point (4 pixels) of the size asked for.
    EXPECT_NEAR(GetDeviceCaps(hdc, HORZRES), c.width * 600 / 254, 5);
    EXPECT_NEAR(GetDeviceCaps(hdc, VERTRES), c.height * 600 / 254, 5);
    ASSERT_GT(StartDoc(hdc, "Paper"), 0);
    ASSERT_GT(StartPage(hdc), 0);
    ASSERT_GT(EndPage(hdc), 0);
    ASSERT_GT(EndDoc(hdc), 0);
    DeleteDC(hdc);
    EXPECT_EQ(PdfInfo(pdf_, "Page size").substr(0, std::string(c.points).size()), c.points);
  }
  std::unique_ptr<Printer> printer = OpenPrinter(u"");
  EXPECT_FALSE(printer->SetPaperSize(0, 100));
  EXPECT_FALSE(printer->SetPaperSize(100, -1));
  EXPECT_FALSE(printer->SetPaperSize(100, 100001));
  EXPECT_EQ(printer->PaperSize(), (SIZE{0, 0}));
}

TEST_F(PdfPrinting, MultiPageDocumentReadsBack) {
  std::unique_ptr<Printer> printer = OpenPrinter(u"");
  ASSERT_NE(printer, nullptr);
  ASSERT_TRUE(printer->SetPaperSize(1016, 1524));  // 4 x 6 inches
  HDC hdc = printer->CreateDC();
  ASSERT_NE(hdc, nullptr);
  ASSERT_GT(StartDoc(hdc, "Tessary label set"), 0);
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  for (int page = 0; page < 3; ++page) {
    ASSERT_GT(StartPage(hdc), 0) << page;
    // A block one inch square, one inch further right on each page.
    SetMapMode(hdc, MM_LOENGLISH);
    SelectObject(hdc, black);
    SelectObject(hdc, GetStockObject(NULL_PEN));
    EXPECT_TRUE(Rectangle(hdc, 100 + 100 * page, -100, 200 + 100 * page, -200));
    HFONT font = CreateFontA(-40, 0, 900, 900, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                             "DejaVu Sans");
    HGDIOBJ old = SelectObject(hdc, font);
    SetBkMode(hdc, TRANSPARENT);
    EXPECT_TRUE(TextOutA(hdc, 350, -300, "Page", 4));
    SelectObject(hdc, old);
    DeleteObject(font);
    SetMapMode(hdc, MM_TEXT);
    ASSERT_GT(EndPage(hdc), 0) << page;
  }
  ASSERT_GT(EndDoc(hdc), 0);
  DeleteDC(hdc);

  EXPECT_EQ(PdfInfo(pdf_, "Pages"), "3");
  EXPECT_EQ(PdfInfo(pdf_, "Page size").substr(0, 13), "288 x 432 pts");
  EXPECT_EQ(PdfInfo(pdf_, "Title"), "Tessary label set");
  for (int page = 1; page <= 3; ++page) {
    const Grey g = RenderPage(pdf_, page, dir_);
    ASSERT_EQ(g.width, 288);
    ASSERT_EQ(g.height, 432);
    const int left = 72 * page;
    EXPECT_LT(g.At(left + 36, 108), 64) << page;       // inside the block
    EXPECT_GT(g.At(left - 10, 108), 192) << page;      // left of it
    EXPECT_GT(g.At(left + 36, 160), 192) << page;      // under it
    // The turned text hangs below (350, -300) to its left, reading down the page.
    int ink = 0;
    for (int y = 216; y < 300; ++y)
      for (int x = 230; x < 252; ++x) ink += g.At(x, y) < 128;
    EXPECT_GT(ink, 40) << page;
    int stray = 0;
    for (int y = 150; y < 214; ++y)
      for (int x = 252; x < 288; ++x) stray += g.At(x, y) < 128;
    EXPECT_EQ(stray, 0) << page;
  }
}

// Frames drawn with a width-0 pen over a white body, as a label's border is, show all four
// sides at every resolution they are viewed at, smoothed or not; so does a width-0 line. A
// second frame gets a white fill afterwards that ends one device pixel inside it, as a label's
// elements are clipped: it shows from 150 dpi up (one-pixel fills lost their left and top
// there). At 72 and 100 dpi a viewer's pixel spans six device pixels or more, and a later fill
// ending one of them from the line can cover most of the pixel that holds it, whatever the
// line is.
TEST_F(PdfPrinting, WidthZeroLinesShowAtEveryResolution) {
  std::unique_ptr<Printer> printer = OpenPrinter(u"");
  ASSERT_NE(printer, nullptr);
  HDC hdc = printer->CreateDC();
  ASSERT_NE(hdc, nullptr);
  const int dpi = GetDeviceCaps(hdc, LOGPIXELSX);
  ASSERT_GT(StartDoc(hdc, "Lines"), 0);
  ASSERT_GT(StartPage(hdc), 0);
  // In device pixels: the first frame covers columns 243 and 1196 and rows 243 and 716; the
  // line runs along row 800; the second frame is 800 pixels lower.
  const RECT frames[] = {{243, 243, 1197, 717}, {243, 1043, 1197, 1517}};
  constexpr LONG kLineRow = 800;
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  for (const RECT& f : frames) EXPECT_TRUE(Rectangle(hdc, f.left, f.top, f.right, f.bottom));
  const RECT inside{frames[1].left + 1, frames[1].top + 1, frames[1].right - 1,
                    frames[1].bottom - 1};
  EXPECT_TRUE(FillRect(hdc, &inside, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))));
  MoveToEx(hdc, frames[0].left, kLineRow, nullptr);
  EXPECT_TRUE(LineTo(hdc, frames[0].right, kLineRow));
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_GT(EndDoc(hdc), 0);
  DeleteDC(hdc);

  for (int run = 0; run < 10; ++run) {
    const int view = std::array{72, 100, 150, 300, 600}[run / 2];
    const bool smooth = run % 2 == 0;
    const Grey g = RenderPage(pdf_, 1, dir_, view, smooth);
    ASSERT_GT(g.width, 0) << view;
    SCOPED_TRACE(std::to_string(view) + (smooth ? " dpi anti-aliased" : " dpi whole pixels"));
    const auto at = [&](double device) { return static_cast<int>((device + 0.5) * view / dpi); };
    // Dark within a pixel of the line all across the middle of the side.
    const auto darkAcross = [&](bool vertical, LONG line, LONG from, LONG to) {
      for (int i = 0; i <= 20; ++i) {
        const int along = at(from + (to - from) * (0.2 + 0.03 * i));
        int darkest = 255;
        for (int d = -1; d <= 1; ++d)
          darkest = std::min(darkest, vertical ? g.At(at(line) + d, along)
                                               : g.At(along, at(line) + d));
        if (darkest >= 96) return false;
      }
      return true;
    };
    for (int i = 0; i < 2; ++i) {
      if (i == 1 && view < 150) continue;
      const RECT& f = frames[i];
      EXPECT_TRUE(darkAcross(true, f.left, f.top, f.bottom)) << "left of frame " << i;
      EXPECT_TRUE(darkAcross(true, f.right - 1, f.top, f.bottom)) << "right of frame " << i;
      EXPECT_TRUE(darkAcross(false, f.top, f.left, f.right)) << "top of frame " << i;
      EXPECT_TRUE(darkAcross(false, f.bottom - 1, f.left, f.right)) << "bottom of frame " << i;
    }
    EXPECT_TRUE(darkAcross(false, kLineRow, frames[0].left, frames[0].right)) << "line";
  }
}

TEST_F(PdfPrinting, PageCallsOutOfOrderFail) {
  std::unique_ptr<Printer> printer = OpenPrinter(u"");
  HDC hdc = printer->CreateDC();
  ASSERT_NE(hdc, nullptr);
  EXPECT_EQ(StartPage(hdc), SP_ERROR);
  EXPECT_EQ(EndPage(hdc), SP_ERROR);
  EXPECT_EQ(EndDoc(hdc), SP_ERROR);
  EXPECT_EQ(AbortDoc(hdc), SP_ERROR);
  // Drawing outside a page is dropped.
  EXPECT_TRUE(Rectangle(hdc, 0, 0, 100, 100));
  ASSERT_GT(StartDoc(hdc, "Order"), 0);
  EXPECT_EQ(StartDoc(hdc, "Again"), SP_ERROR);
  EXPECT_EQ(EndPage(hdc), SP_ERROR);
  ASSERT_GT(StartPage(hdc), 0);
  EXPECT_EQ(StartPage(hdc), SP_ERROR);
  ASSERT_GT(EndPage(hdc), 0);
  EXPECT_EQ(EndPage(hdc), SP_ERROR);
  ASSERT_GT(EndDoc(hdc), 0);
  EXPECT_EQ(EndDoc(hdc), SP_ERROR);
  DeleteDC(hdc);
  EXPECT_EQ(PdfInfo(pdf_, "Pages"), "1");
}

TEST_F(PdfPrinting, AbortedAndEmptyDocumentsPutNothingOut) {
  std::unique_ptr<Printer> printer = OpenPrinter(u"");
  HDC hdc = printer->CreateDC();
  ASSERT_GT(StartDoc(hdc, "Aborted"), 0);
  ASSERT_GT(StartPage(hdc), 0);
  Rectangle(hdc, 0, 0, 100, 100);
  EXPECT_GT(AbortDoc(hdc), 0);
  EXPECT_EQ(EndPage(hdc), SP_ERROR);
  EXPECT_EQ(EndDoc(hdc), SP_ERROR);
  EXPECT_FALSE(fs::exists(pdf_));
  // A document without pages puts nothing out.
  ASSERT_GT(StartDoc(hdc, "Empty"), 0);
  EXPECT_GT(EndDoc(hdc), 0);
  EXPECT_FALSE(fs::exists(pdf_));
  // An aborted document leaves an earlier file as it was.
  { std::ofstream(pdf_) << "earlier"; }
  ASSERT_GT(StartDoc(hdc, "Replacing"), 0);
  ASSERT_GT(StartPage(hdc), 0);
  EXPECT_GT(AbortDoc(hdc), 0);
  std::string earlier;
  std::getline(std::ifstream(pdf_), earlier);
  EXPECT_EQ(earlier, "earlier");
  fs::remove(pdf_);
  // Deleting the context in the middle of a document aborts it.
  ASSERT_GT(StartDoc(hdc, "Deleted"), 0);
  ASSERT_GT(StartPage(hdc), 0);
  DeleteDC(hdc);
  EXPECT_FALSE(fs::exists(pdf_));
}

TEST_F(PdfPrinting, ContextsOutliveTheirPrinterAndKeepTheirPaper) {
  std::unique_ptr<Printer> printer = OpenPrinter(u"");
  printer->SetPaperSize(1000, 1000);
  HDC hdc = printer->CreateDC();
  printer->SetPaperSize(2000, 2000);  // for later contexts only
  printer.reset();
  ASSERT_GT(StartDoc(hdc, "Square"), 0);
  ASSERT_GT(StartPage(hdc), 0);
  ASSERT_GT(EndDoc(hdc), 0);  // ends the open page too
  DeleteDC(hdc);
  EXPECT_EQ(PdfInfo(pdf_, "Pages"), "1");
  EXPECT_EQ(PdfInfo(pdf_, "Page size").substr(0, 13), "283 x 283 pts");
}

TEST_F(PdfPrinting, DialogWithoutADisplayOrAnswerIsCancelledAtOnce) {
  std::unique_ptr<Printer> chosen = std::make_unique<Printer>(u"x", false, "");
  std::u16string error;
  EXPECT_EQ(platform::print::ShowPrintDialog({}, &chosen, &error), DialogResult::kCancelled);
  EXPECT_EQ(chosen, nullptr);
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].templateId, platform::print::kPrintDialogTemplate);
  EXPECT_FALSE(asked[0].answered);
  EXPECT_EQ(platform::print::ShowPrintDialog({}, nullptr, &error), DialogResult::kFailed);
}

TEST_F(PdfPrinting, ScriptedDialogAnswers) {
  using platform::print::kPrintDialogTemplate;
  using platform::print::kPrinterNameControl;
  const std::u16string def = U16("pdf:" + pdf_);
  std::unique_ptr<Printer> chosen;

  // OK on the default printer; the fields show the printers with the default selected.
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(kPrintDialogTemplate).Press(IDOK));
  EXPECT_EQ(platform::print::ShowPrintDialog({}, &chosen), DialogResult::kOk);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->Name(), def);
  auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_TRUE(asked[0].answered);
  EXPECT_EQ(asked[0].result, IDOK);
  EXPECT_EQ(asked[0].caption, u"Print");
  const std::vector<std::u16string> items = asked[0].initialFields.Items(kPrinterNameControl);
  ASSERT_FALSE(items.empty());
  EXPECT_EQ(items[asked[0].initialFields.Selection(kPrinterNameControl)], def);

  // Another printer typed in.
  const std::u16string other = u"pdf:" + U16(dir_) + u"/other.pdf";
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(kPrintDialogTemplate)
                                  .SetText(kPrinterNameControl, other)
                                  .Press(IDOK));
  EXPECT_EQ(platform::print::ShowPrintDialog({}, &chosen), DialogResult::kOk);
  ASSERT_NE(chosen, nullptr);
  EXPECT_EQ(chosen->PdfPath(), dir_ + "/other.pdf");
  EXPECT_EQ(scripted::TakeAsked().at(0).answeredFields.Text(kPrinterNameControl), other);

  // Cancel.
  scripted::QueueDialogAnswer(
      scripted::DialogAnswer::ForTemplate(kPrintDialogTemplate).Press(IDCANCEL));
  EXPECT_EQ(platform::print::ShowPrintDialog({}, &chosen), DialogResult::kCancelled);
  EXPECT_EQ(chosen, nullptr);

  // A printer that cannot be opened, an answer that does not fit, another dialog's answer.
  const scripted::DialogAnswer misfits[] = {
      scripted::DialogAnswer::ForTemplate(kPrintDialogTemplate)
          .SetText(kPrinterNameControl, u"No Such Queue 42")
          .Press(IDOK),
      scripted::DialogAnswer::ForTemplate(kPrintDialogTemplate).SetText(999, u"x").Press(IDOK),
      scripted::DialogAnswer::ForTemplate(kPrintDialogTemplate).Select(kPrinterNameControl, 99),
      scripted::DialogAnswer::ForTemplate(kPrintDialogTemplate),  // never closed
      scripted::DialogAnswer::ForTemplate(kPrintDialogTemplate).Press(IDOK).Press(IDCANCEL),
      scripted::DialogAnswer::ForTemplate(377).Press(IDOK),  // another dialog's answer
  };
  for (const scripted::DialogAnswer& answer : misfits) {
    scripted::Reset();
    scripted::QueueDialogAnswer(answer);
    std::u16string error;
    EXPECT_EQ(platform::print::ShowPrintDialog({}, &chosen, &error), DialogResult::kFailed);
    EXPECT_EQ(chosen, nullptr);
    EXPECT_FALSE(error.empty());
  }
  scripted::Reset();
}

}  // namespace

namespace {

TEST(PrintApplication, DrawingFirstStillMakesAWidgetApplication) {
  // Each test runs in a process of its own: here the raster context is the first to need Qt.
  platform::gdi::ImageDC dc(10, 10);
  SIZE s{};
  EXPECT_TRUE(GetTextExtentPoint32A(&dc, "x", 1, &s));
  EXPECT_TRUE(platform::print::HasWidgetApplication());
}

}  // namespace
