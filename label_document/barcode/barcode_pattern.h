#pragma once
// Module patterns: NUL-terminated 8-bit strings read left to right, one symbol per bar or space.
//   "1" "N" "b"  narrow bar        "W" "B"  wide bar        "L" "l"  narrow long bar
//   "0" "n" "s"  narrow space      "w" "S"  wide space
// Any other symbol is skipped without advancing.
#include <memory>

namespace label_document {

// A pattern as the encoders hand it out; the holder frees it.
using BarcodePattern = std::unique_ptr<char[]>;

enum class BarcodeSymbolKind { kSkip, kBar, kSpace };

struct BarcodeSymbol {
  BarcodeSymbolKind kind = BarcodeSymbolKind::kSkip;
  bool wide = false;     // wide module width instead of narrow
  bool longBar = false;  // long bar height instead of normal
};

// What one pattern symbol draws.
BarcodeSymbol ClassifyBarcodeSymbol(char symbol);

}  // namespace label_document
