// Encodings per second of each symbology on typical values.
#include <benchmark/benchmark.h>

#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/barcode_symbology.h"
#include "label_document/base/ansi_string.h"

using namespace label_document;

namespace {

void BM_EncodeBarcode(benchmark::State& state, int code, const char* value, unsigned flags) {
  for (auto _ : state) {
    // The text is built afresh for each encoding, so its construction counts in the measured time.
    AnsiString text(value);
    BarcodePattern pattern = EncodeBarcode(code, value, text, flags, 'A', 'B');
    benchmark::DoNotOptimize(pattern);
    // An empty pattern ends the run with an error, so a refused value can't pass for a fast
    // encoding.
    if (!pattern) {
      state.SkipWithError("value refused");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// The plain number beside the flag is the count of check characters: 1 here, 2 in the Code11 case.
constexpr unsigned kOneCheckShown = 1 | kBarcodeAppendChecksum;

BENCHMARK_CAPTURE(BM_EncodeBarcode, Code39, kBarcodeCode39, "ORDER-4711", kOneCheckShown);
BENCHMARK_CAPTURE(BM_EncodeBarcode, Codabar, kBarcodeCodabar, "40156-2024", 0);
// Nine digits and one check digit make ten; this symbology codes digits in pairs and needs an even
// count.
BENCHMARK_CAPTURE(BM_EncodeBarcode, Interleaved2of5, kBarcodeInterleaved2of5, "123456789",
                  kOneCheckShown);
BENCHMARK_CAPTURE(BM_EncodeBarcode, Code93, kBarcodeCode93, "Order 4711", kBarcodeAppendChecksum);
BENCHMARK_CAPTURE(BM_EncodeBarcode, UpcA, kBarcodeUpcA, "03600029145", 0);
// Twelve digits, with the check digit left to the encoder: 20 + 3 x 23 = 89, so 1 brings the sum
// to 90.
BENCHMARK_CAPTURE(BM_EncodeBarcode, Ean13, kBarcodeEan13, "400638133393", 0);
// An eleven-digit UPC-A number, which the UPC-E rules shorten to 425261.
BENCHMARK_CAPTURE(BM_EncodeBarcode, UpcE, kBarcodeUpcE, "04210000526", 0);
BENCHMARK_CAPTURE(BM_EncodeBarcode, Ean8, kBarcodeEan8, "9638507", 0);
BENCHMARK_CAPTURE(BM_EncodeBarcode, Code128A, kBarcodeCode128A, "ORDER 4711", 0);
BENCHMARK_CAPTURE(BM_EncodeBarcode, Code128B, kBarcodeCode128B, "Order 4711", 0);
// Code set C packs two digits into one symbol character, so ten digits take five.
BENCHMARK_CAPTURE(BM_EncodeBarcode, Code128C, kBarcodeCode128C, "0123456789", 0);
BENCHMARK_CAPTURE(BM_EncodeBarcode, Code11, kBarcodeCode11, "123-4567", 2 | kBarcodeAppendChecksum);
BENCHMARK_CAPTURE(BM_EncodeBarcode, Standard2of5, kBarcodeStandard2of5, "12345678",
                  kOneCheckShown);
BENCHMARK_CAPTURE(BM_EncodeBarcode, Itf14, kBarcodeItf14, "1234567890123", 0);
// Thirteen GTIN digits without their check digit, then the five digits 12345.
BENCHMARK_CAPTURE(BM_EncodeBarcode, Gtin14Plus5, kBarcodeGtin14Plus5, "123456789012312345", 0);
BENCHMARK_CAPTURE(BM_EncodeBarcode, UccEan128A, kBarcodeUccEan128A, "ORDER 4711", 0);
BENCHMARK_CAPTURE(BM_EncodeBarcode, UccEan128B, kBarcodeUccEan128B, "Order 4711", 0);
BENCHMARK_CAPTURE(BM_EncodeBarcode, UccEan128C, kBarcodeUccEan128C, "0112345678901231", 0);

}  // namespace
