// EAN/UPC (ISO/IEC 15420): UPC-A, EAN-13, UPC-E and EAN-8. Seven modules a digit from the number
// sets A, B and C; guard bars are long. The check digit is always computed.
#include <cstring>
#include <iterator>

#include "label_document/base/ansi_string.h"
#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/barcode_text.h"
#include "label_document/barcode/pattern_builder.h"
#include "label_document/barcode/table_builders.h"

namespace label_document {

constexpr EanDigitRow kEanDigitTable[] = {
    {"0001101", "0100111", "1110010"}, {"0011001", "0110011", "1100110"},
    {"0010011", "0011011", "1101100"}, {"0111101", "0100001", "1000010"},
    {"0100011", "0011101", "1011100"}, {"0110001", "0111001", "1001110"},
    {"0101111", "0000101", "1010000"}, {"0111011", "0010001", "1000100"},
    {"0110111", "0001001", "1001000"}, {"0001011", "0010111", "1110100"},
};

constexpr const char* kEan13ParityTable[] = {
    "AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
    "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA",
};

constexpr const char* kUpcEParityTable[2][10] = {
    {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA", "BAABBA", "BAAABB", "BABABA", "BABAAB",
     "BAABAB"},
    {"AAABBB", "AABABB", "AABBAB", "AABBBA", "ABAABB", "ABBAAB", "ABBBAA", "ABABAB", "ABABBA",
     "ABBABA"},
};

namespace {

// Set C is set A inverted, set B is set C reversed; set A has odd parity, three or five bars.
constexpr bool EanTablesAreSound() {
  for (const EanDigitRow& row : kEanDigitTable) {
    int ones = 0;
    for (std::size_t i = 0; i < 7; ++i) {
      if (row.setA[i] != '0' && row.setA[i] != '1') return false;
      if (row.setC[i] != (row.setA[i] == '1' ? '0' : '1')) return false;
      if (row.setB[i] != row.setC[6 - i]) return false;
      if (row.setA[i] == '1') ++ones;
    }
    if (row.setA[7] != '\0' || row.setB[7] != '\0' || row.setC[7] != '\0') return false;
    if (ones % 2 != 1 || row.setA[0] != '0' || barcode_tables::RunCount(row.setA) != 4)
      return false;
  }
  for (std::size_t d = 0; d < 10; ++d) {
    const char* ean = kEan13ParityTable[d];
    if (barcode_tables::Length(ean) != 6 || ean[0] != 'A') return false;
    int even = 0;
    for (std::size_t i = 0; i < 6; ++i) {
      if (kUpcEParityTable[0][d][i] != (kUpcEParityTable[1][d][i] == 'A' ? 'B' : 'A'))
        return false;
      if (kUpcEParityTable[0][d][i] == 'B') ++even;
    }
    if (even != 3) return false;
  }
  return true;
}

}  // namespace

static_assert(std::size(kEanDigitTable) == 10 && std::size(kEan13ParityTable) == 10);
static_assert(EanTablesAreSound(), "EAN/UPC number sets and parity tables");

namespace {

constexpr char kGuard[] = "L0L";
constexpr char kCentre[] = "0L0L0";
constexpr char kUpcEEnd[] = "0L0L0L";
constexpr std::size_t kGuardLength = std::size(kGuard) - 1;
constexpr std::size_t kCentreLength = std::size(kCentre) - 1;
constexpr std::size_t kUpcEEndLength = std::size(kUpcEEnd) - 1;
constexpr std::size_t kDigitSymbols = 7;

// Symbols of a symbol with the given digits on the left and on the right of the centre guard.
constexpr std::size_t EanLength(std::size_t left, std::size_t right) {
  return kGuardLength + (left + right) * kDigitSymbols + kCentreLength + kGuardLength;
}
static_assert(EanLength(6, 6) == 95 && EanLength(4, 4) == 67);

bool AllDigits(const char* text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (!IsDigitChar(text[i])) return false;
  return true;
}

// GS1 modulo-10 check digit of n digits: the rightmost weighs 3, then 1 and 3 alternating.
char Gs1CheckDigit(const char* digits, std::size_t n) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < n; ++i)
    sum += static_cast<unsigned>(digits[i] - '0') * ((n - i) % 2 == 1 ? 3 : 1);
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

// One digit in number set 'A', 'B' or 'C'.
void AddDigit(PatternBuilder& out, char digit, char set) {
  const EanDigitRow& row = kEanDigitTable[digit - '0'];
  out.Add(set == 'A' ? row.setA : set == 'B' ? row.setB : row.setC, kDigitSymbols);
}

// One digit of set A or C with long bars in place of its bars.
void AddLongDigit(PatternBuilder& out, char digit, char set) {
  const EanDigitRow& row = kEanDigitTable[digit - '0'];
  const char* modules = set == 'A' ? row.setA : row.setC;
  char symbols[kDigitSymbols];
  for (std::size_t i = 0; i < kDigitSymbols; ++i) symbols[i] = modules[i] == '1' ? 'L' : '0';
  out.Add(symbols, kDigitSymbols);
}

// Length n or n + 1 with n digits; the check digit, or 0 when the value is refused (a given
// check digit must match).
char CheckedValue(const char* value, std::size_t n) {
  if (!AllDigits(value, n)) return '\0';
  // The first n bytes are digits, so value[n] and, when not the NUL, value[n + 1] exist.
  if (value[n] != '\0' && value[n + 1] != '\0') return '\0';
  const char check = Gs1CheckDigit(value, n);
  if (value[n] != '\0' && value[n] != check) return '\0';
  return check;
}

}  // namespace

BarcodePattern EncodeUpcA(const char* value, AnsiString& text) {
  if (value == nullptr) return nullptr;
  const char check = CheckedValue(value, 11);
  if (check == '\0') return nullptr;
  PatternBuilder out(EanLength(6, 6));
  out.Add(kGuard, kGuardLength);
  AddLongDigit(out, value[0], 'A');
  for (std::size_t i = 1; i < 6; ++i) AddDigit(out, value[i], 'A');
  out.Add(kCentre, kCentreLength);
  for (std::size_t i = 6; i < 11; ++i) AddDigit(out, value[i], 'C');
  AddLongDigit(out, check, 'C');
  out.Add(kGuard, kGuardLength);
  BarcodePattern pattern = out.Finish();
  if (pattern && value[11] == '\0') text.AppendChar(check);
  return pattern;
}

BarcodePattern EncodeEan13(const char* value, AnsiString& text) {
  if (value == nullptr) return nullptr;
  const char check = CheckedValue(value, 12);
  if (check == '\0') return nullptr;
  const char* parity = kEan13ParityTable[value[0] - '0'];
  PatternBuilder out(EanLength(6, 6));
  out.Add(kGuard, kGuardLength);
  for (std::size_t i = 1; i < 7; ++i) AddDigit(out, value[i], parity[i - 1]);
  out.Add(kCentre, kCentreLength);
  for (std::size_t i = 7; i < 12; ++i) AddDigit(out, value[i], 'C');
  AddDigit(out, check, 'C');
  out.Add(kGuard, kGuardLength);
  BarcodePattern pattern = out.Finish();
  if (pattern && value[12] == '\0') text.AppendChar(check);
  return pattern;
}

BarcodePattern EncodeEan8(const char* value, AnsiString& text) {
  if (value == nullptr) return nullptr;
  const char check = CheckedValue(value, 7);
  if (check == '\0') return nullptr;
  PatternBuilder out(EanLength(4, 4));
  out.Add(kGuard, kGuardLength);
  for (std::size_t i = 0; i < 4; ++i) AddDigit(out, value[i], 'A');
  out.Add(kCentre, kCentreLength);
  for (std::size_t i = 4; i < 7; ++i) AddDigit(out, value[i], 'C');
  AddDigit(out, check, 'C');
  out.Add(kGuard, kGuardLength);
  BarcodePattern pattern = out.Finish();
  if (pattern && value[7] == '\0') text.AppendChar(check);
  return pattern;
}

namespace {

// The UPC-A number (11 digits, no check) that a UPC-E number system and six digits stand for.
void ExpandUpcE(char numberSystem, const char* six, char* upcA) {
  char m[5];
  char p[5] = {'0', '0', '0', '0', '0'};
  switch (six[5]) {
    case '0':
    case '1':
    case '2':
      m[0] = six[0], m[1] = six[1], m[2] = six[5], m[3] = '0', m[4] = '0';
      p[2] = six[2], p[3] = six[3], p[4] = six[4];
      break;
    case '3':
      m[0] = six[0], m[1] = six[1], m[2] = six[2], m[3] = '0', m[4] = '0';
      p[3] = six[3], p[4] = six[4];
      break;
    case '4':
      m[0] = six[0], m[1] = six[1], m[2] = six[2], m[3] = six[3], m[4] = '0';
      p[4] = six[4];
      break;
    default:
      std::memcpy(m, six, 5);
      p[4] = six[5];
      break;
  }
  upcA[0] = numberSystem;
  std::memcpy(upcA + 1, m, 5);
  std::memcpy(upcA + 6, p, 5);
}

bool AllZero(const char* text, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (text[i] != '0') return false;
  return true;
}

// Zero suppression of a UPC-A number (11 digits, no check) into six digits; false when no rule
// applies.
bool CompressUpcA(const char* upcA, char* six) {
  const char* m = upcA + 1;  // M1..M5
  const char* p = upcA + 6;  // P1..P5
  if (m[3] == '0' && m[4] == '0' && AllZero(p, 2) && m[2] >= '0' && m[2] <= '2') {
    const char out[6] = {m[0], m[1], p[2], p[3], p[4], m[2]};
    std::memcpy(six, out, 6);
  } else if (m[3] == '0' && m[4] == '0' && AllZero(p, 3) && m[2] >= '3' && m[2] <= '9') {
    const char out[6] = {m[0], m[1], m[2], p[3], p[4], '3'};
    std::memcpy(six, out, 6);
  } else if (m[4] == '0' && AllZero(p, 4)) {
    const char out[6] = {m[0], m[1], m[2], m[3], p[4], '4'};
    std::memcpy(six, out, 6);
  } else if (AllZero(p, 4) && p[4] >= '5' && p[4] <= '9') {
    const char out[6] = {m[0], m[1], m[2], m[3], m[4], p[4]};
    std::memcpy(six, out, 6);
  } else {
    return false;
  }
  return true;
}

}  // namespace

BarcodePattern EncodeUpcE(const char* value, AnsiString& text) {
  if (value == nullptr) return nullptr;
  const std::size_t length = std::strlen(value);
  if ((length != 8 && length != 11 && length != 12) || (value[0] != '0' && value[0] != '1'))
    return nullptr;
  char upcE[9] = {};
  upcE[0] = value[0];
  if (length == 8) {
    // The number itself; its check digit must be that of the UPC-A number it stands for.
    if (!AllDigits(value, 8)) return nullptr;
    char upcA[11];
    ExpandUpcE(value[0], value + 1, upcA);
    if (Gs1CheckDigit(upcA, 11) != value[7]) return nullptr;
    std::memcpy(upcE, value, 8);
  } else {
    const char check = CheckedValue(value, 11);
    if (check == '\0' || !CompressUpcA(value, upcE + 1)) return nullptr;
    upcE[7] = check;
  }
  const char* parity = kUpcEParityTable[upcE[0] - '0'][upcE[7] - '0'];
  PatternBuilder out(kGuardLength + 6 * kDigitSymbols + kUpcEEndLength);
  out.Add(kGuard, kGuardLength);
  for (std::size_t i = 0; i < 6; ++i) AddDigit(out, upcE[i + 1], parity[i]);
  out.Add(kUpcEEnd, kUpcEEndLength);
  BarcodePattern pattern = out.Finish();
  if (pattern) SetBarcodeText(text, upcE, 8);
  return pattern;
}

}  // namespace label_document
