// Text on the PDF printer costs about what Qt's own drawText of the same strings costs: a
// label's texts are measured and drawn as a text label does it (a font made and selected, the
// text drawn, its extent taken), and neither the measuring nor the state around each text
// may cost a second or third time the drawing itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/print/printer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kTags = 400;  // 50 pages of 8 tags
struct TagText {
  const char16_t* text;
  int height;  // character height, HIMETRIC
  int weight;
  int y;       // of the text's top on the tag, HIMETRIC
};
constexpr TagText kTexts[] = {{u"Margarethe Holm", 600, FW_BOLD, 900},
                              {u"Tessary Labels", 340, FW_NORMAL, 1900},
                              {u"Conference speaker", 300, FW_NORMAL, 2500}};

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Ours: the tags' texts through the GDI layer on the PDF printer.
double OursSeconds(const fs::path& pdf) {
  const auto start = std::chrono::steady_clock::now();
  std::unique_ptr<platform::print::Printer> printer =
      platform::print::OpenPrinter(u"pdf:" + pdf.u16string());
  if (!printer) return -1;
  HDC hdc = printer->CreateDC();
  if (!hdc) return -1;
  DOCINFOA info{};
  info.cbSize = sizeof info;
  info.lpszDocName = "texts";
  if (StartDocA(hdc, &info) <= 0) return -1;
  for (int tag = 0; tag < kTags; ++tag) {
    if (tag % 8 == 0) {
      if (tag > 0) EndPage(hdc);
      StartPage(hdc);
      SetMapMode(hdc, MM_HIMETRIC);
    }
    const int left = 1000 + (tag % 2) * 9500;
    const int top = -(1000 + (tag % 8 / 2) * 6500);
    for (const TagText& t : kTexts) {
      LOGFONTW lf{};
      lf.lfHeight = -t.height;
      lf.lfWeight = t.weight;
      lf.lfCharSet = DEFAULT_CHARSET;
      std::char_traits<char16_t>::copy(lf.lfFaceName, u"DejaVu Sans", 12);
      HFONT font = CreateFontIndirectW(&lf);
      HGDIOBJ old = SelectObject(hdc, font);
      SetTextAlign(hdc, TA_CENTER | TA_TOP);
      const int n = static_cast<int>(std::char_traits<char16_t>::length(t.text));
      TextOutW(hdc, left + 4500, top - t.y, t.text, n);
      SIZE extent{};
      GetTextExtentPoint32W(hdc, t.text, n, &extent);
      SelectObject(hdc, old);
      DeleteObject(font);
    }
  }
  EndPage(hdc);
  const bool ended = EndDoc(hdc) > 0;
  DeleteDC(hdc);
  return ended ? Seconds(start) : -1;
}

// The floor: the same strings at the same places with QPainter::drawText, positions and
// fonts worked out once.
double FloorSeconds(const fs::path& pdf) {
  const auto start = std::chrono::steady_clock::now();
  QPdfWriter writer(QString::fromStdString(pdf.string()));
  writer.setResolution(600);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                   QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  const auto px = [](int himetric) { return himetric * 600.0 / 2540.0; };
  QFont fonts[3];
  QPointF at[3];
  for (int i = 0; i < 3; ++i) {
    fonts[i] = QFont(QStringLiteral("DejaVu Sans"));
    fonts[i].setPixelSize(static_cast<int>(std::lround(px(kTexts[i].height))));
    fonts[i].setBold(kTexts[i].weight == FW_BOLD);
    fonts[i].setKerning(false);
    fonts[i].setHintingPreference(QFont::PreferNoHinting);
    const QFontMetricsF m(fonts[i]);
    const QString s = QString::fromUtf16(kTexts[i].text);
    at[i] = QPointF(px(4500) - m.horizontalAdvance(s) / 2, px(kTexts[i].y) + m.ascent());
  }
  QPainter painter(&writer);
  painter.setPen(Qt::black);
  for (int tag = 0; tag < kTags; ++tag) {
    if (tag > 0 && tag % 8 == 0) writer.newPage();
    const QPointF corner(px(1000 + (tag % 2) * 9500), px(1000 + (tag % 8 / 2) * 6500));
    for (int i = 0; i < 3; ++i) {
      painter.setFont(fonts[i]);
      painter.drawText(corner + at[i], QString::fromUtf16(kTexts[i].text));
    }
  }
  return painter.end() ? Seconds(start) : -1;
}

TEST(TextSpeed, TextOnThePdfPrinterCostsAboutWhatDrawTextCosts) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "timings of an instrumented build compare our code unfairly with Qt's";
#endif
  std::string dir = (fs::temp_directory_path() / "tessary-text-speed-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const fs::path ours = fs::path(dir) / "ours.pdf";
  const fs::path floor = fs::path(dir) / "floor.pdf";
  // Both warm (fonts loaded), then the best of a few runs each, taken in turns.
  ASSERT_GT(OursSeconds(ours), 0);
  ASSERT_GT(FloorSeconds(floor), 0);
  double bestOurs = 1e9, bestFloor = 1e9;
  for (int round = 0; round < 5; ++round) {
    const double o = OursSeconds(ours);
    const double f = FloorSeconds(floor);
    ASSERT_GT(o, 0);
    ASSERT_GT(f, 0);
    bestOurs = std::min(bestOurs, o);
    bestFloor = std::min(bestFloor, f);
  }
  fs::remove_all(dir);
  EXPECT_LT(bestOurs, 1.5 * bestFloor)
      << "ours " << bestOurs * 1000 << " ms, drawText " << bestFloor * 1000 << " ms";
  std::printf("texts of %d tags: ours %.1f ms, drawText %.1f ms (%.2fx)\n", kTags,
              bestOurs * 1000, bestFloor * 1000, bestOurs / bestFloor);
}

}  // namespace
