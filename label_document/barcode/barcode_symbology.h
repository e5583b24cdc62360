#pragma once
// The symbologies by Code value, and the table the barcode property page reads.
#include <cstdint>

namespace label_document {

enum BarcodeSymbology : int {
  kBarcodeCustom = 0,  // no encoder: the value is the module pattern
  kBarcodeCode39 = 1,
  kBarcodeCodabar = 2,
  kBarcodeInterleaved2of5 = 3,
  kBarcodeCode93 = 4,
  kBarcodeUpcA = 5,
  kBarcodeEan13 = 6,
  kBarcodeUpcE = 7,
  kBarcodeEan8 = 8,
  kBarcodeCode128A = 9,
  kBarcodeCode128B = 10,
  kBarcodeCode128C = 11,
  kBarcodeCode11 = 12,
  kBarcodeStandard2of5 = 13,
  kBarcodeItf14 = 14,
  kBarcodeGtin14Plus5 = 15,
  kBarcodeUccEan128A = 16,
  kBarcodeUccEan128B = 17,
  kBarcodeUccEan128C = 18,
};

struct BarcodeSymbologyRow {
  const char* name;                // shown in the page's symbology list
  std::uint8_t maxChecks;          // the check-character list offers 0 to this
  std::uint8_t appendControl;      // non-zero: "Append checksum chars to human readable" shown
  std::uint8_t startStop;          // non-zero: Start and Stop character fields enabled
  std::uint8_t alternateControl;   // non-zero: "Show alternate value ..." shown
};

constexpr int kBarcodeSymbologyCount = 19;
// Indexed by the Code value.
extern const BarcodeSymbologyRow kBarcodeSymbologyTable[kBarcodeSymbologyCount];

// The row of a Code value; null outside 0 to 18.
const BarcodeSymbologyRow* FindBarcodeSymbology(int code);

}  // namespace label_document
