// Code 11: "0"-"9" and "-", five elements a character (a narrow element one module, a wide one
// two), a narrow space between characters, optional check characters C and K.
#include <iterator>
#include <new>
#include <vector>

#include "label_document/base/ansi_string.h"
#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/pattern_builder.h"
#include "label_document/barcode/table_builders.h"

namespace {
// A row from the published wide ("1") and narrow ("0") flags of its elements.
constexpr CharPatternRow R(char c, const char* wideFlags) {
  char widths[8] = {};
  for (std::size_t i = 0; wideFlags[i] != '\0'; ++i) widths[i] = wideFlags[i] == '1' ? '2' : '1';
  return barcode_tables::WidthRow(c, widths, '1', '0');
}
}  // namespace

constexpr CharPatternRow kCode11Table[] = {
    R('0', "00001"), R('1', "10001"), R('2', "01001"), R('3', "11000"),
    R('4', "00101"), R('5', "10100"), R('6', "01100"), R('7', "00011"),
    R('8', "10010"), R('9', "10000"), R('-', "00100"),
};
constexpr char kCode11StartStop[] = "1011001";

namespace {
// Digits "0" and "9" and "-" have one wide element, the others two.
constexpr bool Code11TableIsSound() {
  for (std::size_t i = 0; i < std::size(kCode11Table); ++i) {
    const char* p = kCode11Table[i].pattern;
    const std::size_t wide = (i == 0 || i == 9 || i == 10) ? 1 : 2;
    if (barcode_tables::Length(p) != 5 + wide || barcode_tables::RunCount(p) != 5) return false;
  }
  return barcode_tables::AllDistinct(kCode11Table);
}
}  // namespace

static_assert(std::size(kCode11Table) == kCode11Rows);
static_assert(Code11TableIsSound(), "Code 11 characters: five elements");

namespace {
// Weighted sum modulo 11 of the values from the right, the weights running 1..cycle.
int Code11Check(const std::vector<unsigned char>& values, int cycle) {
  int sum = 0;
  int weight = 1;
  for (std::size_t i = values.size(); i-- > 0;) {
    sum = (sum + values[i] * weight) % 11;
    weight = weight == cycle ? 1 : weight + 1;
  }
  return sum;
}
}  // namespace

BarcodePattern EncodeCode11(const char* value, AnsiString& text, unsigned flags) {
  if (value == nullptr) return nullptr;
  const unsigned checks = flags & kBarcodeCheckCountMask;
  std::vector<unsigned char> values;
  try {
    for (const char* p = value; *p != '\0'; ++p) {
      const int v = FindCharIndex(*p, kCode11Table);
      if (v < 0) return nullptr;
      values.push_back(static_cast<unsigned char>(v));
    }
    if (checks >= 1) values.push_back(static_cast<unsigned char>(Code11Check(values, 10)));
    if (checks >= 2) values.push_back(static_cast<unsigned char>(Code11Check(values, 9)));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  PatternBuilder out;
  out.Add(kCode11StartStop);
  out.Add('0');
  for (unsigned char v : values) {
    out.Add(kCode11Table[v].pattern);
    out.Add('0');
  }
  out.Add(kCode11StartStop);
  BarcodePattern pattern = out.Finish();
  if (pattern && (flags & kBarcodeAppendChecksum) != 0) {
    const std::size_t added = checks >= 2 ? 2 : checks;
    for (std::size_t i = values.size() - added; i < values.size(); ++i)
      text.AppendChar(kCode11Table[values[i]].character);
  }
  return pattern;
}
