// Encodings per second of our barcode encoders beside libzint encoding the same symbols, in
// the same run. Each benchmark times both in alternating batches and reports:
//   ours_per_s   our encodings per second
//   zint_per_s   libzint's encodings per second (ZBarcode_Clear + ZBarcode_Encode on one symbol)
//   ratio        ours_per_s / zint_per_s (the target is at least 2)
// Before timing, each pair must make the same symbol (the same bars and spaces from the first
// bar to the last), so both sides do the same work. Symbologies libzint does not share
// (GTIN-14 + 5), or encodes another way (UCC/EAN-128 in code set A), are measured alone.
#include <benchmark/benchmark.h>
#include <zint.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/barcode_pattern.h"
#include "label_document/barcode/barcode_symbology.h"
#include "label_document/base/ansi_string.h"

using namespace label_document;

namespace {

struct Symbol {
  const char* name;
  int code;
  const char* value;
  unsigned flags;
  int zintSymbology;    // 0: libzint has no such symbology
  const char* zintValue;
  int zintOption2;      // check digits and the like, as libzint takes them
  bool twoWidths;       // bars and spaces are narrow or wide, whatever the wide width
};

const Symbol kSymbols[] = {
    {"Code39", kBarcodeCode39, "TESSARY-39", 0, BARCODE_CODE39, "TESSARY-39", 0, true},
    {"Codabar", kBarcodeCodabar, "40156", 0, BARCODE_CODABAR, "A40156B", 0, true},
    {"Interleaved2of5", kBarcodeInterleaved2of5, "0123456789", 0, BARCODE_C25INTER, "0123456789", 0, true},
    {"Code93", kBarcodeCode93, "TESSARY-93", 0, BARCODE_CODE93, "TESSARY-93", 0, false},
    {"UpcA", kBarcodeUpcA, "03600029145", 0, BARCODE_UPCA, "03600029145", 0, false},
    {"Ean13", kBarcodeEan13, "400638133393", 0, BARCODE_EANX, "400638133393", 0, false},
    {"UpcE", kBarcodeUpcE, "04252614", 0, BARCODE_UPCE, "0425261", 0, false},
    {"Ean8", kBarcodeEan8, "9638507", 0, BARCODE_EANX, "9638507", 0, false},
    // A control character keeps libzint in code set A.
    {"Code128A", kBarcodeCode128A, "TESSARY\t128", 0, BARCODE_CODE128, "TESSARY\t128", 0, false},
    {"Code128B", kBarcodeCode128B, "Tessary-128b", 0, BARCODE_CODE128B, "Tessary-128b", 0, false},
    {"Code128C", kBarcodeCode128C, "12345678", 0, BARCODE_CODE128, "12345678", 0, false},
    {"Code11", kBarcodeCode11, "123-45", 2, BARCODE_CODE11, "123-45", 0, false},  // both with 2 checks
    {"Standard2of5", kBarcodeStandard2of5, "0123456789", 0, BARCODE_C25IND, "0123456789", 0, true},
    {"Itf14", kBarcodeItf14, "1234567890123", 0, BARCODE_ITF14, "1234567890123", 0, true},
    {"Gtin14Plus5", kBarcodeGtin14Plus5, "123456789012312345", 0, 0, nullptr, 0, false},
    // libzint picks its own code set for GS1-128 and would make another symbol.
    {"UccEan128A", kBarcodeUccEan128A, "0112345678901231", 0, 0, nullptr, 0, false},
    {"UccEan128B", kBarcodeUccEan128B, "10ABC123", 0, BARCODE_GS1_128, "[10]ABC123", 0, false},
    {"UccEan128C", kBarcodeUccEan128C, "0112345678901231", 0, BARCODE_GS1_128,
     "[01]12345678901231", 0, false},
};

constexpr int kBatch = 64;
using Clock = std::chrono::steady_clock;

// One batch of our encodings; false when the value is refused.
bool OursBatch(const Symbol& s) {
  for (int i = 0; i < kBatch; ++i) {
    AnsiString text(s.value);
    BarcodePattern pattern = EncodeBarcode(s.code, s.value, text, s.flags, 'A', 'B');
    if (!pattern) return false;
    benchmark::DoNotOptimize(pattern.get());
  }
  return true;
}

bool ZintBatch(const Symbol& s, zint_symbol* symbol) {
  const int length = static_cast<int>(std::strlen(s.zintValue));
  for (int i = 0; i < kBatch; ++i) {
    ZBarcode_Clear(symbol);
    const int result =
        ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(s.zintValue), length);
    if (result >= ZINT_ERROR) return false;
    benchmark::DoNotOptimize(symbol->width);
  }
  return true;
}

// A pattern as runs of bars and spaces, in modules, without the spaces at either end.
struct Run {
  bool bar;
  int modules;
  bool operator==(const Run&) const = default;
};

std::vector<Run> TrimSpaces(std::vector<Run> runs) {
  while (!runs.empty() && !runs.back().bar) runs.pop_back();
  std::size_t first = 0;
  while (first < runs.size() && !runs[first].bar) ++first;
  runs.erase(runs.begin(), runs.begin() + static_cast<long>(first));
  return runs;
}

void AddModules(std::vector<Run>& runs, bool bar, int modules) {
  if (!runs.empty() && runs.back().bar == bar) {
    runs.back().modules += modules;
  } else {
    runs.push_back({bar, modules});
  }
}

// Our pattern with a wide symbol taking `wide` modules.
std::vector<Run> OurRuns(const char* pattern, int wide) {
  std::vector<Run> runs;
  for (const char* p = pattern; *p != '\0'; ++p) {
    const BarcodeSymbol symbol = ClassifyBarcodeSymbol(*p);
    if (symbol.kind == BarcodeSymbolKind::kSkip) continue;
    AddModules(runs, symbol.kind == BarcodeSymbolKind::kBar, symbol.wide ? wide : 1);
  }
  return TrimSpaces(std::move(runs));
}

// libzint's first row of modules.
std::vector<Run> ZintRuns(const zint_symbol* symbol) {
  std::vector<Run> runs;
  for (int x = 0; x < symbol->width; ++x) {
    AddModules(runs, ((symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1) != 0, 1);
  }
  return TrimSpaces(std::move(runs));
}

// Narrow and wide only: the width of a wide element is the drawer's choice.
std::vector<Run> WidthClasses(std::vector<Run> runs) {
  for (Run& r : runs) r.modules = r.modules > 1 ? 2 : 1;
  return runs;
}

// Both sides must make the whole symbol, bar for bar: our wide symbols are taken as 2 or 3
// modules, the ratios libzint draws two-width symbologies with; for those only narrow and
// wide are compared.
bool SamePattern(const Symbol& s, zint_symbol* symbol) {
  AnsiString text(s.value);
  BarcodePattern pattern = EncodeBarcode(s.code, s.value, text, s.flags, 'A', 'B');
  ZBarcode_Clear(symbol);
  if (!pattern || ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(s.zintValue),
                                  static_cast<int>(std::strlen(s.zintValue))) >= ZINT_ERROR) {
    return false;
  }
  const std::vector<Run> theirs = ZintRuns(symbol);
  if (s.twoWidths) return WidthClasses(OurRuns(pattern.get(), 2)) == WidthClasses(theirs);
  return OurRuns(pattern.get(), 2) == theirs || OurRuns(pattern.get(), 3) == theirs;
}

void BM_Encode(benchmark::State& state, const Symbol* s) {
  zint_symbol* symbol = nullptr;
  if (s->zintSymbology != 0) {
    symbol = ZBarcode_Create();
    symbol->symbology = s->zintSymbology;
    symbol->option_2 = s->zintOption2;
    if (!SamePattern(*s, symbol)) {
      state.SkipWithError("libzint and our encoder make different symbols");
      ZBarcode_Delete(symbol);
      return;
    }
  }
  Clock::duration ours{}, zint{};
  long batches = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    if (!OursBatch(*s)) {
      state.SkipWithError("value refused by our encoder");
      break;
    }
    const auto t1 = Clock::now();
    ours += t1 - t0;
    if (symbol) {
      if (!ZintBatch(*s, symbol)) {
        state.SkipWithError(symbol->errtxt);
        break;
      }
      zint += Clock::now() - t1;
    }
    ++batches;
  }
  if (symbol) ZBarcode_Delete(symbol);
  if (batches == 0) return;
  const double encodings = static_cast<double>(batches) * kBatch;
  const double oursRate = encodings / std::chrono::duration<double>(ours).count();
  state.counters["ours_per_s"] = oursRate;
  if (s->zintSymbology != 0) {
    const double zintRate = encodings / std::chrono::duration<double>(zint).count();
    state.counters["zint_per_s"] = zintRate;
    state.counters["ratio"] = oursRate / zintRate;
  }
}

const bool kRegistered = [] {
  for (const Symbol& s : kSymbols)
    benchmark::RegisterBenchmark((std::string("BM_Encode/") + s.name).c_str(), BM_Encode, &s);
  return true;
}();

}  // namespace
