#include "label_document/barcode/barcode_pattern.h"

namespace label_document {

BarcodeSymbol ClassifyBarcodeSymbol(char symbol) {
  switch (symbol) {
    case '1':
    case 'N':
    case 'b':
      return {BarcodeSymbolKind::kBar, false, false};
    case 'W':
    case 'B':
      return {BarcodeSymbolKind::kBar, true, false};
    case 'L':
    case 'l':
      return {BarcodeSymbolKind::kBar, false, true};
    case '0':
    case 'n':
    case 's':
      return {BarcodeSymbolKind::kSpace, false, false};
    case 'w':
    case 'S':
      return {BarcodeSymbolKind::kSpace, true, false};
    default:
      return {};
  }
}

}  // namespace label_document
