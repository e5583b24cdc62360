// Codabar: seven elements a character in two widths, a narrow gap between characters, a start
// and a stop character chosen by the caller, no check character.
#include <iterator>

#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/pattern_builder.h"
#include "label_document/barcode/table_builders.h"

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
  for (std::size_t i = 0; i < std::size(kCodabarTable); ++i)
    if (!barcode_tables::IsElementPattern(kCodabarTable[i].pattern, 7, i < 12 ? 2 : 3))
      return false;
  return barcode_tables::AllDistinct(kCodabarTable);
}
}  // namespace

static_assert(std::size(kCodabarTable) == kCodabarRows);
static_assert(CodabarTableIsSound(), "every Codabar character has 7 elements");

BarcodePattern EncodeCodabar(const char* value, char startChar, char stopChar) {
  if (value == nullptr) return nullptr;
  const char* start = FindCharPattern(startChar, kCodabarTable);
  const char* stop = FindCharPattern(stopChar, kCodabarTable);
  if (start == nullptr || stop == nullptr) return nullptr;
  PatternBuilder out;
  out.Add(start);
  out.Add('n');
  for (const char* p = value; *p != '\0'; ++p) {
    const char* element = FindCharPattern(*p, kCodabarTable);
    if (element == nullptr) return nullptr;
    out.Add(element);
    out.Add('n');
  }
  out.Add(stop);
  return out.Finish();
}
