// Code 39 (ISO/IEC 16388): nine elements a character, three of them wide, a narrow gap between
// characters, "*" as start and stop, optional modulo-43 check character.
#include <cstring>
#include <iterator>

#include "label_document/base/ansi_string.h"
#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/pattern_builder.h"
#include "label_document/barcode/table_builders.h"

namespace label_document {

using barcode_tables::Row;

// A row's position is its character's value in the modulo-43 sum, so rows cannot be reordered. "*"
// comes after the 43 values and has none that a check character could take.
constexpr CharPatternRow kCode39Table[] = {
    Row('0', '0', "NnNwWnWnN"), Row('1', '1', "WnNwNnNnW"), Row('2', '2', "NnWwNnNnW"),
    Row('3', '3', "WnWwNnNnN"), Row('4', '4', "NnNwWnNnW"), Row('5', '5', "WnNwWnNnN"),
    Row('6', '6', "NnWwWnNnN"), Row('7', '7', "NnNwNnWnW"), Row('8', '8', "WnNwNnWnN"),
    Row('9', '9', "NnWwNnWnN"), Row('A', 'a', "WnNnNwNnW"), Row('B', 'b', "NnWnNwNnW"),
    Row('C', 'c', "WnWnNwNnN"), Row('D', 'd', "NnNnWwNnW"), Row('E', 'e', "WnNnWwNnN"),
    Row('F', 'f', "NnWnWwNnN"), Row('G', 'g', "NnNnNwWnW"), Row('H', 'h', "WnNnNwWnN"),
    Row('I', 'i', "NnWnNwWnN"), Row('J', 'j', "NnNnWwWnN"), Row('K', 'k', "WnNnNnNwW"),
    Row('L', 'l', "NnWnNnNwW"), Row('M', 'm', "WnWnNnNwN"), Row('N', 'n', "NnNnWnNwW"),
    Row('O', 'o', "WnNnWnNwN"), Row('P', 'p', "NnWnWnNwN"), Row('Q', 'q', "NnNnNnWwW"),
    Row('R', 'r', "WnNnNnWwN"), Row('S', 's', "NnWnNnWwN"), Row('T', 't', "NnNnWnWwN"),
    Row('U', 'u', "WwNnNnNnW"), Row('V', 'v', "NwWnNnNnW"), Row('W', 'w', "WwWnNnNnN"),
    Row('X', 'x', "NwNnWnNnW"), Row('Y', 'y', "WwNnWnNnN"), Row('Z', 'z', "NwWnWnNnN"),
    Row('-', '-', "NwNnNnWnW"), Row('.', '.', "WwNnNnWnN"), Row(' ', ' ', "NwWnNnWnN"),
    Row('$', '$', "NwNwNwNnN"), Row('/', '/', "NwNwNnNwN"), Row('+', '+', "NwNnNwNwN"),
    Row('%', '%', "NnNwNwNwN"), Row('*', '*', "NwNnWnWnN"),
};

namespace {
constexpr bool Code39TableIsSound() {
  for (const CharPatternRow& row : kCode39Table)
    if (!barcode_tables::IsElementPattern(row.pattern, 9, 3)) return false;
  return barcode_tables::AllDistinct(kCode39Table);
}
}  // namespace

static_assert(std::size(kCode39Table) == kCode39Rows);
// These two pin the ends of the value order: "%" is the last value, 42, and "*" follows it at 43.
static_assert(kCode39Table[kCode39StartStopRow].character == '*');
static_assert(kCode39Table[42].character == '%');
static_assert(Code39TableIsSound(), "every Code 39 character has 9 elements, 3 wide");

namespace {
constexpr barcode_tables::ByteIndex kCode39Index = barcode_tables::IndexByByte(kCode39Table);
constexpr std::size_t kCode39Symbols = 9;  // a character, without the gap after it
static_assert(barcode_tables::Length(kCode39Table[0].pattern) == kCode39Symbols);
}  // namespace

// Returns null for a null value or a character it cannot encode, and changes the text only once
// the pattern is finished. An empty value gives just start and stop, plus the check character "0"
// when one is asked for.
BarcodePattern EncodeCode39(const char* value, AnsiString& text, unsigned flags) {
  if (value == nullptr) return nullptr;
  const std::size_t length = std::strlen(value);
  // A count of one or more in the mask gives the same single check character.
  const bool check = (flags & kBarcodeCheckCountMask) != 0;
  // Start, data and check each with a gap, then the stop.
  const std::size_t characters = 1 + length + (check ? 1 : 0);
  // For "AB" with a check character this is 4 * 10 + 9 = 49 symbols.
  PatternBuilder out(characters * (kCode39Symbols + 1) + kCode39Symbols);
  const char* const star = kCode39Table[kCode39StartStopRow].pattern;
  out.Add(star, kCode39Symbols);
  out.Add('n');
  std::size_t sum = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const int index = barcode_tables::IndexOf(kCode39Index, value[i]);
    // "*" is in the table but refused as data, since inside the symbol it would read as the stop.
    if (index < 0 || index == kCode39StartStopRow) return nullptr;
    out.Add(kCode39Table[index].pattern, kCode39Symbols);
    out.Add('n');
    sum += static_cast<std::size_t>(index);
  }
  // The values are summed without weights, so one reduction after the loop is enough. "AB" gives
  // 10 + 11 = 21, which is "L"; "ZZ" gives 70, reduced to 27, which is "R". The result stays
  // within 0-42 and so cannot select the "*" row.
  sum %= 43;
  if (check) {
    out.Add(kCode39Table[sum].pattern, kCode39Symbols);
    out.Add('n');
  }
  out.Add(star, kCode39Symbols);
  BarcodePattern pattern = out.Finish();
  // The alternate is appended, so a letter shows in lower case in the text: "l" for the value
  // "AB".
  if (pattern && check && (flags & kBarcodeAppendChecksum) != 0)
    text.AppendChar(kCode39Table[sum].alternate);
  return pattern;
}

}  // namespace label_document
