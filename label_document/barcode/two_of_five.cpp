// The 2 of 5 family: Interleaved 2 of 5 (digit pairs, bars of the first interleaved with spaces
// of the second), ITF-14, GTIN-14 + 5, and Standard 2 of 5 (information in the bars only).
#include <array>
#include <cstring>
#include <iterator>

#include "label_document/base/ansi_string.h"
#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/barcode_text.h"
#include "label_document/barcode/pattern_builder.h"
#include "label_document/barcode/table_builders.h"

namespace label_document {

using barcode_tables::Row;

constexpr CharPatternRow k2of5BarTable[] = {
    Row('0', '0', "NNWWN"), Row('1', '1', "WNNNW"), Row('2', '2', "NWNNW"), Row('3', '3', "WWNNN"),
    Row('4', '4', "NNWNW"), Row('5', '5', "WNWNN"), Row('6', '6', "NWWNN"), Row('7', '7', "NNNWW"),
    Row('8', '8', "WNNWN"), Row('9', '9', "NWNWN"),
};

constexpr CharPatternRow k2of5SpaceTable[] = {
    Row('0', '0', "nnwwn"), Row('1', '1', "wnnnw"), Row('2', '2', "nwnnw"), Row('3', '3', "wwnnn"),
    Row('4', '4', "nnwnw"), Row('5', '5', "wnwnn"), Row('6', '6', "nwwnn"), Row('7', '7', "nnnww"),
    Row('8', '8', "wnnwn"), Row('9', '9', "nwnwn"),
};

namespace {

// A 2 of 5 bar pattern in one-module symbols: narrow bar "1", wide bar "111", each bar followed
// by a narrow space.
constexpr CharPatternRow Standard2of5Row(const CharPatternRow& bars) {
  CharPatternRow row{bars.character, bars.alternate, {}};
  std::size_t pos = 0;
  for (std::size_t i = 0; i < 5; ++i) {
    const int width = bars.pattern[i] == 'W' ? 3 : 1;
    for (int k = 0; k < width; ++k) row.pattern[pos++] = '1';
    row.pattern[pos++] = '0';
  }
  return row;
}

constexpr bool TwoOf5TablesAreSound() {
  for (std::size_t i = 0; i < 10; ++i) {
    const char* bars = k2of5BarTable[i].pattern;
    const char* spaces = k2of5SpaceTable[i].pattern;
    if (k2of5BarTable[i].character != '0' + static_cast<int>(i)) return false;
    if (k2of5SpaceTable[i].character != k2of5BarTable[i].character) return false;
    int wide = 0;
    for (std::size_t k = 0; k < 5; ++k) {
      if (bars[k] != 'N' && bars[k] != 'W') return false;
      if (spaces[k] != (bars[k] == 'W' ? 'w' : 'n')) return false;
      if (bars[k] == 'W') ++wide;
    }
    if (bars[5] != '\0' || spaces[5] != '\0' || wide != 2) return false;
  }
  return barcode_tables::AllDistinct(k2of5BarTable);
}

}  // namespace

static_assert(std::size(k2of5BarTable) == 10 && std::size(k2of5SpaceTable) == 10);
static_assert(TwoOf5TablesAreSound(), "2 of 5 digits: five elements, two wide");

constexpr CharPatternRow kStandard2of5Table[] = {
    Standard2of5Row(k2of5BarTable[0]), Standard2of5Row(k2of5BarTable[1]),
    Standard2of5Row(k2of5BarTable[2]), Standard2of5Row(k2of5BarTable[3]),
    Standard2of5Row(k2of5BarTable[4]), Standard2of5Row(k2of5BarTable[5]),
    Standard2of5Row(k2of5BarTable[6]), Standard2of5Row(k2of5BarTable[7]),
    Standard2of5Row(k2of5BarTable[8]), Standard2of5Row(k2of5BarTable[9]),
};
constexpr char kStandard2of5Start[] = "11011010";
constexpr char kStandard2of5Stop[] = "1101011";

static_assert(std::size(kStandard2of5Table) == 10);
static_assert(barcode_tables::Length(kStandard2of5Table[0].pattern) == 14);

namespace {

constexpr char kItfStart[] = "NnNn";
constexpr char kItfStop[] = "WnN";
constexpr std::size_t kItfStartLength = std::size(kItfStart) - 1;
constexpr std::size_t kItfStopLength = std::size(kItfStop) - 1;
// Between the two parts of GTIN-14 + 5: 20 narrow spaces, a bar of five modules, 20 spaces.
constexpr char kGtinSeparator[] = "000000000000000000001111100000000000000000000";
constexpr std::size_t kGtinSeparatorLength = std::size(kGtinSeparator) - 1;
static_assert(kGtinSeparatorLength == 45);
constexpr std::size_t kStandard2of5Symbols = 14;  // a digit
constexpr std::size_t kStandard2of5StartLength = std::size(kStandard2of5Start) - 1;
constexpr std::size_t kStandard2of5StopLength = std::size(kStandard2of5Stop) - 1;

// A digit pair of Interleaved 2 of 5: the bars of the first digit interleaved with the spaces
// of the second, by the pair's value 0-99.
struct InterleavedPair {
  char modules[10];
};

constexpr std::array<InterleavedPair, 100> InterleavedPairs() {
  std::array<InterleavedPair, 100> pairs{};
  for (std::size_t first = 0; first < 10; ++first)
    for (std::size_t second = 0; second < 10; ++second)
      for (std::size_t k = 0; k < 5; ++k) {
        pairs[first * 10 + second].modules[2 * k] = k2of5BarTable[first].pattern[k];
        pairs[first * 10 + second].modules[2 * k + 1] = k2of5SpaceTable[second].pattern[k];
      }
  return pairs;
}

constexpr std::array<InterleavedPair, 100> kInterleavedPairs = InterleavedPairs();
static_assert(sizeof kInterleavedPairs == 1000);

// Value 0-9 of a digit; 10 or more for any other byte.
unsigned DigitValue(char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)) - '0'; }
char DigitChar(unsigned v) { return static_cast<char>('0' + v); }
unsigned Mod10Check(std::size_t sum) { return static_cast<unsigned>((10 - sum % 10) % 10); }

// Symbols of Interleaved 2 of 5 over count digits (count even).
constexpr std::size_t InterleavedLength(std::size_t count) {
  return kItfStartLength + count * 5 + kItfStopLength;
}

// One digit pair; false when either is no digit.
bool AddPair(char first, char second, PatternBuilder& out) {
  const unsigned a = DigitValue(first);
  const unsigned b = DigitValue(second);
  if (a > 9 || b > 9) return false;
  out.Add(kInterleavedPairs[a * 10 + b].modules, 10);
  return true;
}

// Start, the pairs of count digits (count even) and stop; false for a non-digit.
bool AddInterleaved(const char* digits, std::size_t count, PatternBuilder& out) {
  out.Add(kItfStart, kItfStartLength);
  for (std::size_t i = 0; i + 1 < count; i += 2)
    if (!AddPair(digits[i], digits[i + 1], out)) return false;
  out.Add(kItfStop, kItfStopLength);
  return true;
}

// GS1 sum of the first 13 digits: the 1st, 3rd, ..., 13th times 3 plus the others.
std::size_t Gtin13Sum(const char* digits) {
  std::size_t sum = 0;
  for (std::size_t i = 0; i < 13; ++i) sum += DigitValue(digits[i]) * (i % 2 == 0 ? 3 : 1);
  return sum;
}

bool AllDigits(const char* text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!IsDigitChar(text[i])) return false;
  return true;
}

// Length of a text known to hold at least n non-NUL bytes when its NUL is at n or n + 1; any
// other length gives 0.
std::size_t LengthNOrNPlus1(const char* text, std::size_t n) {
  if (text[n] == '\0') return n;
  return text[n + 1] == '\0' ? n + 1 : 0;
}

struct TextInsertion {
  const char* piece;
  std::size_t length;  // of piece
  int pos;
};

// Appends tail (tailLength bytes) to text, then inserts the pieces in turn as
// text = text.Insert(piece, pos) would. A valid text whose positions all lie inside it is
// rewritten with one assignment.
template <std::size_t N>
void SpaceText(AnsiString& text, const char* tail, std::size_t tailLength,
               const TextInsertion (&insertions)[N]) {
  if (const char* current = text.GetText(); current != nullptr) {
    char buf[96];
    std::size_t n = std::strlen(current);
    std::size_t total = n + tailLength;
    for (const TextInsertion& ins : insertions) total += ins.length;
    bool inside = total < sizeof buf;
    if (inside) {
      std::memcpy(buf, current, n);
      std::memcpy(buf + n, tail, tailLength);
      n += tailLength;
      for (const TextInsertion& ins : insertions) {
        const std::size_t pos = static_cast<std::size_t>(ins.pos);
        if (pos > n) {
          inside = false;
          break;
        }
        std::memmove(buf + pos + ins.length, buf + pos, n - pos);
        std::memcpy(buf + pos, ins.piece, ins.length);
        n += ins.length;
      }
    }
    if (inside) {
      SetBarcodeText(text, buf, n);
      return;
    }
  }
  for (std::size_t i = 0; i < tailLength; ++i) text.AppendChar(tail[i]);
  for (const TextInsertion& ins : insertions) text = text.Insert(ins.piece, ins.pos);
}

}  // namespace

BarcodePattern EncodeInterleaved2of5(const char* value, AnsiString& text, unsigned flags) {
  if (value == nullptr) return nullptr;
  const std::size_t length = std::strlen(value);
  const bool check = (flags & kBarcodeCheckCountMask) != 0;
  if ((length % 2 == 0) == check) return nullptr;  // the check digit makes the count even
  char checkChar = '\0';
  if (check) {
    if (!AllDigits(value, length)) return nullptr;
    std::size_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) sum += DigitValue(value[i]) * (i % 2 == 0 ? 3 : 1);
    checkChar = DigitChar(Mod10Check(sum));
  }
  const std::size_t count = check ? length + 1 : length;
  PatternBuilder out(InterleavedLength(count));
  if (check) {
    // The data pairs, then the last digit paired with the check digit.
    out.Add(kItfStart, kItfStartLength);
    for (std::size_t i = 0; i + 1 < length; i += 2) AddPair(value[i], value[i + 1], out);
    AddPair(value[length - 1], checkChar, out);
    out.Add(kItfStop, kItfStopLength);
  } else if (!AddInterleaved(value, length, out)) {
    return nullptr;
  }
  BarcodePattern pattern = out.Finish();
  if (pattern && check && (flags & kBarcodeAppendChecksum) != 0) text.AppendChar(checkChar);
  return pattern;
}

BarcodePattern EncodeStandard2of5(const char* value, AnsiString& text, unsigned flags) {
  if (value == nullptr) return nullptr;
  const std::size_t length = std::strlen(value);
  const bool check = (flags & kBarcodeCheckCountMask) != 0;
  PatternBuilder out(kStandard2of5StartLength + (length + (check ? 1 : 0)) * kStandard2of5Symbols +
                     kStandard2of5StopLength);
  out.Add(kStandard2of5Start, kStandard2of5StartLength);
  std::size_t sum = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned digit = DigitValue(value[i]);
    if (digit > 9) return nullptr;
    out.Add(kStandard2of5Table[digit].pattern, kStandard2of5Symbols);
    // The rightmost digit and every second one leftward weigh 3.
    sum += digit * ((length - i) % 2 == 1 ? 3 : 1);
  }
  const unsigned checkDigit = Mod10Check(sum);
  if (check) out.Add(kStandard2of5Table[checkDigit].pattern, kStandard2of5Symbols);
  out.Add(kStandard2of5Stop, kStandard2of5StopLength);
  BarcodePattern pattern = out.Finish();
  if (pattern && check && (flags & kBarcodeAppendChecksum) != 0)
    text.AppendChar(DigitChar(checkDigit));
  return pattern;
}

BarcodePattern EncodeItf14(const char* value, AnsiString& text) {
  if (value == nullptr || !AllDigits(value, 13)) return nullptr;
  const std::size_t length = LengthNOrNPlus1(value, 13);
  if (length == 0) return nullptr;
  const char checkChar = DigitChar(Mod10Check(Gtin13Sum(value)));
  if (length == 14 && value[13] != checkChar) return nullptr;
  char digits[14];
  std::memcpy(digits, value, 13);
  digits[13] = checkChar;
  PatternBuilder out(InterleavedLength(14));
  AddInterleaved(digits, 14, out);
  BarcodePattern pattern = out.Finish();
  if (!pattern) return nullptr;
  SpaceText(text, &checkChar, length == 13 ? 1 : 0,
            {{" ", 1, 13}, {" ", 1, 8}, {" ", 1, 3}, {" ", 1, 1}});
  return pattern;
}

BarcodePattern EncodeGtin14Plus5(const char* value, AnsiString& text) {
  if (value == nullptr || !AllDigits(value, 18) || value[18] != '\0') return nullptr;
  const std::size_t sum13 = Gtin13Sum(value);
  std::size_t sum18 = sum13;
  for (std::size_t i = 13; i < 18; ++i) sum18 += DigitValue(value[i]) * (i % 2 == 1 ? 3 : 1);
  const char check1 = DigitChar(Mod10Check(sum13));
  const char check2 = DigitChar(Mod10Check(sum18));

  char part1[14];
  std::memcpy(part1, value, 13);
  part1[13] = check1;
  char part2[6];
  std::memcpy(part2, value + 13, 5);
  part2[5] = check2;
  PatternBuilder out(InterleavedLength(14) + kGtinSeparatorLength + InterleavedLength(6));
  AddInterleaved(part1, 14, out);
  out.Add(kGtinSeparator, kGtinSeparatorLength);
  AddInterleaved(part2, 6, out);
  BarcodePattern pattern = out.Finish();
  if (!pattern) return nullptr;

  const char tail[2] = {' ', check2};
  const char check1Text[2] = {check1, '\0'};
  SpaceText(text, tail, 2,
            {{"      ", 6, 13},
             {check1Text, 1, 13},
             {" ", 1, 13},
             {" ", 1, 8},
             {" ", 1, 3},
             {" ", 1, 1}});
  return pattern;
}

}  // namespace label_document
