#pragma once
// Locale-neutral number formatting and parsing with the C library's rules for the data tree's
// texts ("%d", "%u", "%i", "%g", "%G", "%f"), whatever locale the program has set.
#include <cstdint>
#include <string>

namespace datatree {

std::string FormatInt(std::int64_t v);
std::string FormatUInt(std::uint64_t v);
// "%g" (or "%G" when upper): six significant digits, exponents with at least three digits.
std::string FormatGeneral(double d, bool upper);
// "%f": six decimals.
std::string FormatFixed(double d);

// Leading blanks skipped, an optional sign, then digits. base 10 ("%d", "%u") or 0 ("%i":
// "0x" hexadecimal, leading "0" octal). The magnitude saturates as strtoll/strtoull do.
// False when no digit was read. *end (when given) receives the position after the number.
bool ParseSigned(const char* text, int base, std::int64_t* out, const char** end = nullptr);
bool ParseUnsigned(const char* text, int base, std::uint64_t* out, const char** end = nullptr);
bool ParseDouble(const char* text, double* out, const char** end = nullptr);
bool ParseFloat(const char* text, float* out, const char** end = nullptr);
// "%X": hexadecimal digits, an optional "0x"; false when none.
bool ParseHex(const char* text, std::uint64_t* out, const char** end = nullptr);

// Truncation toward zero through a 64-bit integer; NaN and values outside the range give the
// processor's "integer indefinite" (INT64_MIN) instead of undefined behaviour.
std::int64_t TruncateToInt64(double d);
// Rounding to float; values beyond the float range become infinite.
float RoundToFloat(double d);

}  // namespace datatree
