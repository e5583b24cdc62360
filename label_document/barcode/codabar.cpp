// Codabar: seven elements a character in two widths, a narrow gap between characters, a start
// and a stop character chosen by the caller, no check character.
#include <cstring>
#include <iterator>

#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/pattern_builder.h"
#include "label_document/barcode/table_builders.h"

namespace label_document {

using barcode_tables::Row;

constexpr CharPatternRow kCodabarTable[] = {
    Row('0', '0', "NnNnNwW"), Row('1', '1', "NnNnWwN"), Row('2', '2', "NnNwNnW"),
    Row('3', '3', "WwNnNnN"), Row('4', '4', "NnWnNwN"), Row('5', '5', "WnNnNwN"),
    Row('6', '6', "NwNnNnW"), Row('7', '7', "NwNnWnN"), Row('8', '8', "NwWnNnN"),
    Row('9', '9', "WnNwNnN"), Row('-', '-', "NnNwWnN"), Row('$', '$', "NnWwNnN"),
    Row(':', ':', "WnNnWnW"), Row('/', '/', "WnWnNnW"), Row('.', '.', "WnWnWnN"),
    Row('+', '+', "NnWnWnW"), Row('A', 'a', "NnWwNwN"), Row('B', 'b', "NwNwNnW"),
    Row('C', 'c', "NnNwNwW"), Row('D', 'd', "NnNwWwN"),
};

namespace {
// Digits, "-" and "$" have two wide elements; ":/.+" and A-D three.
constexpr bool CodabarTableIsSound() {
  // The test goes by row position: rows 0-11 are the digits, "-" and "$", so a row added or moved
  // across the ":" at 12 breaks the build.
  for (std::size_t i = 0; i < std::size(kCodabarTable); ++i)
    if (!barcode_tables::IsElementPattern(kCodabarTable[i].pattern, 7, i < 12 ? 2 : 3))
      return false;
  return barcode_tables::AllDistinct(kCodabarTable);
}
}  // namespace

static_assert(std::size(kCodabarTable) == kCodabarRows);
static_assert(CodabarTableIsSound(), "every Codabar character has 7 elements");

namespace {
constexpr barcode_tables::ByteIndex kCodabarIndex = barcode_tables::IndexByByte(kCodabarTable);
constexpr std::size_t kCodabarSymbols = 7;  // a character, without the gap after it
// Row 0 can stand for the whole table because CodabarTableIsSound has already held every row to
// seven elements.
static_assert(barcode_tables::Length(kCodabarTable[0].pattern) == kCodabarSymbols);
}  // namespace

// Returns null for a null value, or when the start, the stop or a data character is not in the
// table. An empty value still gives a symbol of start, gap and stop.
BarcodePattern EncodeCodabar(const char* value, char startChar, char stopChar) {
  if (value == nullptr) return nullptr;
  const int start = barcode_tables::IndexOf(kCodabarIndex, startChar);
  const int stop = barcode_tables::IndexOf(kCodabarIndex, stopChar);
  if (start < 0 || stop < 0) return nullptr;
  const std::size_t length = std::strlen(value);
  // The start and each data character take eight symbols with their gap, the stop seven without
  // one: "12" needs 3 * 8 + 7 = 31.
  PatternBuilder out((1 + length) * (kCodabarSymbols + 1) + kCodabarSymbols);
  out.Add(kCodabarTable[start].pattern, kCodabarSymbols);
  // Patterns begin and end with a bar, so without this narrow space the last bar would run into
  // the first bar of the next character.
  out.Add('n');
  for (std::size_t i = 0; i < length; ++i) {
    const int index = barcode_tables::IndexOf(kCodabarIndex, value[i]);
    if (index < 0) return nullptr;
    out.Add(kCodabarTable[index].pattern, kCodabarSymbols);
    out.Add('n');
  }
  out.Add(kCodabarTable[stop].pattern, kCodabarSymbols);
  return out.Finish();
}

}  // namespace label_document
