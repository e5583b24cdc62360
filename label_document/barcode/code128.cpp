// Code 128 (ISO/IEC 15417): eleven modules a symbol (three bars, three spaces), start code of
// set A, B or C, modulo-103 check symbol, stop. UCC/EAN-128 puts FNC1 after the start code.
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/pattern_builder.h"
#include "label_document/barcode/table_builders.h"

namespace label_document {

namespace {
// A row from the set A byte, the set B byte and the published element widths.
constexpr Code128Row C(int setA, int setB, const char* widths) {
  Code128Row row{static_cast<unsigned char>(setA), static_cast<unsigned char>(setB), {}};
  barcode_tables::ExpandWidths(widths, 'b', 's', row.pattern, sizeof row.pattern);
  return row;
}
}  // namespace

// Values 0-95 hold their characters; 96 FNC3, 97 FNC2, 98 SHIFT, 99 CODE C, 100 CODE B (set A)
// or FNC4 (set B), 101 FNC4 (set A) or CODE A (set B), 102 FNC1, 103-105 START A/B/C, 106 STOP.
constexpr Code128Row kCode128Table[] = {
    C(' ', ' ', "212222"), C('!', '!', "222122"), C('"', '"', "222221"),
    C('#', '#', "121223"), C('$', '$', "121322"), C('%', '%', "131222"),
    C('&', '&', "122213"), C('\'', '\'', "122312"), C('(', '(', "132212"),
    C(')', ')', "221213"), C('*', '*', "221312"), C('+', '+', "231212"),
    C(',', ',', "112232"), C('-', '-', "122132"), C('.', '.', "122231"),
    C('/', '/', "113222"), C('0', '0', "123122"), C('1', '1', "123221"),
    C('2', '2', "223211"), C('3', '3', "221132"), C('4', '4', "221231"),
    C('5', '5', "213212"), C('6', '6', "223112"), C('7', '7', "312131"),
    C('8', '8', "311222"), C('9', '9', "321122"), C(':', ':', "321221"),
    C(';', ';', "312212"), C('<', '<', "322112"), C('=', '=', "322211"),
    C('>', '>', "212123"), C('?', '?', "212321"), C('@', '@', "232121"),
    C('A', 'A', "111323"), C('B', 'B', "131123"), C('C', 'C', "131321"),
    C('D', 'D', "112313"), C('E', 'E', "132113"), C('F', 'F', "132311"),
    C('G', 'G', "211313"), C('H', 'H', "231113"), C('I', 'I', "231311"),
    C('J', 'J', "112133"), C('K', 'K', "112331"), C('L', 'L', "132131"),
    C('M', 'M', "113123"), C('N', 'N', "113321"), C('O', 'O', "133121"),
    C('P', 'P', "313121"), C('Q', 'Q', "211331"), C('R', 'R', "231131"),
    C('S', 'S', "213113"), C('T', 'T', "213311"), C('U', 'U', "213131"),
    C('V', 'V', "311123"), C('W', 'W', "311321"), C('X', 'X', "331121"),
    C('Y', 'Y', "312113"), C('Z', 'Z', "312311"), C('[', '[', "332111"),
    C('\\', '\\', "314111"), C(']', ']', "221411"), C('^', '^', "431111"),
    C('_', '_', "111224"), C(0x00, '`', "111422"), C(0x01, 'a', "121124"),
    C(0x02, 'b', "121421"), C(0x03, 'c', "141122"), C(0x04, 'd', "141221"),
    C(0x05, 'e', "112214"), C(0x06, 'f', "112412"), C(0x07, 'g', "122114"),
    C(0x08, 'h', "122411"), C(0x09, 'i', "142112"), C(0x0A, 'j', "142211"),
    C(0x0B, 'k', "241211"), C(0x0C, 'l', "221114"), C(0x0D, 'm', "413111"),
    C(0x0E, 'n', "241112"), C(0x0F, 'o', "134111"), C(0x10, 'p', "111242"),
    C(0x11, 'q', "121142"), C(0x12, 'r', "121241"), C(0x13, 's', "114212"),
    C(0x14, 't', "124112"), C(0x15, 'u', "124211"), C(0x16, 'v', "411212"),
    C(0x17, 'w', "421112"), C(0x18, 'x', "421211"), C(0x19, 'y', "212141"),
    C(0x1A, 'z', "214121"), C(0x1B, '{', "412121"), C(0x1C, '|', "111143"),
    C(0x1D, '}', "111341"), C(0x1E, '~', "131141"), C(0x1F, 0x7F, "114113"),
    C(0x83, 0x83, "114311"), C(0x82, 0x82, "411113"), C(0x80, 0x80, "411311"),
    C(0x92, 0x92, "113141"), C(0x91, 0x84, "114131"), C(0x84, 0x90, "311141"),
    C(0x81, 0x81, "411131"), C(0xA0, 0xA0, "211412"), C(0xA1, 0xA1, "211214"),
    C(0xA2, 0xA2, "211232"), C(0xC0, 0xC0, "2331112"),
};

namespace {

constexpr bool Code128TableIsSound() {
  for (std::size_t v = 0; v < std::size(kCode128Table); ++v) {
    const Code128Row& row = kCode128Table[v];
    const bool stop = v == kCode128Stop;
    if (barcode_tables::Length(row.pattern) != (stop ? 13u : 11u)) return false;
    if (barcode_tables::RunCount(row.pattern) != (stop ? 7 : 6)) return false;
    int barModules = 0;
    for (const char* m = row.pattern; *m != '\0'; ++m) barModules += *m == 'b';
    if (barModules % 2 != 0) return false;  // bars take an even number of modules
    // Sets A and B: the printable characters from the space, set A's controls from value 64.
    if (v < 96) {
      if (row.setB != 0x20 + v) return false;
      if (row.setA != (v < 64 ? 0x20 + v : v - 64)) return false;
    }
    for (std::size_t w = 0; w < v; ++w)
      if (barcode_tables::Equal(kCode128Table[w].pattern, row.pattern)) return false;
  }
  return true;
}

}  // namespace

static_assert(std::size(kCode128Table) == kCode128Rows);
static_assert(Code128TableIsSound(), "Code 128 symbols: 11 modules, stop 13, all distinct");

namespace {

constexpr std::size_t kCode128Symbols = 11;  // a symbol other than STOP
constexpr std::size_t kCode128StopSymbols = 13;

// Value by byte in set A and set B: the first row holding the byte; -1 for none.
using Code128ValueIndex = std::array<std::int8_t, 256>;

constexpr Code128ValueIndex Code128Values(int set) {
  Code128ValueIndex index{};
  for (auto& v : index) v = -1;
  for (std::size_t v = kCode128Rows; v-- > 0;) {
    const Code128Row& row = kCode128Table[v];
    index[set == 0 ? row.setA : row.setB] = static_cast<std::int8_t>(v);
  }
  return index;
}

constexpr Code128ValueIndex kCode128ValuesA = Code128Values(0);
constexpr Code128ValueIndex kCode128ValuesB = Code128Values(1);
static_assert(sizeof kCode128ValuesA == 256 && sizeof kCode128ValuesB == 256);
static_assert(kCode128ValuesA['A'] == 33 && kCode128ValuesB['a'] == 65);
static_assert(kCode128ValuesA['a'] < 0 && kCode128ValuesB[0xC0] == kCode128Stop);

}  // namespace

int FindCode128Value(unsigned char byte, int set) {
  if (set == 0) return kCode128ValuesA[byte];
  if (set == 1) return kCode128ValuesB[byte];
  return -1;
}

int FindCode128PairValue(const char* text) {
  if (text == nullptr || text[0] == '\0' || text[1] == '\0') return -1;
  if (!IsDigitChar(text[0]) || !IsDigitChar(text[1])) return -1;
  return (text[0] - '0') * 10 + (text[1] - '0');
}

namespace {

// Start code, FNC1 when asked, the data symbols, the check symbol and STOP. The weights count
// from 1 after the start code.
class Code128Writer {
 public:
  // dataModules: the symbols of the data, each STOP among them taking its 13 modules.
  Code128Writer(int start, bool fnc1, std::size_t dataModules)
      : out_((1 + (fnc1 ? 1 : 0) + 1) * kCode128Symbols + dataModules + kCode128StopSymbols),
        sum_(static_cast<std::size_t>(start)) {
    Put(start);
    if (fnc1) AddData(kCode128Fnc1);
  }
  void AddData(int value) {
    sum_ += static_cast<std::size_t>(value) * weight_;
    weight_ = weight_ == 102 ? 0 : weight_ + 1;  // weights matter modulo 103
    Put(value);
  }
  BarcodePattern Finish() {
    Put(static_cast<int>(sum_ % 103));
    out_.Add(kCode128Table[kCode128Stop].pattern, kCode128StopSymbols);
    return out_.Finish();
  }

 private:
  void Put(int value) {
    out_.Add(kCode128Table[value].pattern,
             value == kCode128Stop ? kCode128StopSymbols : kCode128Symbols);
  }

  PatternBuilder out_;
  std::size_t sum_;
  std::size_t weight_ = 1;
};

BarcodePattern EncodeSetAB(const char* value, int set, bool fnc1) {
  if (value == nullptr) return nullptr;
  const Code128ValueIndex& values = set == 0 ? kCode128ValuesA : kCode128ValuesB;
  // The data's length in modules; a byte the set lacks is refused.
  std::size_t length = 0;
  std::size_t modules = 0;
  for (; value[length] != '\0'; ++length) {
    const int v = values[static_cast<unsigned char>(value[length])];
    if (v < 0) return nullptr;
    modules += v == kCode128Stop ? kCode128StopSymbols : kCode128Symbols;
  }
  Code128Writer writer(set == 0 ? kCode128StartA : kCode128StartB, fnc1, modules);
  for (std::size_t i = 0; i < length; ++i)
    writer.AddData(values[static_cast<unsigned char>(value[i])]);
  return writer.Finish();
}

BarcodePattern EncodeSetC(const char* value, bool fnc1) {
  if (value == nullptr) return nullptr;
  const std::size_t length = std::strlen(value);
  if (length % 2 != 0) return nullptr;
  Code128Writer writer(kCode128StartC, fnc1, length / 2 * kCode128Symbols);
  for (std::size_t i = 0; i < length; i += 2) {
    const int v = FindCode128PairValue(value + i);
    if (v < 0) return nullptr;
    writer.AddData(v);
  }
  return writer.Finish();
}

}  // namespace

BarcodePattern EncodeCode128A(const char* value) { return EncodeSetAB(value, 0, false); }
BarcodePattern EncodeCode128B(const char* value) { return EncodeSetAB(value, 1, false); }
BarcodePattern EncodeCode128C(const char* value) { return EncodeSetC(value, false); }
BarcodePattern EncodeUccEan128A(const char* value) { return EncodeSetAB(value, 0, true); }
BarcodePattern EncodeUccEan128B(const char* value) { return EncodeSetAB(value, 1, true); }
BarcodePattern EncodeUccEan128C(const char* value) { return EncodeSetC(value, true); }

}  // namespace label_document
