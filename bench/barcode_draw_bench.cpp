// Barcode labels drawn per second into a 300 dpi raster: a 60 x 30 mm label (709 x 354 pixels)
// with one barcode element and its human-readable text, cleared and drawn again each time, on
// a printer-like raster (whole device pixels) and on a display-like one (label units).
#include <benchmark/benchmark.h>

#include <string>

#include "label_document/barcode_element.h"
#include "label_document/label_document.h"
#include "platform/com/bstr.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/qt_image_dc.h"
#include "tests/support/label_hosts.h"

using namespace label_document;

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;

using BenchHost = DocumentLabelHost;

struct Label {
  const char* name;
  LONG code;
  const char* value;
  int technology;
};

// The registered benchmarks keep pointers to these entries, so the array must have static
// lifetime.
const Label kLabels[] = {
    {"Code128B/printer", 10, "Tessary-128b", DT_RASPRINTER},
    {"Code128B/display", 10, "Tessary-128b", DT_RASDISPLAY},
    {"Ean13/printer", 6, "400638133393", DT_RASPRINTER},
    {"Code39/printer", 1, "TESSARY-39", DT_RASPRINTER},
    {"Itf14/printer", 14, "1234567890123", DT_RASPRINTER},
};

constexpr int kDpi = 300;
// HIMETRIC counts hundredths of a millimetre, so 6000 is 60 mm.
constexpr LONG kLabelWidth = 6000;  // HIMETRIC
constexpr LONG kLabelHeight = 3000;

void BM_DrawBarcodeLabel(benchmark::State& state, const Label* label) {
  RegisterBarcodeClasses();
  BenchHost host;
  host.doc.Settings().textDefaults.fontFace = Bstr(u"DejaVu Sans");
  host.doc.Settings().textDefaults.fontSize = 300;
  IDispatch* d = nullptr;
  Bstr name(u"bench");
  if (FAILED(host.doc.Elements().CreateElement(kElementBarCode, name.Get(), &d))) {
    state.SkipWithError("no barcode element");
    return;
  }
  // The pointer takes over the reference that CreateElement handed out. It is declared after the
  // host, so the element is released before the host is destroyed, on the error paths too.
  ComPtr<IDispatch> keep = ComPtr<IDispatch>::Adopt(d);
  // These casts are not checked at run time: they hold only because the element was created as
  // kElementBarCode. The raw pointer owns nothing and relies on the reference above.
  auto* b = static_cast<PDBarCode*>(static_cast<IPDBarCode*>(d));
  Bstr value(label->value);
  b->put_Code(label->code);
  b->put_Value(value.Get());
  b->put_X(500);
  b->put_Y(300);
  b->put_Height(1500);
  b->put_HeightLong(1700);

  // MulDiv rounds to the nearest integer: 6000 x 300 / 2540 = 708.66 gives 709, and 3000 x 300 /
  // 2540 = 354.33 gives 354.
  const int width = MulDiv(kLabelWidth, kDpi, 2540);
  const int height = MulDiv(kLabelHeight, kDpi, 2540);
  platform::gdi::ImageDC dc(width, height, kDpi, kDpi, label->technology);
  SetMapMode(&dc, MM_HIMETRIC);
  // In MM_HIMETRIC y grows upwards, so the bottom edge of the label lies at -3000.
  const RECT labelRect{0, 0, kLabelWidth, -kLabelHeight};
  for (auto _ : state) {
    // Clearing is inside the timed loop, so the rate covers a wipe and a draw.
    dc.Clear(RGB(255, 255, 255));
    if (b->Draw(&dc, labelRect, 100) != S_OK) {
      state.SkipWithError("draw failed");
      break;
    }
    // Reading a pixel back gives the drawing a result that the compiler must keep.
    benchmark::DoNotOptimize(dc.Pixel(width / 2, height / 2));
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["labels_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// This initializer runs before main, which puts the benchmarks in the list before the library
// looks for them. The value itself only gives the lambda something to return.
const bool kRegistered = [] {
  // The loop variable must stay a reference: the address of a copy would dangle by the time the
  // benchmark runs.
  for (const Label& l : kLabels)
    benchmark::RegisterBenchmark((std::string("BM_DrawBarcodeLabel/") + l.name).c_str(),
                                 BM_DrawBarcodeLabel, &l);
  return true;
}();

}  // namespace
