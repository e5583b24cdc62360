// Drawing a label and printing labels: the body and its clip, the placement of labels on a page
// (rows, counts, page size, oversized labels), and whole print jobs on the PDF printer read
// back with pdfinfo: pages, paper size, events in order, the data-source loop, the security
// question, and every way a job can fail.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "element_test_host.h"
#include "label_document/label_dialogs.h"
#include "label_document/label_printing.h"
#include "label_document/text_label.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"
#include "platform/print/print_dialog.h"
#include "platform/print/printer.h"
#include "platform/ui/scripted_answers.h"
#include "tests/support/tool_output.h"

using namespace label_document;

namespace {

using test_support::PdfInfo;
using test_support::ShellOutput;

namespace fs = std::filesystem;
namespace scripted = platform::ui::scripted;
using element_test::Raster;
using element_test::TestHost;
using element_test::U16;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::gdi::PrimitiveKind;
using platform::gdi::RecordingDC;

// Builds the failure code for an error number: 10005 is 0x2715, which gives 0x80042715. The top
// bit is set, so FAILED holds for it.
constexpr HRESULT Err(unsigned id) { return static_cast<HRESULT>(0x80040000u + id); }

// Where a column of a page, rendered at 1 pixel a millimetre, turns dark going down: the
// millimetre of each dark run's start.
std::vector<int> DarkRunsDown(const fs::path& file, int page, int column) {
  // The image is written beside the PDF, inside the test's own directory, so TearDown removes it
  // together with the rest.
  const fs::path out = file.parent_path() / ("page" + std::to_string(page));
  // 25.4 dots an inch is one pixel a millimetre, which lets row numbers be read as millimetres.
  // With -singlefile the output name gets no page number, so the file is exactly the given name
  // plus ".pgm".
  ShellOutput("pdftoppm -gray -r 25.4 -singlefile -f " + std::to_string(page) + " -l " +
        std::to_string(page) + " '" + file.string() + "' '" + out.string() + "' 2>/dev/null");
  FILE* f = std::fopen((out.string() + ".pgm").c_str(), "rb");
  // If the tool is absent or fails, no image appears and the empty result makes the caller's
  // comparison fail.
  if (f == nullptr) return {};
  int width = 0, height = 0, maxValue = 0;
  const int fields = std::fscanf(f, "P5 %d %d %d", &width, &height, &maxValue);
  // One whitespace byte separates the header from the binary pixels. fscanf stops before it, and
  // leaving it in place would shift every pixel by one.
  std::fgetc(f);
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height);
  const std::size_t got = std::fread(pixels.data(), 1, pixels.size(), f);
  std::fclose(f);
  std::vector<int> runs;
  // A short or malformed image, or a column outside it, also ends in an empty list, so pixels are
  // not read out of range.
  if (fields != 3 || got != pixels.size() || column >= width) return runs;
  bool dark = false;
  for (int y = 0; y < height; ++y) {
    const bool d = pixels[static_cast<std::size_t>(y) * width + column] < 160;
    // Only the change from light to dark is noted, so a line several pixels thick counts once, at
    // its first row. Since dark starts as false, a run beginning at row 0 is counted too.
    if (d && !dark) runs.push_back(y);
    dark = d;
  }
  return runs;
}

// The body rectangles DrawLabel drew (one Rectangle a label, the first primitive of each).
std::vector<RECT> Bodies(const RecordingDC& dc) {
  std::vector<RECT> out;
  // Primitives come in drawing order, so index n here is the n-th label placed. The placement test
  // relies on this to find the first label of the second row.
  for (const auto& p : dc.Primitives())
    if (p.kind == PrimitiveKind::kRectangle) out.push_back(p.rect);
  return out;
}

// A printer context whose steps fail on request: the document start, the start or end of page
// n (1-based), or the document end. It draws nothing; its pages are 210 x 297 mm at 254 dpi.
class RefusingPrinter final : public platform::gdi::DeviceContext {
 public:
  enum class Step { kNone, kStartDoc, kStartPage, kEndPage, kEndDoc };
  RefusingPrinter(Step step, int page) : DeviceContext(Caps()), step_(step), page_(page) {}
  int pagesStarted = 0;

 protected:
  void PaintPolyline(const POINT*, int) override {}
  void PaintPolygon(const POINT*, int) override {}
  void PaintRectangle(const RECT&) override {}
  void PaintEllipse(const RECT&) override {}
  void PaintRoundRect(const RECT&, int, int) override {}
  void PaintFillRect(const RECT&, HBRUSH) override {}
  void PaintText(POINT, std::u16string_view) override {}
  SIZE MeasureText(std::u16string_view) override { return SIZE{10, 10}; }
  TEXTMETRICW MeasureFont() override { return TEXTMETRICW{}; }
  // As with StartDoc, a result that is not positive means the document could not be started.
  int BeginDocument(std::u16string_view) override { return step_ == Step::kStartDoc ? 0 : 1; }
  // The counter goes up only when this is the chosen step, because && stops early otherwise;
  // pagesStarted therefore stays 0 for the other steps. It is raised before the comparison, so
  // page 2 refuses the second call and page 0 refuses none.
  bool BeginPage() override { return !(step_ == Step::kStartPage && ++pagesStarted == page_); }
  bool FinishPage() override { return !(step_ == Step::kEndPage && ++pagesEnded_ == page_); }
  bool FinishDocument() override { return step_ != Step::kEndDoc; }

 private:
  static platform::gdi::DeviceCaps Caps() {
    platform::gdi::DeviceCaps caps;
    caps.technology = DT_RASPRINTER;
    caps.logPixelsX = caps.logPixelsY = 254;
    caps.horzRes = 2100;
    caps.vertRes = 2970;
    return caps;
  }
  Step step_;
  int page_;
  int pagesEnded_ = 0;
};

class PrintingTest : public ::testing::Test {
 protected:
  // The process id and the test name make the directory unique, so tests running at the same time
  // in separate processes do not overwrite each other's PDFs. The default printer is pointed at a
  // file in it, which lets a test tell from the file's existence whether that printer was used.
  void SetUp() override {
    RegisterTextLabelClass();
    scripted::Reset();
    dir = fs::temp_directory_path() /
          ("tessary-print-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    pdf = dir / "labels.pdf";
    setenv(platform::print::kDefaultPrinterVariable, ("pdf:" + pdf.string()).c_str(), 1);
    LabelSettings& s = host.Mutable();
    s.data.useDataSource = FALSE;
    // With no layout margins a label's body fills its whole rectangle, so the positions expected
    // by the placement tests need no correction.
    s.layout.leftMargin = s.layout.topMargin = s.layout.rightMargin = s.layout.bottomMargin = 0;
  }
  void TearDown() override {
    unsetenv(platform::print::kDefaultPrinterVariable);
    scripted::Reset();
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing out of
    // TearDown.
    fs::remove_all(dir, ec);
  }
  // Units 2 (0.1 mm), an A4 paper, labels 150 x 80 mm: three rows of one label a page.
  void ThreeLabelsAPage() {
    // Across, a label runs from 10 to 160 mm; a second would run from 165 to 315, past the limit
    // at 200. Down, labels run from 10 to 90, 95 to 175 and 180 to 260 mm; a fourth would end at
    // 345, past the limit at 287. Many expected events below depend on this result of three.
    LabelSettings& s = host.Mutable();
    s.misc.units = 2;
    s.page.width = 2100;
    s.page.height = 2970;
    s.page.leftMargin = s.page.topMargin = s.page.rightMargin = s.page.bottomMargin = 100;
    s.page.labelSpacingHorz = s.page.labelSpacingVert = 50;
    s.layout.width = 1500;
    s.layout.height = 800;
  }
  // GoogleTest builds a new fixture for each test, so the recorded events, flags and records start
  // fresh. Within one test they add up, which is why several tests clear them between jobs.
  TestHost host;
  fs::path dir;
  fs::path pdf;
};

// The margins put the limits at 9000 both ways. Labels 3000 wide run from 1000 to 4000 and 4500 to
// 7500, so two fit in a row. Rows 1000 high start every 1500, and the fifth ends at 8000 while a
// sixth would end at 9500, hence 10 labels. A page height of 5000 moves the lower limit to 4000:
// the second row ends at 3500, the third would end at 5000, and 4 labels remain.
TEST_F(PrintingTest, RowsAndPagesOfLabels) {
  struct Case {
    const char* what;
    LONG labelWidth, labelHeight;
    LONG pageWidth, pageHeight;  // Page.Width, Page.Height
    int count;
    int expected;
    int perRow;
  };
  // Printable area 10000 x 10000; page margins 1000; spacing 500.
  const Case cases[] = {
      {"two a row (the third would end at 11000)", 3000, 1000, 0, 0, 100, 10, 2},
      {"the count ends the page", 3000, 1000, 0, 0, 3, 3, 2},
      {"one label, one row", 3000, 1000, 0, 0, 1, 1, 1},
      {"Page.Width narrows the area", 3000, 1000, 7000, 0, 100, 5, 1},
      {"Page.Height lowers the bottom", 3000, 1000, 0, 5000, 100, 4, 2},
      {"a page size above the area is ignored", 3000, 1000, 20000, 20000, 100, 10, 2},
      {"a label larger than the page is drawn once", 20000, 20000, 0, 0, 100, 1, 1},
      {"exactly at the right limit starts a new row", 3500, 1000, 0, 0, 100, 10, 2},
  };
  for (const Case& c : cases) {
    LabelSettings& s = host.Mutable();
    s.layout.width = c.labelWidth;
    s.layout.height = c.labelHeight;
    s.page.width = c.pageWidth;
    s.page.height = c.pageHeight;
    // Each case gets its own context, because the recorded rectangles would otherwise add up from
    // case to case.
    RecordingDC dc(254, DT_RASPRINTER);
    // In this mapping mode y grows upwards, so positions down the page are negative. The second
    // row of labels 1000 high starts at -1000 - 1000 - 500 = -2500.
    SetMapMode(&dc, MM_LOMETRIC);
    const int drawn = label_printing::PrintLabelsOnPage(host, host.Document(), &dc, RECT{0, 0, 10000, -10000}, c.count, 100);
    EXPECT_EQ(drawn, c.expected) << c.what;
    const std::vector<RECT> bodies = Bodies(dc);
    ASSERT_EQ(static_cast<int>(bodies.size()), c.expected) << c.what;
    EXPECT_EQ(bodies[0].left, 1000) << c.what;
    EXPECT_EQ(bodies[0].top, -1000) << c.what;
    // Only a case with more than one row has a body at index perRow; the check keeps the index
    // inside the list.
    if (c.expected > c.perRow) {
      EXPECT_EQ(bodies[static_cast<std::size_t>(c.perRow)].left, 1000) << c.what;
      EXPECT_EQ(bodies[static_cast<std::size_t>(c.perRow)].top, -1000 - c.labelHeight - 500) << c.what;
    }
    if (c.perRow > 1) {
      EXPECT_EQ(bodies[1].left, 1000 + c.labelWidth + 500) << c.what;
    }
  }
}

TEST_F(PrintingTest, DataSourceMovesOneRecordALabel) {
  host.Mutable().data.useDataSource = TRUE;
  host.Mutable().layout.width = 3000;
  host.Mutable().layout.height = 1000;
  RecordingDC dc(254, DT_RASPRINTER);
  SetMapMode(&dc, MM_LOMETRIC);
  // No data source, or one at its end: nothing on the page.
  EXPECT_EQ(label_printing::PrintLabelsOnPage(host, host.Document(), &dc, RECT{0, 0, 10000, -10000}, 100, 100), 0);
  host.hasDataSource = true;
  host.records = {"a", "b", "c"};
  // Position 3 with three records is one past the last, which is how the source's end is set up
  // here.
  host.position = 3;
  EXPECT_EQ(label_printing::PrintLabelsOnPage(host, host.Document(), &dc, RECT{0, 0, 10000, -10000}, 100, 100), 0);
  host.position = 0;
  EXPECT_EQ(label_printing::PrintLabelsOnPage(host, host.Document(), &dc, RECT{0, 0, 10000, -10000}, 100, 100), 3);
  // Record "a" is missing because the page function fills a record only after moving to it. The
  // record at the current position has to be filled by the caller before the page begins, as the
  // whole-job test shows with "r1" at the head of its list.
  EXPECT_EQ(host.filled, (std::vector<std::string>{"b", "c"}));
  // With FailPrintOnTimeout a label whose data does not arrive ends the page with -1.
  host.Mutable().misc.failPrintOnTimeout = TRUE;
  host.position = 0;
  host.updatesBeforeTimeout = 2;
  // The result -1 keeps a timeout apart from 0, which means there was nothing to draw.
  EXPECT_EQ(label_printing::PrintLabelsOnPage(host, host.Document(), &dc, RECT{0, 0, 10000, -10000}, 100, 100), -1);
}

TEST_F(PrintingTest, DrawLabelBodyElementsAndClip) {
  LabelSettings& s = host.Mutable();
  s.layout.leftMargin = 10;
  s.layout.topMargin = 20;
  s.layout.rightMargin = 30;
  s.layout.bottomMargin = 40;
  s.layout.backColor = RGB(0, 0, 255);
  s.layout.borderColor = RGB(255, 0, 0);
  s.layout.borderWidth = 3;
  ComPtr<IDispatch> shown = host.Create(kElementLabel);
  ComPtr<IDispatch> hidden = host.Create(kElementLabel);
  ComPtr<IPDLabel> h;
  hidden->QueryInterface(IPDLabel::kIid, h.PutVoid());
  h->put_Hidden(VARIANT_TRUE);

  for (bool printer : {false, true}) {
    RecordingDC dc(254, printer ? DT_RASPRINTER : DT_RASDISPLAY);
    SetMapMode(&dc, MM_LOMETRIC);
    // The zoom of 200 doubles the margins to 20, 40, 60 and 80 but leaves the given rectangle
    // alone. The body's right edge is thus 1000 - 60 = 940 and its bottom -500 + 80 = -420.
    label_printing::DrawLabel(host.Document(), &dc, RECT{0, 0, 1000, -500}, 200);
    const auto& prims = dc.Primitives();
    ASSERT_EQ(prims.size(), 2u);  // the body and the one visible element
    EXPECT_EQ(prims[0].kind, PrimitiveKind::kRectangle);
    EXPECT_EQ(prims[0].rect, (RECT{20, -40, 940, -420}));  // margins scaled by the zoom
    EXPECT_EQ(prims[0].state.brush.lbColor, RGB(0, 0, 255));
    EXPECT_EQ(prims[0].state.pen.lopnColor, RGB(255, 0, 0));
    EXPECT_EQ(prims[0].state.pen.lopnWidth.x, 3);  // not scaled
    EXPECT_EQ(prims[1].kind, PrimitiveKind::kText);
    // The same drawing is clipped to the body on a printer and left unclipped on a display.
    EXPECT_EQ(prims[1].state.clip.has_value(), printer);
    if (printer) {
      // The body in device pixels (254 dpi: one unit a pixel), one pixel in on every side.
      EXPECT_EQ(*prims[1].state.clip, (RECT{21, 41, 939, 419}));
    }
    EXPECT_FALSE(dc.State().clip.has_value());  // removed afterwards
  }
  // BorderVisible off draws no outline; a hatch style fills with that hatch.
  s.stock.borderVisible = FALSE;
  s.layout.backStyle = HS_CROSS;
  RecordingDC dc(254, DT_RASDISPLAY);
  SetMapMode(&dc, MM_LOMETRIC);
  label_printing::DrawLabel(host.Document(), &dc, RECT{0, 0, 1000, -500}, 100);
  // The rectangle is still recorded without a border, since a null pen drops the outline but not
  // the fill. That keeps the body at index 0.
  EXPECT_EQ(dc.Primitives()[0].state.pen.lopnStyle, static_cast<UINT>(PS_NULL));
  EXPECT_EQ(dc.Primitives()[0].state.brush.lbStyle, BS_HATCHED);
  EXPECT_EQ(dc.Primitives()[0].state.brush.lbHatch, static_cast<LONG>(HS_CROSS));
}

TEST_F(PrintingTest, HideNonPrintableClipsElementsToTheBody) {
  LabelSettings& s = host.Mutable();
  s.layout.leftMargin = s.layout.topMargin = s.layout.rightMargin = s.layout.bottomMargin = 100;
  // A white body without a border leaves the text as the only ink, so the ink box measures the
  // text alone.
  s.layout.backColor = RGB(255, 255, 255);
  s.stock.borderVisible = FALSE;
  ComPtr<IDispatch> d = host.Create(kElementLabel);
  ComPtr<IPDLabel> p;
  d->QueryInterface(IPDLabel::kIid, p.PutVoid());
  p->put_X(0);  // the text starts in the margin
  p->put_Y(250);
  p->put_FontSize(80);
  p->put_Color(0);
  Bstr text(u"WWWWWW");
  p->put_Text(text.Get());
  for (SHORT hide : {SHORT{0}, SHORT{1}}) {
    s.misc.hideNonPrintable = hide;
    Raster raster;
    label_printing::DrawLabel(host.Document(), raster.hdc(), Raster::kLabelRect, 100);
    // The text starts at x 0 and the body at 100. Unclipped, its ink begins left of 100; clipped,
    // it cannot begin before 101, because the clip lies one pixel inside the body.
    const RECT ink = raster.InkBox();
    // The body starts 100 units (pixels) in from the label's left edge at device x 0.
    if (hide)
      EXPECT_GE(ink.left, 101);
    else
      EXPECT_LT(ink.left, 100);
  }
}

TEST_F(PrintingTest, PaperSizeInTenthsOfAMillimetre) {
  struct Case {
    LONG value;
    int units;
    int expected;
  };
  // Units 0 are hundredths of a millimetre (21590 / 10 = 2159), units 1 thousandths of an inch
  // (8.5 in x 254 = 2159), units 2 already tenths of a millimetre, and units 3 hundredths of an
  // inch (850 is again 8.5 in).
  for (const Case& c : {Case{21590, 0, 2159}, Case{8500, 1, 2159}, Case{11000, 1, 2794},
                        Case{2159, 2, 2159}, Case{850, 3, 2159}}) {
    EXPECT_EQ(label_printing::TenthsOfMillimetre(c.value, c.units), c.expected)
        << c.value << " " << c.units;
  }
}

TEST_F(PrintingTest, FiveLabelsMakeTwoPagesWithTheirEvents) {
  ThreeLabelsAPage();
  ASSERT_EQ(label_printing::Print(host, host.Document(), true, 5, nullptr), S_OK);
  // The number in "printed" is the running total after each page, not the labels on that page:
  // three, then three plus two.
  EXPECT_EQ(host.events,
            (std::vector<std::string>{"started", "printed 3", "printed 5", "completed"}));
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
  EXPECT_EQ(PdfInfo(pdf, "Page size").substr(0, 9), "595 x 842");  // 210 x 297 mm
  // The label frames down the middle of each page: the top and bottom lines of each label,
  // 10 mm from the top, 80 mm high, 5 mm apart.
  const auto near = [](std::vector<int> runs, std::vector<int> expected) {
    // Each line may be off by one pixel, as rendering rounds to whole millimetres, but the number
    // of lines must match exactly.
    if (runs.size() != expected.size()) return false;
    for (std::size_t i = 0; i < runs.size(); ++i)
      if (std::abs(runs[i] - expected[i]) > 1) return false;
    return true;
  };
  EXPECT_TRUE(near(DarkRunsDown(pdf, 1, 100), {10, 90, 95, 175, 180, 260}));
  EXPECT_TRUE(near(DarkRunsDown(pdf, 2, 100), {10, 90, 95, 175}));
  // The flags change twice in a job: to the printing flags first and back to those of the setting
  // at the end.
  EXPECT_EQ(host.bindFlags,
            (std::vector<DWORD>{label_printing::kPrintBindFlags, TestHost::kSettingBindFlags}));
}

TEST_F(PrintingTest, CustomPaperOfTheUnits) {
  LabelSettings& s = host.Mutable();
  s.misc.units = 1;
  s.page.width = 8500;
  s.page.height = 11000;
  ASSERT_EQ(label_printing::Print(host, host.Document(), true, 1, nullptr), S_OK);
  // 8.5 x 11 inches at 72 points an inch is 612 x 792. Comparing through the "p" of "pts" makes
  // sure the height ends after 792.
  EXPECT_EQ(PdfInfo(pdf, "Page size").substr(0, 11), "612 x 792 p");
}

TEST_F(PrintingTest, LabelLargerThanThePagePrintsOncePerPage) {
  ThreeLabelsAPage();
  host.Mutable().layout.width = 5000;
  host.Mutable().layout.height = 5000;
  // At 500 mm a side the label does not fit, yet one is drawn on each page and counted, so a count
  // of three takes three pages.
  ASSERT_EQ(label_printing::Print(host, host.Document(), true, 3, nullptr), S_OK);
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "3");
  EXPECT_EQ(host.events, (std::vector<std::string>{"started", "printed 1", "printed 2",
                                                   "printed 3", "completed"}));
}

TEST_F(PrintingTest, OneLabelPerRecordThenBackToTheFirst) {
  ThreeLabelsAPage();
  host.Create(kElementLabel);
  host.Mutable().data.useDataSource = TRUE;
  host.hasDataSource = true;
  host.records = {"r1", "r2", "r3", "r4"};
  ASSERT_EQ(label_printing::Print(host, host.Document(), true, 100, nullptr), S_OK);
  // The count of 100 is only an upper limit; the job ends when the four records are used up. The
  // second "reset" comes before "completed", so a handler of that event already finds the source
  // back at its first record.
  EXPECT_EQ(host.events, (std::vector<std::string>{"reset", "started", "printed 3", "printed 4",
                                                   "reset", "completed"}));
  // The closing "r1" is the refill after the second reset. It leaves the document showing the
  // first record, which the label's text confirms below.
  EXPECT_EQ(host.filled, (std::vector<std::string>{"r1", "r2", "r3", "r4", "r1"}));
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
  ComPtr<IPDLabel> label;
  host.List().At(0).object->QueryInterface(IPDLabel::kIid, label.PutVoid());
  Bstr text;
  label->get_Text(text.Put());
  EXPECT_EQ(element_test::Utf8(text.View()), "r1");
}

TEST_F(PrintingTest, DataSourceFailuresBeforeTheJob) {
  ThreeLabelsAPage();
  host.Mutable().data.useDataSource = TRUE;
  EXPECT_EQ(label_printing::Print(host, host.Document(), true, 1, nullptr), Err(10005));
  EXPECT_EQ(host.bindFlags, (std::vector<DWORD>{label_printing::kPrintBindFlags, 19}));
  host.hasDataSource = true;
  host.resetFails = true;
  // Cleared so that the second comparison sees the flags of its own job only. Both failures must
  // change the flags a second time, even though no document was started.
  host.bindFlags.clear();
  EXPECT_EQ(label_printing::Print(host, host.Document(), true, 1, nullptr), Err(10006));
  EXPECT_EQ(host.bindFlags, (std::vector<DWORD>{label_printing::kPrintBindFlags, 19}));
  EXPECT_EQ(element_test::TakeErrorDescription(), "Failed to reset the data source.");
  // A leftover file is accepted as long as pdfinfo finds no pages in it; only a readable PDF would
  // mean that something was printed.
  EXPECT_FALSE(fs::exists(pdf) && PdfInfo(pdf, "Pages") != "");
}

// A data source that holds no fields has nothing to fill in: the label prints as it stands,
// as many times as asked, without a reset or a record.
TEST_F(PrintingTest, ADataSourceWithoutFieldsPrintsTheLabelAsItStands) {
  ThreeLabelsAPage();
  host.Create(kElementLabel);
  host.Mutable().data.useDataSource = TRUE;
  host.hasDataSource = true;
  // This flag separates the case from the next test, which also has no records: without fields the
  // label is printed as asked, with fields the job fails.
  host.hasFields = false;
  host.records = {};
  ASSERT_EQ(label_printing::Print(host, host.Document(), true, 4, nullptr), S_OK);
  EXPECT_EQ(host.events, (std::vector<std::string>{"started", "printed 3", "printed 4", "completed"}));
  EXPECT_TRUE(host.filled.empty());
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
}

TEST_F(PrintingTest, ADataSourceWithoutRecordsPrintsNothingAndFails) {
  ThreeLabelsAPage();
  host.Create(kElementLabel);
  host.Mutable().data.useDataSource = TRUE;
  host.hasDataSource = true;
  host.records = {};
  EXPECT_TRUE(FAILED(label_printing::Print(host, host.Document(), true, 3, nullptr)));
  // "completed" follows "started" even though no label came out, and the error is reported after
  // both.
  EXPECT_EQ(host.events, (std::vector<std::string>{
                             "reset", "started", "completed",
                             "error No label was printed: the data source holds no record to print."}));
  EXPECT_EQ(host.bindFlags.back(), label_printing::kFailedPrintBindFlags);
  EXPECT_FALSE(fs::exists(pdf) && PdfInfo(pdf, "Pages") != "");
}

TEST_F(PrintingTest, TimeoutsFireTheirEvents) {
  ThreeLabelsAPage();
  LabelSettings& s = host.Mutable();
  s.data.useDataSource = TRUE;
  s.misc.failPrintOnTimeout = TRUE;
  host.hasDataSource = true;
  host.records = {"r1", "r2", "r3", "r4", "r5"};
  // The first record's data never arrives: nothing starts.
  host.objectState = 3;
  EXPECT_EQ(label_printing::Print(host, host.Document(), true, 10, nullptr), Err(10025));
  // The number in "timeout" is the count of labels already printed: 0 here, and 3 in the second
  // job. As the first record is awaited before the start, neither "started" nor "completed" is
  // fired.
  EXPECT_EQ(host.events, (std::vector<std::string>{"reset", "timeout 0", "error 10025"}));
  // The fourth label's data does not arrive: the second page is aborted.
  host.objectState = 4;
  host.events.clear();
  host.updatesBeforeTimeout = 5;
  EXPECT_EQ(label_printing::Print(host, host.Document(), true, 10, nullptr), Err(10025));
  // The total stays at 3 because the second page is given up before it is counted. The job had
  // started, so "completed" still comes, ahead of the error.
  EXPECT_EQ(host.events, (std::vector<std::string>{"reset", "started", "printed 3", "timeout 3",
                                                   "completed", "error 10025"}));
  EXPECT_EQ(host.bindFlags.back(), 19u);
}

TEST_F(PrintingTest, SecurityLevelsWithoutTheDialog) {
  ThreeLabelsAPage();
  // High: refused before any printer is touched.
  host.securityLevel = 2;
  EXPECT_EQ(label_printing::Print(host, host.Document(), true, 1, nullptr), Err(10035));
  EXPECT_FALSE(fs::exists(pdf));
  EXPECT_TRUE(scripted::Asked().empty());
  // Medium, the user cancels.
  host.securityLevel = 1;
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(kPrintJobDialogId).Press(IDCANCEL));
  EXPECT_EQ(label_printing::Print(host, host.Document(), true, 7, nullptr), Err(10034));
  EXPECT_FALSE(fs::exists(pdf));
  std::vector<scripted::AskedQuestion> asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"Print job");
  EXPECT_EQ(asked[0].initialFields.Text(kPrintJobPrinterField), u"Default");
  // The limit field shows the number of labels asked for, so the user sees what is being
  // permitted.
  EXPECT_EQ(asked[0].initialFields.Text(kPrintJobLimitField), u"7");
  // Medium, no answer can be given (no display): not printed, and not a success.
  EXPECT_EQ(label_printing::Print(host, host.Document(), true, 1, nullptr), Err(10034));
  EXPECT_FALSE(fs::exists(pdf));
  // Empties the list of asked questions, as the unanswered one was recorded too.
  scripted::TakeAsked();
  // Medium, the user permits it.
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(kPrintJobDialogId).Press(IDOK));
  EXPECT_EQ(label_printing::Print(host, host.Document(), true, 1, nullptr), S_OK);
  EXPECT_EQ(PdfInfo(pdf, "Pages"), "1");
  // Low asks nothing.
  host.securityLevel = 0;
  // Drops the question from the permitted job; otherwise the final check would find it and fail
  // although the low level asked nothing.
  scripted::TakeAsked();
  EXPECT_EQ(label_printing::Print(host, host.Document(), true, 1, nullptr), S_OK);
  EXPECT_TRUE(scripted::Asked().empty());
}

TEST_F(PrintingTest, PrintDialogChoosesThePrinterOrCancels) {
  ThreeLabelsAPage();
  host.securityLevel = 2;  // the dialog path asks no permission
  const fs::path chosen = dir / "chosen.pdf";
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(platform::print::kPrintDialogTemplate)
                                  .SetText(platform::print::kPrinterNameControl, U16("pdf:" + chosen.string()))
                                  .Click(IDOK));
  // The third argument is false here, which brings up the print dialog. The chosen printer
  // replaces the default one, so the default PDF must not appear.
  EXPECT_EQ(label_printing::Print(host, host.Document(), false, 4, nullptr), S_OK);
  EXPECT_EQ(PdfInfo(chosen, "Pages"), "2");
  EXPECT_FALSE(fs::exists(pdf));
  // The first job left its events behind; without clearing them the check that a cancelled dialog
  // fires none could not hold.
  host.events.clear();
  scripted::QueueDialogAnswer(
      scripted::DialogAnswer::ForTemplate(platform::print::kPrintDialogTemplate).Click(IDCANCEL));
  EXPECT_EQ(label_printing::Print(host, host.Document(), false, 4, nullptr), S_OK);  // cancelling is no error
  EXPECT_TRUE(host.events.empty());
  // A printer name the dialog cannot open is a failure, not a success.
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(platform::print::kPrintDialogTemplate)
                                  .SetText(platform::print::kPrinterNameControl, u"pdf:relative.pdf")
                                  .Click(IDOK));
  EXPECT_TRUE(FAILED(label_printing::Print(host, host.Document(), false, 4, nullptr)));
  // The rfind call with position 0 tests for a prefix. The printer may be refused with or without
  // an event, but the last one must not be "completed".
  EXPECT_TRUE(host.events.empty() || host.events.back().rfind("error", 0) == 0);
}

TEST_F(PrintingTest, PrintToTheNamedPrinter) {
  ThreeLabelsAPage();
  const fs::path named = dir / "named.pdf";
  Bstr name{std::u16string_view(U16("pdf:" + named.string()))};
  // A count of 0 is rejected as an argument; the same holds for Print.
  EXPECT_EQ(label_printing::PrintTo(host, host.Document(), name.Get(), 0, nullptr), E_INVALIDARG);
  ASSERT_EQ(label_printing::PrintTo(host, host.Document(), name.Get(), 4, nullptr), S_OK);
  EXPECT_EQ(PdfInfo(named, "Pages"), "2");
  EXPECT_EQ(host.events.back(), "completed");
  // The same permission rules as printing without a dialog, with the printer's name shown.
  host.securityLevel = 2;
  // The earlier job wrote this file. It is removed so that its absence afterwards shows that the
  // refused job printed nothing.
  fs::remove(named);
  EXPECT_EQ(label_printing::PrintTo(host, host.Document(), name.Get(), 1, nullptr), Err(10035));
  EXPECT_FALSE(fs::exists(named));
  host.securityLevel = 1;
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(kPrintJobDialogId).Press(IDCANCEL));
  EXPECT_EQ(label_printing::PrintTo(host, host.Document(), name.Get(), 1, nullptr), Err(10034));
  ASSERT_EQ(scripted::Asked().size(), 1u);
  // Here the question shows the name passed in, where printing to the default printer shows
  // "Default".
  EXPECT_EQ(scripted::Asked()[0].initialFields.Text(kPrintJobPrinterField), name.View());
  // A printer that does not exist is an error.
  host.securityLevel = 0;
  Bstr missing(u"no-such-printer-queue");
  EXPECT_TRUE(FAILED(label_printing::PrintTo(host, host.Document(), missing.Get(), 1, nullptr)));
}

TEST_F(PrintingTest, RefusedStepsOfTheJobAreErrors) {
  ThreeLabelsAPage();
  using Step = RefusingPrinter::Step;
  struct Case {
    Step step;
    int page;
    std::vector<std::string> events;
  };
  // "started" is fired before the document is opened, so it appears even when that step is
  // refused. "printed" follows only after a page has ended: a refusal at the end of page 1 gives
  // none, and one at page 2 leaves the total at 3. When the document's end is refused, both totals
  // have been reported and the job still fails.
  const Case cases[] = {
      {Step::kNone, 0, {"started", "printed 3", "printed 5", "completed"}},
      {Step::kStartDoc, 0, {"started", "completed"}},
      {Step::kStartPage, 1, {"started", "completed"}},
      {Step::kStartPage, 2, {"started", "printed 3", "completed"}},
      {Step::kEndPage, 1, {"started", "completed"}},
      {Step::kEndPage, 2, {"started", "printed 3", "completed"}},
      {Step::kEndDoc, 0, {"started", "printed 3", "printed 5", "completed"}},
  };
  for (const Case& c : cases) {
    host.events.clear();
    host.bindFlags.clear();
    const HRESULT hr = label_printing::PrintJob(host, host.Document(), new RefusingPrinter(c.step, c.page), 5);
    std::vector<std::string> events = host.events;
    if (c.step == Step::kNone) {
      EXPECT_EQ(hr, S_OK);
    } else {
      EXPECT_TRUE(FAILED(hr)) << static_cast<int>(c.step) << " " << c.page;
      ASSERT_FALSE(events.empty());
      EXPECT_EQ(events.back().rfind("error ", 0), 0u) << events.back();
      // The error event is checked by its prefix and then taken off, so the table needs to list
      // only the events of the job itself.
      events.pop_back();
      EXPECT_EQ(host.bindFlags.back(), label_printing::kFailedPrintBindFlags);
    }
    EXPECT_EQ(events, c.events) << static_cast<int>(c.step) << " " << c.page;
  }
  // A null context is answered with E_POINTER.
  EXPECT_EQ(label_printing::PrintJob(host, host.Document(), nullptr, 1), E_POINTER);
}

TEST_F(PrintingTest, PrintersThatCannotPrintAreErrors) {
  ThreeLabelsAPage();
  EXPECT_EQ(label_printing::Print(host, host.Document(), true, 0, nullptr), E_INVALIDARG);
  // No default printer that can be opened.
  setenv(platform::print::kDefaultPrinterVariable, "pdf:relative/labels.pdf", 1);
  // The printer's path is relative, and such a name cannot be opened, so the job fails with an
  // error description set.
  EXPECT_TRUE(FAILED(label_printing::Print(host, host.Document(), true, 1, nullptr)));
  EXPECT_FALSE(element_test::TakeErrorDescription().empty());
  // A PDF file that cannot be written: whatever step fails, the job is not a success, and a
  // job that started is completed.
  setenv(platform::print::kDefaultPrinterVariable,
         ("pdf:" + (dir / "missing-dir" / "x.pdf").string()).c_str(), 1);
  host.events.clear();
  EXPECT_TRUE(FAILED(label_printing::Print(host, host.Document(), true, 1, nullptr)));
  ASSERT_FALSE(host.events.empty());
  EXPECT_EQ(host.events.back().rfind("error ", 0), 0u);
  // Whether the missing directory shows up when the printer is opened or only during the job is
  // left open. If the job did start, "completed" must stand directly before the final error.
  if (host.events.front() == "started") {
    EXPECT_EQ(host.events[host.events.size() - 2], "completed");
  }
}

}  // namespace
