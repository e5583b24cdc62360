/*
 * Converts text between UTF-8 and UTF-16 and turns texts and calendar fields into the numbers that
 * cells hold. The functions share no state and may be called in any order. The three parsers
 * report unreadable text by returning false, and ParseBoolean hands what is not one of its words
 * to ParseDouble. MakeAutomationDate counts both its date and its base day with DaysFromCivil and
 * takes the difference.
 */
#include "platform/data/cell_text.h"

#include <charconv>
#include <climits>

namespace platform::data {

std::u16string WidenUtf8(std::string_view utf8) {
  std::u16string out;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    unsigned c = *p;
    int extra = c >= 0xF0 && c < 0xF8 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // 0x80 to 0xBF continue a character and 0xF8 and above start none, so -1 marks both as invalid
    // leads.
    if (c >= 0xF8 || (c >= 0x80 && c < 0xC0)) extra = -1;
    bool valid = extra >= 0;
    char32_t code = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
    // The lead byte and its extra bytes must all lie before the end; the loop below reads p[i]
    // without a check of its own.
    if (valid && end - p <= extra) valid = false;
    for (int i = 1; valid && i <= extra; ++i) {
      if ((p[i] & 0xC0) != 0x80) valid = false;
      else code = (code << 6) | (p[i] & 0x3F);
    }
    if (!valid) {
      // Just the lead byte is consumed, so the bytes after it are tried afresh as starts of
      // characters.
      out += static_cast<char16_t>(c);
      ++p;
      continue;
    }
    p += extra + 1;
    if (code >= 0x10000) {
      // U+1F600 leaves 0xF600 here: the high ten bits 0x3D give D83D and the low ten 0x200 give
      // DE00.
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

std::string NarrowUtf16(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years start in March here, so the leap day falls last and the month lengths follow the
  // 153-days-in-five-months formula; 1970-01-01 counts as year 1969, day 306.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

double MakeAutomationDate(int year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                          unsigned second, unsigned long fraction) {
  const double days = static_cast<double>(DaysFromCivil(year, month, day) - DaysFromCivil(1899, 12, 30));
  const double time = (hour * 3600.0 + minute * 60.0 + second + fraction / 1e9) / 86400.0;
  // 1899-12-29 06:00 is day -1 with time 0.25 and gives -1.25, not -0.75.
  return days >= 0 ? days + time : days - time;
}

bool ParseDouble(std::string_view text, double* out) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  // std::from_chars takes no leading '+' and skips no spaces, hence the trimming; the end check
  // then refuses a text such as "12abc".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *out);
  return ec == std::errc() && end == text.data() + text.size();
}

bool ParseCurrency(std::string_view text, std::int64_t* out) {
  bool negative = false, point = false, digits = false;
  std::int64_t units = 0;
  int decimals = 0;
  bool roundUp = false;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits = true;
      if (point && decimals >= 4) {
        // The fifth decimal rounds; later ones are dropped.
        if (decimals == 4) roundUp = c >= '5';
        decimals = 5;
        continue;
      }
      if (units > (INT64_MAX - 9) / 10) return false;
      units = units * 10 + (c - '0');
      if (point) ++decimals;
    } else if (c == '.') {
      if (point) return false;
      point = true;
    } else if (c == '-' || c == '(') {
      negative = true;
    } else if (c == 'e' || c == 'E') {
      // Other letters are skipped, so "1e5" would otherwise read as 15.
      return false;
    }
  }
  if (!digits) return false;
  // Scales to four decimals: "1,234.5" arrives as 12345 with one decimal and becomes 12345000.
  for (int d = decimals > 4 ? 4 : decimals; d < 4; ++d) {
    if (units > INT64_MAX / 10) return false;
    units *= 10;
  }
  // Applied to the magnitude before the sign, so "-0.00005" gives -1.
  if (roundUp) ++units;
  *out = negative ? -units : units;
  return true;
}

bool ParseBoolean(std::string_view text, bool* out) {
  std::string t(text);
  for (char& c : t) c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
  while (!t.empty() && t.back() == ' ') t.pop_back();
  if (t == "1" || t == "t" || t == "true" || t == "y" || t == "yes" || t == "on" || t == "-1") {
    *out = true;
    return true;
  }
  if (t == "0" || t == "f" || t == "false" || t == "n" || t == "no" || t == "off") {
    *out = false;
    return true;
  }
  double number = 0;
  // "2.5" is true and "0.0" false; an empty text fails here too.
  if (ParseDouble(t, &number)) {
    *out = number != 0;
    return true;
  }
  return false;
}

}  // namespace platform::data
