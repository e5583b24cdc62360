#include "datatree/number_text.h"

#include <locale.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace datatree {

namespace {

locale_t CLocale() {
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  return 99;
}

// Reads sign and magnitude; *overflow when the magnitude passes 64 bits.
bool ParseMagnitude(const char* text, int base, bool* negative, std::uint64_t* magnitude,
                    bool* overflow, const char** end) {
  const char* p = text;
  if (!p) return false;
  while (IsBlank(*p)) ++p;
  *negative = false;
  if (*p == '+' || *p == '-') {
    *negative = *p == '-';
    ++p;
  }
  if (base == 0 || base == 16) {
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && DigitValue(p[2]) < 16) {
      p += 2;
      base = 16;
    } else if (base == 0) {
      base = p[0] == '0' ? 8 : 10;
    }
  }
  std::uint64_t value = 0;
  *overflow = false;
  const char* digits = p;
  while (DigitValue(*p) < base) {
    const std::uint64_t d = static_cast<std::uint64_t>(DigitValue(*p));
    std::uint64_t next;
    if (__builtin_mul_overflow(value, static_cast<std::uint64_t>(base), &next) ||
        __builtin_add_overflow(next, d, &next))
      *overflow = true;
    else
      value = next;
    ++p;
  }
  if (p == digits) return false;
  *magnitude = value;
  if (end) *end = p;
  return true;
}

std::string PadExponent(std::string s) {
  std::size_t e = s.find_first_of("eE");
  if (e == std::string::npos || e + 1 >= s.size()) return s;
  std::size_t digits = e + 2;  // after the sign
  std::size_t count = s.size() - digits;
  if (count < 3) s.insert(digits, 3 - count, '0');
  return s;
}

}  // namespace

std::string FormatInt(std::int64_t v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string FormatUInt(std::uint64_t v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string FormatGeneral(double d, bool upper) {
  std::string s;
  if (std::isnan(d)) {
    s = std::signbit(d) ? "-nan" : "nan";
  } else if (std::isinf(d)) {
    s = d < 0 ? "-inf" : "inf";
  } else {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, 6);
    s = PadExponent(std::string(buf, r.ptr));
  }
  if (upper)
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string FormatFixed(double d) {
  if (std::isnan(d)) return std::signbit(d) ? "-nan" : "nan";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 6);
  return std::string(buf, r.ptr);
}

bool ParseSigned(const char* text, int base, std::int64_t* out, const char** end) {
  bool negative, overflow;
  std::uint64_t magnitude = 0;
  if (!ParseMagnitude(text, base, &negative, &magnitude, &overflow, end)) return false;
  constexpr std::uint64_t kMaxPositive = static_cast<std::uint64_t>(INT64_MAX);
  if (negative) {
    if (overflow || magnitude > kMaxPositive + 1)
      *out = INT64_MIN;
    else
      *out = static_cast<std::int64_t>(0 - magnitude);
  } else {
    *out = (overflow || magnitude > kMaxPositive) ? INT64_MAX : static_cast<std::int64_t>(magnitude);
  }
  return true;
}

bool ParseUnsigned(const char* text, int base, std::uint64_t* out, const char** end) {
  bool negative, overflow;
  std::uint64_t magnitude = 0;
  if (!ParseMagnitude(text, base, &negative, &magnitude, &overflow, end)) return false;
  if (overflow)
    *out = UINT64_MAX;
  else
    *out = negative ? 0 - magnitude : magnitude;
  return true;
}

bool ParseHex(const char* text, std::uint64_t* out, const char** end) {
  return ParseUnsigned(text, 16, out, end);
}

bool ParseDouble(const char* text, double* out, const char** end) {
  if (!text) return false;
  char* stop = nullptr;
  double d = strtod_l(text, &stop, CLocale());
  if (stop == text) return false;
  *out = d;
  if (end) *end = stop;
  return true;
}

bool ParseFloat(const char* text, float* out, const char** end) {
  if (!text) return false;
  char* stop = nullptr;
  float f = strtof_l(text, &stop, CLocale());
  if (stop == text) return false;
  *out = f;
  if (end) *end = stop;
  return true;
}

std::int64_t TruncateToInt64(double d) {
  if (std::isnan(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) return INT64_MIN;
  return static_cast<std::int64_t>(d);
}

float RoundToFloat(double d) {
  if (std::isfinite(d) && std::fabs(d) > static_cast<double>(FLT_MAX)) {
    // Values that round to FLT_MAX stay finite; the rest overflow to infinity.
    double limit = static_cast<double>(FLT_MAX) * (1.0 + std::ldexp(1.0, -25));
    if (std::fabs(d) < limit) return d < 0 ? -FLT_MAX : FLT_MAX;
    return d < 0 ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(d);
}

}  // namespace datatree
