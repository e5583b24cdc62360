// Formatted command lines per second on typical label lines.
#include <benchmark/benchmark.h>

#include <vector>

#include "label_document/base/variant_formatter.h"

using namespace label_document;

using platform::com::Variant;

namespace {

void RunLines(benchmark::State& state, const OLECHAR* format, const std::vector<Variant>& args) {
  // The locale is built once, outside the loop, so its cost is not in the figures.
  FormatLocale locale(true);
  long long characters = 0;
  for (auto _ : state) {
    BSTR out = nullptr;
    int n = VariantFormatter::Format(format, locale, args.data(), static_cast<int>(args.size()),
                                     &out);
    // A negative result means failure; otherwise it is the number of characters, summed for the
    // average below.
    if (n < 0) {
      state.SkipWithError("format failed");
      break;
    }
    characters += n;
    benchmark::DoNotOptimize(out);
    // Each pass gets a new string, so allocating and freeing it is part of the time per line.
    SysFreeString(out);
  }
  state.SetItemsProcessed(state.iterations());
  // The check avoids a division by zero when no iteration ran.
  state.counters["chars/line"] =
      state.iterations() ? static_cast<double>(characters) / state.iterations() : 0;
}

void BM_LabelLine(benchmark::State& state) {
  // The arguments follow the format's conversions in order and number, eight of each here; the
  // line begins "LABEL:Label1,0,0,10160,-5080".
  std::vector<Variant> args = {Variant::Str(u"Label1"), Variant::I4(0),     Variant::I4(0),
                               Variant::I4(10160),      Variant::I4(-5080), Variant::Str(u"Arial"),
                               Variant::I4(1),          Variant::I4(-32768)};
  RunLines(state, u"LABEL:%s,%d,%d,%d,%d:%s,%d,%d", args);
}
BENCHMARK(BM_LabelLine);

void BM_TextElementLine(benchmark::State& state) {
  std::vector<Variant> args = {Variant::Str(u"Text12"), Variant::I4(1270),  Variant::I4(-2540),
                               Variant::I4(3810),       Variant::I4(-3175), Variant::I4(0),
                               Variant::Str(u"Order no\\, 4711 \\: shipped"), Variant::I4(400),
                               Variant::I4(0),          Variant::I4(65001)};
  RunLines(state, u"TEXT:%s,%d,%d,%d,%d,%d:%s:%d,%d,%d", args);
}
BENCHMARK(BM_TextElementLine);

void BM_MixedConversions(benchmark::State& state) {
  // By printf's rules 3.14159 becomes 3.14, 255 becomes 0xff and 1234567 becomes 1.23457e+06. The
  // date's fraction, 0.2973263889 of a day, is 07:08:09.
  std::vector<Variant> args = {Variant::R8(3.14159), Variant::Date(38113.2973263889),
                               Variant::Str(u"it's"), Variant::I4(255), Variant::R8(1234567)};
  RunLines(state, u"%.2f %T %q %#x %g", args);
}
BENCHMARK(BM_MixedConversions);

}  // namespace
