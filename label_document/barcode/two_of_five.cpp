// The 2 of 5 family: Interleaved 2 of 5 (digit pairs, bars of the first interleaved with spaces
// of the second), ITF-14, GTIN-14 + 5, and Standard 2 of 5 (information in the bars only).
#include <cstring>
#include <iterator>

#include "label_document/base/ansi_string.h"
#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/pattern_builder.h"
#include "label_document/barcode/table_builders.h"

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
// Between the two parts of GTIN-14 + 5: 20 narrow spaces, a bar of five modules, 20 spaces.
constexpr char kGtinSeparator[] = "000000000000000000001111100000000000000000000";
static_assert(std::size(kGtinSeparator) == 46);

char DigitChar(int v) { return static_cast<char>('0' + v); }
int Mod10Check(int sum) { return (10 - sum % 10) % 10; }

// Interleaved pairs of count digits (count even); false for a non-digit.
template <typename DigitAt>
bool AddInterleavedPairs(std::size_t count, DigitAt digitAt, PatternBuilder& out) {
  for (std::size_t i = 0; i + 1 < count; i += 2) {
    const char* bars = FindCharPattern(digitAt(i), k2of5BarTable);
    const char* spaces = FindCharPattern(digitAt(i + 1), k2of5SpaceTable);
    if (bars == nullptr || spaces == nullptr) return false;
    for (std::size_t k = 0; k < 5; ++k) {
      out.Add(bars[k]);
      out.Add(spaces[k]);
    }
  }
  return true;
}

// GS1 sum of the first 13 digits: the 1st, 3rd, ..., 13th times 3 plus the others.
int Gtin13Sum(const char* digits) {
  int sum = 0;
  for (int i = 0; i < 13; ++i) sum += (digits[i] - '0') * (i % 2 == 0 ? 3 : 1);
  return sum;
}

bool AllDigits(const char* text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!IsDigitChar(text[i])) return false;
  return true;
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
    int sum = 0;
    for (std::size_t i = 0; i < length; ++i)
      sum = (sum + (value[i] - '0') * (i % 2 == 0 ? 3 : 1)) % 10;
    checkChar = DigitChar(Mod10Check(sum));
  }
  const std::size_t count = check ? length + 1 : length;
  PatternBuilder out;
  out.Add(kItfStart);
  const auto digitAt = [&](std::size_t i) { return i < length ? value[i] : checkChar; };
  if (!AddInterleavedPairs(count, digitAt, out)) return nullptr;
  out.Add(kItfStop);
  BarcodePattern pattern = out.Finish();
  if (pattern && check && (flags & kBarcodeAppendChecksum) != 0) text.AppendChar(checkChar);
  return pattern;
}

BarcodePattern EncodeStandard2of5(const char* value, AnsiString& text, unsigned flags) {
  if (value == nullptr) return nullptr;
  const std::size_t length = std::strlen(value);
  PatternBuilder out;
  out.Add(kStandard2of5Start);
  int sum = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const char* digit = FindCharPattern(value[i], kStandard2of5Table);
    if (digit == nullptr) return nullptr;
    out.Add(digit);
    // The rightmost digit and every second one leftward weigh 3.
    sum = (sum + (value[i] - '0') * ((length - i) % 2 == 1 ? 3 : 1)) % 10;
  }
  const bool check = (flags & kBarcodeCheckCountMask) != 0;
  const char checkChar = DigitChar(Mod10Check(sum));
  if (check) out.Add(FindCharPattern(checkChar, kStandard2of5Table));
  out.Add(kStandard2of5Stop);
  BarcodePattern pattern = out.Finish();
  if (pattern && check && (flags & kBarcodeAppendChecksum) != 0) text.AppendChar(checkChar);
  return pattern;
}

BarcodePattern EncodeItf14(const char* value, AnsiString& text) {
  if (value == nullptr) return nullptr;
  const std::size_t length = std::strlen(value);
  if ((length != 13 && length != 14) || !AllDigits(value, 13)) return nullptr;
  const char checkChar = DigitChar(Mod10Check(Gtin13Sum(value)));
  if (length == 14 && value[13] != checkChar) return nullptr;
  char digits[15];
  std::memcpy(digits, value, 13);
  digits[13] = checkChar;
  digits[14] = '\0';
  AnsiString unused;
  BarcodePattern pattern = EncodeInterleaved2of5(digits, unused, 0);
  if (!pattern) return nullptr;
  if (length == 13) text.AppendChar(checkChar);
  for (int pos : {13, 8, 3, 1}) text = text.Insert(" ", pos);
  return pattern;
}

BarcodePattern EncodeGtin14Plus5(const char* value, AnsiString& text) {
  if (value == nullptr) return nullptr;
  if (std::strlen(value) != 18 || !AllDigits(value, 18)) return nullptr;
  const int sum13 = Gtin13Sum(value);
  int sum18 = sum13;
  for (int i = 13; i < 18; ++i) sum18 += (value[i] - '0') * (i % 2 == 1 ? 3 : 1);
  const char check1 = DigitChar(Mod10Check(sum13));
  const char check2 = DigitChar(Mod10Check(sum18));

  char part1[15];
  std::memcpy(part1, value, 13);
  part1[13] = check1;
  part1[14] = '\0';
  char part2[7];
  std::memcpy(part2, value + 13, 5);
  part2[5] = check2;
  part2[6] = '\0';
  AnsiString unused;
  BarcodePattern first = EncodeInterleaved2of5(part1, unused, 0);
  BarcodePattern second = EncodeInterleaved2of5(part2, unused, 0);
  if (!first || !second) return nullptr;
  PatternBuilder out;
  out.Add(first.get());
  out.Add(kGtinSeparator);
  out.Add(second.get());
  BarcodePattern pattern = out.Finish();
  if (!pattern) return nullptr;

  const char check1Text[2] = {check1, '\0'};
  text.AppendChar(' ');
  text.AppendChar(check2);
  text = text.Insert("      ", 13);
  text = text.Insert(check1Text, 13);
  for (int pos : {13, 8, 3, 1}) text = text.Insert(" ", pos);
  return pattern;
}
