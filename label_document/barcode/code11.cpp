// Code 11: "0"-"9" and "-", five elements a character (a narrow element one module, a wide one
// two), a narrow space between characters, optional check characters C and K.
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "label_document/base/ansi_string.h"
#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/pattern_builder.h"
#include "label_document/barcode/table_builders.h"

namespace label_document {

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

constexpr barcode_tables::ByteIndex kCode11Index = barcode_tables::IndexByByte(kCode11Table);
constexpr std::size_t kCode11StartStopLength = std::size(kCode11StartStop) - 1;

// Symbols of each character's pattern, by value.
constexpr std::array<std::uint8_t, kCode11Rows> Code11Lengths() {
  std::array<std::uint8_t, kCode11Rows> lengths{};
  for (std::size_t v = 0; v < lengths.size(); ++v)
    lengths[v] = static_cast<std::uint8_t>(barcode_tables::Length(kCode11Table[v].pattern));
  return lengths;
}
constexpr std::array<std::uint8_t, kCode11Rows> kCode11Lengths = Code11Lengths();
static_assert(sizeof kCode11Lengths == kCode11Rows);

void AddCode11Char(PatternBuilder& out, int v) {
  out.Add(kCode11Table[v].pattern, kCode11Lengths[static_cast<std::size_t>(v)]);
  out.Add('0');
}

}  // namespace

BarcodePattern EncodeCode11(const char* value, AnsiString& text, unsigned flags) {
  if (value == nullptr) return nullptr;
  const unsigned checks = flags & kBarcodeCheckCountMask;
  const std::size_t count = std::strlen(value);
  // Check C weighs the values 1..10 cycling from the right, check K the values and C 1..9; the
  // weights here run from the left, starting where the cycles put the first value.
  std::size_t sumC = 0;
  std::size_t sumK = 0;
  std::size_t weightC = count == 0 ? 1 : (count - 1) % 10 + 1;
  std::size_t weightK = count % 9 + 1;
  std::size_t symbols = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int v = barcode_tables::IndexOf(kCode11Index, value[i]);
    if (v < 0) return nullptr;
    const std::size_t u = static_cast<std::size_t>(v);
    symbols += kCode11Lengths[u] + 1u;
    sumC += u * weightC;
    sumK += u * weightK;
    weightC = weightC == 1 ? 10 : weightC - 1;
    weightK = weightK == 1 ? 9 : weightK - 1;
  }
  const int checkC = static_cast<int>(sumC % 11);
  // C weighs 1 in K.
  const int checkK = static_cast<int>((sumK + static_cast<std::size_t>(checkC)) % 11);
  if (checks >= 1) symbols += kCode11Lengths[static_cast<std::size_t>(checkC)] + 1u;
  if (checks >= 2) symbols += kCode11Lengths[static_cast<std::size_t>(checkK)] + 1u;
  PatternBuilder out(2 * kCode11StartStopLength + 1 + symbols);
  out.Add(kCode11StartStop, kCode11StartStopLength);
  out.Add('0');
  for (std::size_t i = 0; i < count; ++i)
    AddCode11Char(out, barcode_tables::IndexOf(kCode11Index, value[i]));
  if (checks >= 1) AddCode11Char(out, checkC);
  if (checks >= 2) AddCode11Char(out, checkK);
  out.Add(kCode11StartStop, kCode11StartStopLength);
  BarcodePattern pattern = out.Finish();
  if (pattern && (flags & kBarcodeAppendChecksum) != 0) {
    if (checks >= 1) text.AppendChar(kCode11Table[checkC].character);
    if (checks >= 2) text.AppendChar(kCode11Table[checkK].character);
  }
  return pattern;
}

}  // namespace label_document
