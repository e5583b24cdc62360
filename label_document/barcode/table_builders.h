#pragma once
// Compile-time helpers for the symbology tables: build rows from the published width forms and
// check that every pattern has the shape its symbology needs. A bad table fails to compile.
#include <array>
#include <cstddef>
#include <cstdint>

#include "label_document/barcode/barcode_tables.h"

namespace label_document {

namespace barcode_tables {

constexpr std::size_t Length(const char* s) {
  std::size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

// Row with a pattern written out; the pattern must fit the row.
constexpr CharPatternRow Row(char c, char alternate, const char* pattern) {
  CharPatternRow row{c, alternate, {}};
  const std::size_t n = Length(pattern);
  if (n >= sizeof row.pattern) throw "pattern too long";
  for (std::size_t i = 0; i < n; ++i) row.pattern[i] = pattern[i];
  return row;
}

// Expands element widths ("131112") into one-module symbols, bars and spaces alternating from a
// bar, into out (size bytes); throws (a compile error in a constant) when it does not fit.
constexpr std::size_t ExpandWidths(const char* widths, char bar, char space, char* out,
                                   std::size_t size) {
  std::size_t pos = 0;
  for (std::size_t i = 0; widths[i] != '\0'; ++i) {
    const int w = widths[i] - '0';
    if (w < 1 || w > 9) throw "bad width";
    for (int k = 0; k < w; ++k) {
      if (pos + 1 >= size) throw "pattern too long";
      out[pos++] = (i % 2 == 0) ? bar : space;
    }
  }
  return pos;
}

// Row from element widths, one module a symbol.
constexpr CharPatternRow WidthRow(char c, const char* widths, char bar, char space) {
  CharPatternRow row{c, c, {}};
  ExpandWidths(widths, bar, space, row.pattern, sizeof row.pattern);
  return row;
}

// Bars and spaces alternate from a bar: upper case bars, lower case spaces ("W"/"N"/"w"/"n").
constexpr bool IsElementPattern(const char* p, std::size_t elements, int wideCount) {
  if (Length(p) != elements) return false;
  int wide = 0;
  for (std::size_t i = 0; i < elements; ++i) {
    const bool bar = (i % 2 == 0);
    const char c = p[i];
    if (bar ? (c != 'N' && c != 'W') : (c != 'n' && c != 'w')) return false;
    if (c == 'W' || c == 'w') ++wide;
  }
  return wideCount < 0 || wide == wideCount;
}

// Element count of a one-module pattern: runs of equal symbols.
constexpr int RunCount(const char* p) {
  int runs = 0;
  for (std::size_t i = 0; p[i] != '\0'; ++i)
    if (i == 0 || p[i] != p[i - 1]) ++runs;
  return runs;
}

constexpr bool Equal(const char* a, const char* b) {
  std::size_t k = 0;
  while (a[k] != '\0' && a[k] == b[k]) ++k;
  return a[k] == b[k];
}

template <std::size_t N>
constexpr bool AllDistinct(const CharPatternRow (&table)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    for (std::size_t j = i + 1; j < N; ++j) {
      if (table[i].character == table[j].character) return false;
      if (Equal(table[i].pattern, table[j].pattern)) return false;
    }
  return true;
}

// Row index by byte, as FindCharIndex finds it (the first row whose character or alternate is
// the byte); -1 for bytes no row holds.
using ByteIndex = std::array<std::int8_t, 256>;
static_assert(sizeof(ByteIndex) == 256);

template <std::size_t N>
constexpr ByteIndex IndexByByte(const CharPatternRow (&table)[N]) {
  static_assert(N <= 127, "row indexes must fit a signed byte");
  ByteIndex index{};
  for (auto& i : index) i = -1;
  // From the last row back, so that the first matching row wins.
  for (std::size_t i = N; i-- > 0;) {
    index[static_cast<unsigned char>(table[i].alternate)] = static_cast<std::int8_t>(i);
    index[static_cast<unsigned char>(table[i].character)] = static_cast<std::int8_t>(i);
  }
  return index;
}

// Row index of byte c in an index built by IndexByByte.
inline int IndexOf(const ByteIndex& index, char c) { return index[static_cast<unsigned char>(c)]; }

}  // namespace barcode_tables

}  // namespace label_document
