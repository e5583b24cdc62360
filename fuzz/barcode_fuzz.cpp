// Arbitrary code, flags, start/stop characters and value into EncodeBarcode. A returned pattern
// must be made only of module symbols; a refused value must leave the text alone.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/barcode_pattern.h"
#include "label_document/base/ansi_string.h"

using namespace label_document;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 6) return 0;
  const int code = static_cast<std::int8_t>(data[0]) % 24;  // mostly 0-18, some outside
  const unsigned flags = data[1] | (static_cast<unsigned>(data[2]) << 8);
  const char start = static_cast<char>(data[3]);
  const char stop = static_cast<char>(data[4]);
  const bool otherText = (data[5] & 1) != 0;  // a text that differs from the value
  const std::string value(reinterpret_cast<const char*>(data + 6), size - 6);

  AnsiString text(otherText ? value.substr(0, value.size() / 2).c_str() : value.c_str());
  const std::string before = text.GetText() != nullptr ? text.GetText() : "";
  BarcodePattern pattern = EncodeBarcode(code, value.c_str(), text, flags, start, stop);
  if (pattern) {
    for (const char* p = pattern.get(); *p != '\0'; ++p)
      if (ClassifyBarcodeSymbol(*p).kind == BarcodeSymbolKind::kSkip) __builtin_trap();
  } else if (text.GetText() == nullptr || before != text.GetText()) {
    __builtin_trap();
  }
  return 0;
}
