#include "label_document/barcode/barcode_symbology.h"

#include <iterator>

namespace label_document {

constexpr BarcodeSymbologyRow kBarcodeSymbologyTable[] = {
    {"Custom", 0, 0, 0, 0},
    {"CODE39", 1, 1, 0, 1},
    {"CODABAR", 0, 0, 2, 1},
    {"Interleaved 2of5 (ITF)", 1, 1, 0, 1},
    {"CODE93", 0, 1, 0, 1},
    {"UPC-A", 0, 0, 0, 0},
    {"EAN-13", 0, 0, 0, 0},
    {"UPC-E and UPC-E1", 0, 0, 0, 0},
    {"EAN-8", 0, 0, 0, 0},
    {"Code128A", 0, 0, 0, 1},
    {"Code128B", 0, 0, 0, 1},
    {"Code128C", 0, 0, 0, 1},
    {"Code11", 2, 1, 0, 1},
    {"Standard 2 of 5", 1, 1, 0, 1},
    {"GTIN-14 (ITF-14)", 0, 0, 0, 1},
    {"GTIN-14 + 5 (ITF)", 0, 0, 0, 1},
    {"UCC/EAN 128 (Code128A)", 0, 0, 0, 1},
    {"UCC/EAN 128 (Code128B)", 0, 0, 0, 1},
    {"UCC/EAN 128 (Code128C)", 0, 0, 0, 1},
};
static_assert(std::size(kBarcodeSymbologyTable) == kBarcodeSymbologyCount);

const BarcodeSymbologyRow* FindBarcodeSymbology(int code) {
  if (code < 0 || code >= kBarcodeSymbologyCount) return nullptr;
  return &kBarcodeSymbologyTable[code];
}

}  // namespace label_document
