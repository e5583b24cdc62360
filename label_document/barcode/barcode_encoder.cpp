#include "label_document/barcode/barcode_encoder.h"

#include "label_document/barcode/barcode_symbology.h"

namespace label_document {

BarcodePattern EncodeBarcode(int code, const char* value, AnsiString& text, unsigned flags,
                             char startChar, char stopChar) {
  if (value == nullptr) return nullptr;
  switch (code) {
    case kBarcodeCode39: return EncodeCode39(value, text, flags);
    case kBarcodeCodabar: return EncodeCodabar(value, startChar, stopChar);
    case kBarcodeInterleaved2of5: return EncodeInterleaved2of5(value, text, flags);
    case kBarcodeCode93: return EncodeCode93(value, text, flags);
    case kBarcodeUpcA: return EncodeUpcA(value, text);
    case kBarcodeEan13: return EncodeEan13(value, text);
    case kBarcodeUpcE: return EncodeUpcE(value, text);
    case kBarcodeEan8: return EncodeEan8(value, text);
    case kBarcodeCode128A: return EncodeCode128A(value);
    case kBarcodeCode128B: return EncodeCode128B(value);
    case kBarcodeCode128C: return EncodeCode128C(value);
    case kBarcodeCode11: return EncodeCode11(value, text, flags);
    case kBarcodeStandard2of5: return EncodeStandard2of5(value, text, flags);
    case kBarcodeItf14: return EncodeItf14(value, text);
    case kBarcodeGtin14Plus5: return EncodeGtin14Plus5(value, text);
    case kBarcodeUccEan128A: return EncodeUccEan128A(value);
    case kBarcodeUccEan128B: return EncodeUccEan128B(value);
    case kBarcodeUccEan128C: return EncodeUccEan128C(value);
    default: return nullptr;
  }
}

}  // namespace label_document
