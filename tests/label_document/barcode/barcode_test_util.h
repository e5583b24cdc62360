#pragma once
// Helpers for the encoder tests.
#include <string>

#include "label_document/barcode/barcode_pattern.h"

// The pattern as a string; "<null>" for a refused value.
inline std::string PatternText(const label_document::BarcodePattern& p) {
  return p ? std::string(p.get()) : "<null>";
}

// Run lengths of a one-module pattern ("b"/"s", "1"/"0"/"L"): the element widths in modules,
// bars and spaces alternating from the first symbol, as digits ("211214" for START B).
inline std::string RunWidths(const char* pattern) {
  std::string out;
  if (pattern == nullptr) return "<null>";
  int run = 0;
  label_document::BarcodeSymbolKind last = label_document::BarcodeSymbolKind::kSkip;
  for (const char* p = pattern; *p != '\0'; ++p) {
    const label_document::BarcodeSymbolKind kind = label_document::ClassifyBarcodeSymbol(*p).kind;
    if (kind == label_document::BarcodeSymbolKind::kSkip) continue;
    if (kind != last && run > 0) {
      out += run < 10 ? static_cast<char>('0' + run) : '?';
      run = 0;
    }
    last = kind;
    ++run;
  }
  if (run > 0) out += run < 10 ? static_cast<char>('0' + run) : '?';
  return out;
}

inline std::string RunWidths(const label_document::BarcodePattern& p) {
  return p ? RunWidths(p.get()) : "<null>";
}
