#pragma once
// Barcode encoders: turn a value into a module pattern (barcode_pattern.h) and adjust the
// human-readable text. Pure functions over 8-bit text; every failure gives null and leaves the
// text alone.
#include "label_document/barcode/barcode_pattern.h"

namespace label_document {

class AnsiString;

// flags: bits 0-7 the number of optional check characters asked for; this bit appends the
// computed optional check characters to the text.
constexpr unsigned kBarcodeCheckCountMask = 0xFF;
constexpr unsigned kBarcodeAppendChecksum = 0x100;

// code is a BarcodeSymbology value 1-18 (anything else gives null). On entry text holds the
// value as shown; startChar and stopChar serve Codabar only.
BarcodePattern EncodeBarcode(int code, const char* value, AnsiString& text, unsigned flags,
                             char startChar, char stopChar);

BarcodePattern EncodeCode39(const char* value, AnsiString& text, unsigned flags);
BarcodePattern EncodeCodabar(const char* value, char startChar, char stopChar);
BarcodePattern EncodeInterleaved2of5(const char* value, AnsiString& text, unsigned flags);
BarcodePattern EncodeCode93(const char* value, AnsiString& text, unsigned flags);
BarcodePattern EncodeUpcA(const char* value, AnsiString& text);
BarcodePattern EncodeEan13(const char* value, AnsiString& text);
BarcodePattern EncodeUpcE(const char* value, AnsiString& text);
BarcodePattern EncodeEan8(const char* value, AnsiString& text);
BarcodePattern EncodeCode128A(const char* value);
BarcodePattern EncodeCode128B(const char* value);
BarcodePattern EncodeCode128C(const char* value);
BarcodePattern EncodeCode11(const char* value, AnsiString& text, unsigned flags);
BarcodePattern EncodeStandard2of5(const char* value, AnsiString& text, unsigned flags);
BarcodePattern EncodeItf14(const char* value, AnsiString& text);
BarcodePattern EncodeGtin14Plus5(const char* value, AnsiString& text);
BarcodePattern EncodeUccEan128A(const char* value);
BarcodePattern EncodeUccEan128B(const char* value);
BarcodePattern EncodeUccEan128C(const char* value);

}  // namespace label_document
