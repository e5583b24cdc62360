#pragma once
// Texts and numbers as the databases hand them over, turned into cell values.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::data {

// UTF-8 to UTF-16; bytes that are not UTF-8 count as Latin-1.
std::u16string WidenUtf8(std::string_view utf8);
// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string NarrowUtf16(std::u16string_view text);

// A decimal number, spaces around it and a leading '+' allowed.
bool ParseDouble(std::string_view text, double* out);
// A money text as currency (ten-thousandths): digits with one decimal point; a minus sign or
// parentheses make it negative; currency signs, spaces and digit-group commas are skipped. More
// than four decimals round half away from zero.
bool ParseCurrency(std::string_view text, std::int64_t* out);
// 1/0, t/f, true/false, y/n, yes/no, on/off, -1, or any number (non-zero is true).
bool ParseBoolean(std::string_view text, bool* out);

// An automation date: days since 1899-12-30, the time of day as the fraction (added to the
// magnitude before that day, as automation dates count).
double MakeAutomationDate(int year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                          unsigned second, unsigned long nanoseconds);

}  // namespace platform::data
