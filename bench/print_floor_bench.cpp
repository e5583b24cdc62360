// The floor under printing: the name tags of print_bench drawn directly with QPainter on a
// QPdfWriter (the same page, tags, fonts, texts and bars, at the PDF printer's 600 dpi),
// against the same tags through our print path (the label document, its elements and the GDI
// layer) to the PDF printer. Each benchmark runs both jobs in turn, several times, and keeps
// the best of each, so that the ratio compares like with like on a busy machine:
//   BM_TextsAgainstFloor  the three text labels of a tag alone
//   BM_TagsAgainstFloor   the whole tag: the texts and the Code 39 barcode with its text
// Counters: ours_ms and floor_ms (a job of N tags), ratio = ours / floor.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/barcode_pattern.h"
#include "label_document/barcode_element.h"
#include "label_document/base/ansi_string.h"
#include "label_document/label_printing.h"
#include "label_document/text_label.h"
#include "platform/com/bstr.h"
#include "platform/gdi/qt_application.h"
#include "bench/name_tag_jobs.h"

using namespace label_document;

namespace {

namespace fs = std::filesystem;
using name_tag_jobs::PrintHost;
using platform::com::Bstr;
using name_tag_jobs::kTagBadge;

fs::path OutputFile(const char* what) {
  return fs::temp_directory_path() /
         ("tessary-floor-" + std::to_string(::getpid()) + "-" + what + ".pdf");
}

double Seconds(const std::chrono::steady_clock::time_point& start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Our print path: the document to the PDF printer.
double OursSeconds(PrintHost& host, const fs::path& pdf, LONG count) {
  const Bstr printer(std::u16string(u"pdf:") + pdf.u16string());
  const auto start = std::chrono::steady_clock::now();
  if (FAILED(label_printing::PrintTo(host, host.doc, printer.Get(), count, nullptr))) return -1;
  return Seconds(start);
}

// Device pixels at 600 dpi of a HIMETRIC length.
constexpr double Px(double himetric) { return himetric * 600.0 / 2540.0; }

struct FloorText {
  QFont font;
  QString text;
  double x;  // of the reference point, from the tag's left edge
  double y;  // of the text's top, from the tag's top edge
  int align;  // -1 left, 0 centre, 1 right of x
};

// A bare Qt program: fonts and text positions worked out once, then per tag its frame, three
// drawText calls and the bars as filled rectangles with the barcode's text under them.
double FloorSeconds(const fs::path& pdf, LONG count, bool withBarcode) {
  const auto start = std::chrono::steady_clock::now();
  QPdfWriter writer(QString::fromStdString(pdf.string()));
  writer.setResolution(600);
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                   QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
  // The labels' font sizes are cell heights (ascent + descent).
  auto font = [](int himetric, bool bold, bool italic) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(bold);
    f.setItalic(italic);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setPixelSize(1000);
    const QFontMetricsF m(f);
    f.setPixelSize(static_cast<int>(std::lround(Px(himetric) * 1000 / (m.ascent() + m.descent()))));
    return f;
  };
  const std::vector<FloorText> texts = {
      {font(700, true, false), QStringLiteral("Margarethe Holm"), Px(4500), Px(900), 0},
      {font(400, false, false), QStringLiteral("Tessary Labels"), Px(4500), Px(1900), 0},
      {font(350, false, true), QStringLiteral("Conference speaker"), Px(4500), Px(2500), 0},
  };
  // The bars: from the Code 39 encoder once, then only drawn.
  std::vector<QRectF> bars;
  AnsiString shown;
  shown.Assign(kTagBadge);
  const BarcodePattern pattern = EncodeCode39(kTagBadge, shown, 0);
  double bx = Px(1850);
  for (const char* p = pattern.get(); p && *p; ++p) {
    const BarcodeSymbol s = ClassifyBarcodeSymbol(*p);
    if (s.kind == BarcodeSymbolKind::kSkip) continue;
    const double w = Px(s.wide ? 60 : 25);
    if (s.kind == BarcodeSymbolKind::kBar) bars.emplace_back(bx, Px(3300), w, Px(1200));
    bx += w;
  }
  const FloorText barText{font(300, false, false), QString::fromLatin1(kTagBadge), (Px(1850) + bx) / 2,
                          Px(3300 + 1200 + 50), 0};

  // Where each text starts on its tag, worked out once: in the loop, drawText alone.
  std::vector<QPointF> starts;
  for (const FloorText* t : {&texts[0], &texts[1], &texts[2], &barText}) {
    const QFontMetricsF m(t->font);
    const double width = m.horizontalAdvance(t->text);
    starts.emplace_back(t->x - (t->align < 0 ? 0 : t->align == 0 ? width / 2 : width), t->y + m.ascent());
  }

  QPainter painter(&writer);
  QPen frame(Qt::black);
  frame.setWidth(0);
  auto draw = [&](std::size_t i, double left, double top) {
    const FloorText& t = i < texts.size() ? texts[i] : barText;
    painter.setFont(t.font);
    painter.drawText(starts[i] + QPointF(left, top), t.text);
  };
  for (LONG i = 0; i < count; ++i) {
    const int slot = static_cast<int>(i % 8);
    if (i > 0 && slot == 0) writer.newPage();
    const double left = Px(1000 + (slot % 2) * 9500);
    const double top = Px(1000 + (slot / 2) * 6500);
    // The tag: its white body and its frame, as the label's layout prints them.
    painter.setPen(frame);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(left, top, Px(9000), Px(6000)));
    painter.setPen(Qt::black);
    for (std::size_t t = 0; t < texts.size(); ++t) draw(t, left, top);
    if (withBarcode) {
      for (const QRectF& r : bars) painter.fillRect(r.translated(left, top), Qt::black);
      draw(texts.size(), left, top);
    }
  }
  painter.end();
  return Seconds(start);
}

void AgainstFloor(benchmark::State& state, bool withBarcode) {
  const LONG count = static_cast<LONG>(state.range(0));
  PrintHost host;
  name_tag_jobs::SetUpTagDocument(host, withBarcode);
  if (!platform::gdi::EnsureGuiApplication()) {
    state.SkipWithError("no Qt GUI application");
    return;
  }
  const fs::path ours = OutputFile("ours");
  const fs::path floor = OutputFile("floor");
  // Warm-up: fonts and the printing layer.
  if (OursSeconds(host, ours, 8) < 0 || FloorSeconds(floor, 8, withBarcode) < 0) {
    state.SkipWithError("the PDF printer refused the job");
    return;
  }
  constexpr int kRounds = 5;
  double bestOurs = 1e9;
  double bestFloor = 1e9;
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      const double o = OursSeconds(host, ours, count);
      const double f = FloorSeconds(floor, count, withBarcode);
      if (o < 0 || f < 0) {
        state.SkipWithError("a job failed");
        break;
      }
      bestOurs = std::min(bestOurs, o);
      bestFloor = std::min(bestFloor, f);
    }
  }
  // PRINT_FLOOR_KEEP keeps both PDFs, for a look.
  std::error_code ec;
  if (std::getenv("PRINT_FLOOR_KEEP") == nullptr) {
    fs::remove(ours, ec);
    fs::remove(floor, ec);
  }
  state.counters["ours_ms"] = bestOurs * 1000;
  state.counters["floor_ms"] = bestFloor * 1000;
  state.counters["ratio"] = bestOurs / bestFloor;
  state.counters["ours_us_per_tag"] = bestOurs * 1e6 / static_cast<double>(count);
  state.counters["floor_us_per_tag"] = bestFloor * 1e6 / static_cast<double>(count);
}

void BM_TextsAgainstFloor(benchmark::State& state) { AgainstFloor(state, false); }
void BM_TagsAgainstFloor(benchmark::State& state) { AgainstFloor(state, true); }

BENCHMARK(BM_TextsAgainstFloor)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TagsAgainstFloor)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
