#include "label_document/barcode/barcode_tables.h"

namespace label_document {

const char* FindCharPattern(char c, std::span<const CharPatternRow> table) {
  const int index = FindCharIndex(c, table);
  return index < 0 ? nullptr : table[static_cast<std::size_t>(index)].pattern;
}

int FindCharIndex(char c, std::span<const CharPatternRow> table) {
  for (std::size_t i = 0; i < table.size(); ++i)
    if (table[i].character == c || table[i].alternate == c) return static_cast<int>(i);
  return -1;
}

}  // namespace label_document
