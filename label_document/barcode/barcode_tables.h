#pragma once
// Character tables of the symbologies and the look-ups over them. Patterns are written in the
// module-pattern alphabet of barcode_pattern.h.
#include <span>

namespace label_document {

// One character of a symbology: found by the character or its alternate.
struct CharPatternRow {
  char character;
  char alternate;
  char pattern[15];
};

// Pattern of the first row whose character or alternate is c; null when none.
const char* FindCharPattern(char c, std::span<const CharPatternRow> table);
// Index of that row; -1 when none.
int FindCharIndex(char c, std::span<const CharPatternRow> table);
// "0" to "9".
inline bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Code 39: the 43 characters in value order (0-9, A-Z, "-", ".", space, "$", "/", "+", "%"),
// lower-case letters as alternates, then "*".
constexpr int kCode39Rows = 44;
constexpr int kCode39StartStopRow = 43;
extern const CharPatternRow kCode39Table[kCode39Rows];

// Codabar: 0-9, "-", "$", ":", "/", ".", "+", then the start/stop letters A-D (alternates a-d).
constexpr int kCodabarRows = 20;
extern const CharPatternRow kCodabarTable[kCodabarRows];

// 2 of 5 digits: bar elements ("W"/"N") and the same widths as space elements ("w"/"n").
extern const CharPatternRow k2of5BarTable[10];
extern const CharPatternRow k2of5SpaceTable[10];

// Standard 2 of 5 digits in one-module symbols: narrow bar "1", wide bar "111", each bar
// followed by a narrow space.
extern const CharPatternRow kStandard2of5Table[10];
extern const char kStandard2of5Start[];
extern const char kStandard2of5Stop[];

// Code 93: the 47 characters in value order; the shifts ($) (%) (/) (+) are "a" "b" "c" "d".
constexpr int kCode93Rows = 47;
extern const CharPatternRow kCode93Table[kCode93Rows];
extern const char kCode93Start[];
extern const char kCode93Stop[];  // termination bar included
// Full-ASCII form of each byte 0-127 as one or two Code 93 characters.
extern const char* const kCode93FullAscii[128];

// EAN/UPC digit patterns: number sets A (odd parity), B (even parity) and C (right-hand).
struct EanDigitRow {
  char setA[8];
  char setB[8];
  char setC[8];
};
extern const EanDigitRow kEanDigitTable[10];
// Number set ('A' or 'B') of EAN-13 digits 2-7, by the first digit.
extern const char* const kEan13ParityTable[10];
// Number set ('A' or 'B') of the six UPC-E digits, by number system (0, 1) and check digit.
extern const char* const kUpcEParityTable[2][10];

// Code 128: values 0-106 with the set A byte, the set B byte and the module pattern ("b"/"s";
// STOP has 13 modules, termination bar included). Set C pairs are the values 0-99.
struct Code128Row {
  unsigned char setA;
  unsigned char setB;
  char pattern[14];
};
constexpr int kCode128Rows = 107;
constexpr int kCode128CodeC = 99;
constexpr int kCode128Fnc1 = 102;
constexpr int kCode128StartA = 103;
constexpr int kCode128StartB = 104;
constexpr int kCode128StartC = 105;
constexpr int kCode128Stop = 106;
extern const Code128Row kCode128Table[kCode128Rows];
// Value whose set A byte (set 0) or set B byte (set 1) is the byte; -1 when none or another set.
int FindCode128Value(unsigned char byte, int set);
// Value 0-99 of the two leading characters as a set C pair; -1 when either is NUL or no digit.
int FindCode128PairValue(const char* text);

// Code 11: "0"-"9" and "-" (values 0-10) in one-module symbols, and the start/stop pattern.
constexpr int kCode11Rows = 11;
extern const CharPatternRow kCode11Table[kCode11Rows];
extern const char kCode11StartStop[];

}  // namespace label_document
