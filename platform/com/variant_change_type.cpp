// VariantChangeType: OLE's conversion rules, locale-neutral.
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

namespace {

using platform::com::Variant;

// An integer as sign and magnitude, wide enough for every integer type.
struct IntVal {
  bool neg = false;
  std::uint64_t mag = 0;
};

IntVal FromSigned(std::int64_t v) {
  return v < 0 ? IntVal{true, 0 - static_cast<std::uint64_t>(v)}
               : IntVal{false, static_cast<std::uint64_t>(v)};
}
IntVal FromUnsigned(std::uint64_t v) { return IntVal{false, v}; }

std::int64_t ToSigned(IntVal v) {
  // Callers checked the range; the conversion of the wrapped magnitude is exact then.
  return v.neg ? static_cast<std::int64_t>(0 - v.mag) : static_cast<std::int64_t>(v.mag);
}

struct IntType {
  bool isSigned;
  int bits;
};

std::optional<IntType> IntTypeOf(VARTYPE vt) {
  switch (vt) {
    case VT_I1: return IntType{true, 8};
    case VT_UI1: return IntType{false, 8};
    case VT_I2: return IntType{true, 16};
    case VT_UI2: return IntType{false, 16};
    case VT_I4: case VT_INT: return IntType{true, 32};
    case VT_UI4: case VT_UINT: return IntType{false, 32};
    case VT_I8: return IntType{true, 64};
    case VT_UI8: return IntType{false, 64};
    default: return std::nullopt;
  }
}

std::uint64_t MaxMagnitude(IntType t, bool neg) {
  if (t.isSigned) {
    std::uint64_t half = std::uint64_t{1} << (t.bits - 1);
    return neg ? half : half - 1;
  }
  if (neg) return 0;
  return t.bits == 64 ? std::numeric_limits<std::uint64_t>::max()
                      : (std::uint64_t{1} << t.bits) - 1;
}

// Round half to even.
double RoundHalfEven(double d) {
  double f = std::floor(d);
  double diff = d - f;
  if (diff > 0.5) return f + 1;
  if (diff < 0.5) return f;
  return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

HRESULT IntFromDouble(double d, IntVal* out) {
  if (!std::isfinite(d)) return DISP_E_OVERFLOW;
  double r = RoundHalfEven(d);
  double a = std::fabs(r);
  if (a >= 18446744073709551616.0) return DISP_E_OVERFLOW;
  *out = IntVal{r < 0, static_cast<std::uint64_t>(a)};
  return S_OK;
}

// Currency (scaled by 10000) to an integer, half to even.
IntVal IntFromCy(std::int64_t cy) {
  IntVal v = FromSigned(cy);
  std::uint64_t q = v.mag / 10000;
  std::uint64_t r = v.mag % 10000;
  if (r > 5000 || (r == 5000 && (q & 1))) ++q;
  return IntVal{v.neg, q};
}

// ---- Text to numbers ------------------------------------------------------------------------

// A parsed number: digits (no leading or trailing zeros; empty for zero) times 10^exp.
struct Decimal {
  bool neg = false;
  std::string digits;
  long long exp = 0;
};

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
  return s;
}

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

void SetFromUnsigned(std::uint64_t value, Decimal* out) {
  out->digits = value == 0 ? std::string() : std::to_string(value);
  out->exp = 0;
  while (!out->digits.empty() && out->digits.back() == '0') {
    out->digits.pop_back();
    ++out->exp;
  }
}

// "&H" hexadecimal or "&O" octal, as OLE accepts: an unsigned value.
bool ParseRadix(std::u16string_view s, Decimal* out) {
  if (s.size() < 3 || s[0] != u'&') return false;
  unsigned radix = (s[1] == u'H' || s[1] == u'h') ? 16 : (s[1] == u'O' || s[1] == u'o') ? 8 : 0;
  if (radix == 0) return false;
  std::uint64_t value = 0;
  for (std::size_t i = 2; i < s.size(); ++i) {
    char16_t c = s[i];
    unsigned d;
    if (IsDigit(c)) d = c - u'0';
    else if (c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return false;
    if (d >= radix) return false;
    if (value > (std::numeric_limits<std::uint64_t>::max() >> (radix == 16 ? 4 : 3))) return false;
    value = value * radix + d;
  }
  out->neg = false;
  SetFromUnsigned(value, out);
  return true;
}

// "C" numbers: spaces, optional sign, digits with an optional '.', optional exponent, spaces.
bool ParseNumber(std::u16string_view text, Decimal* out) {
  std::u16string_view s = Trim(text);
  if (ParseRadix(s, out)) return true;
  std::size_t i = 0;
  Decimal d;
  if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) d.neg = s[i++] == u'-';
  bool anyDigit = false;
  long long fractionDigits = 0;
  for (; i < s.size() && IsDigit(s[i]); ++i) {
    anyDigit = true;
    if (d.digits.empty() && s[i] == u'0') continue;
    d.digits.push_back(static_cast<char>(s[i]));
  }
  if (i < s.size() && s[i] == u'.') {
    for (++i; i < s.size() && IsDigit(s[i]); ++i) {
      anyDigit = true;
      ++fractionDigits;
      if (d.digits.empty() && s[i] == u'0') continue;  // leading zeros of the fraction
      d.digits.push_back(static_cast<char>(s[i]));
    }
  }
  if (!anyDigit) return false;
  long long exponent = 0;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    bool expNeg = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) expNeg = s[i++] == u'-';
    if (i >= s.size() || !IsDigit(s[i])) return false;
    for (; i < s.size() && IsDigit(s[i]); ++i)
      if (exponent < 1000000) exponent = exponent * 10 + (s[i] - u'0');
    if (expNeg) exponent = -exponent;
  }
  if (i != s.size()) return false;
  d.exp = exponent - fractionDigits;
  while (!d.digits.empty() && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exp;
  }
  if (d.digits.empty()) d.exp = 0;
  *out = std::move(d);
  return true;
}

// value * 10^scale rounded half to even; false on overflow of 64 bits.
bool DecimalToInt(const Decimal& d, int scale, IntVal* out) {
  *out = IntVal{d.neg, 0};
  if (d.digits.empty()) return true;
  const long long size = static_cast<long long>(d.digits.size());
  const long long e = d.exp + scale;
  long long intDigits = size + e;  // digits left of the point
  if (intDigits > 20) return false;
  std::uint64_t mag = 0;
  for (long long i = 0; i < intDigits; ++i) {
    unsigned digit = i < size ? static_cast<unsigned>(d.digits[i] - '0') : 0;
    if (__builtin_mul_overflow(mag, 10u, &mag) || __builtin_add_overflow(mag, digit, &mag))
      return false;
  }
  if (intDigits < size) {
    // The first dropped digit decides; a 5 is a tie only when it is the last digit.
    char first = intDigits >= 0 ? d.digits[intDigits] : '0';
    bool up = first > '5' || (first == '5' && (intDigits + 1 < size || (mag & 1)));
    if (up && __builtin_add_overflow(mag, 1u, &mag)) return false;
  }
  out->mag = mag;
  return true;
}

HRESULT DecimalToDouble(const Decimal& d, double* out) {
  if (d.digits.empty()) {
    *out = 0;
    return S_OK;
  }
  const long long magnitude = static_cast<long long>(d.digits.size()) + d.exp;
  if (magnitude > 400) return DISP_E_OVERFLOW;
  if (magnitude < -400) {
    *out = 0;
    return S_OK;
  }
  std::string text = d.digits + "e" + std::to_string(d.exp);
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc::result_out_of_range) {
    if (magnitude > 0) return DISP_E_OVERFLOW;
    value = 0;
  } else if (ec != std::errc() || ptr != text.data() + text.size()) {
    return DISP_E_TYPEMISMATCH;
  }
  *out = d.neg ? -value : value;
  return S_OK;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::u16string_view ViewOf(BSTR b) { return {b ? b : u"", SysStringLen(b)}; }

// ---- Dates ---------------------------------------------------------------------------------

// Dates are days since 1899-12-30; the fraction is the time of day, counted forward from the
// day's start also for negative dates. Valid from 0100-01-01 to 9999-12-31.
constexpr long long kEpochOffset = 25569;  // days from 1899-12-30 to 1970-01-01

bool DateInRange(double d) { return d > -657435.0 && d < 2958466.0; }

long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  y -= m <= 2;
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long* y, unsigned* m, unsigned* d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = static_cast<long long>(yoe) + era * 400 + (*m <= 2);
}

bool IsLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(long long y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

void AppendPadded(std::string* out, long long v, int width) {
  std::string digits = std::to_string(v);
  if (static_cast<int>(digits.size()) < width) out->append(width - digits.size(), '0');
  out->append(digits);
}

HRESULT DateToText(double date, std::string* out) {
  if (!DateInRange(date)) return DISP_E_OVERFLOW;
  double day = std::trunc(date);
  long long serial = static_cast<long long>(day);
  long long secs = std::llround(std::fabs(date - day) * 86400.0);
  if (secs >= 86400) {
    secs -= 86400;
    ++serial;
  }
  out->clear();
  if (serial != 0) {
    long long y;
    unsigned m, d;
    CivilFromDays(serial - kEpochOffset, &y, &m, &d);
    AppendPadded(out, y, 4);
    out->push_back('-');
    AppendPadded(out, m, 2);
    out->push_back('-');
    AppendPadded(out, d, 2);
    if (secs == 0) return S_OK;
    out->push_back(' ');
  }
  AppendPadded(out, secs / 3600, 2);
  out->push_back(':');
  AppendPadded(out, secs / 60 % 60, 2);
  out->push_back(':');
  AppendPadded(out, secs % 60, 2);
  return S_OK;
}

// Reads minDigits..maxDigits digits at s[*i]; a further digit makes the field invalid.
bool ReadField(std::u16string_view s, std::size_t* i, std::size_t minDigits, std::size_t maxDigits,
               unsigned* value) {
  std::size_t start = *i;
  unsigned v = 0;
  while (*i < s.size() && IsDigit(s[*i]) && *i - start < maxDigits) v = v * 10 + (s[(*i)++] - u'0');
  if (*i - start < minDigits) return false;
  if (*i < s.size() && IsDigit(s[*i])) return false;
  *value = v;
  return true;
}

bool ParseTime(std::u16string_view s, std::size_t* i, double* fraction) {
  unsigned h, m, sec = 0;
  if (!ReadField(s, i, 1, 2, &h) || *i >= s.size() || s[*i] != u':') return false;
  ++*i;
  if (!ReadField(s, i, 1, 2, &m)) return false;
  if (*i < s.size() && s[*i] == u':') {
    ++*i;
    if (!ReadField(s, i, 1, 2, &sec)) return false;
  }
  if (h > 23 || m > 59 || sec > 59) return false;
  *fraction = (h * 3600.0 + m * 60.0 + sec) / 86400.0;
  return true;
}

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS]" or "HH:MM[:SS]".
HRESULT TextToDate(std::u16string_view text, double* out) {
  std::u16string_view s = Trim(text);
  std::size_t i = 0;
  double time = 0;
  long long serial = 0;
  // A date starts with four digits and a dash; anything else must be a time.
  if (s.size() >= 5 && IsDigit(s[0]) && IsDigit(s[1]) && IsDigit(s[2]) && IsDigit(s[3]) &&
      s[4] == u'-') {
    unsigned y, m, d;
    if (!ReadField(s, &i, 4, 4, &y) || s[i++] != u'-') return DISP_E_TYPEMISMATCH;
    if (!ReadField(s, &i, 1, 2, &m) || i >= s.size() || s[i++] != u'-')
      return DISP_E_TYPEMISMATCH;
    if (!ReadField(s, &i, 1, 2, &d)) return DISP_E_TYPEMISMATCH;
    if (y < 100 || m < 1 || m > 12 || d < 1 || d > DaysInMonth(y, m)) return DISP_E_TYPEMISMATCH;
    serial = DaysFromCivil(y, m, d) + kEpochOffset;
    if (i < s.size()) {
      if (!IsSpace(s[i])) return DISP_E_TYPEMISMATCH;
      while (i < s.size() && IsSpace(s[i])) ++i;
      if (!ParseTime(s, &i, &time)) return DISP_E_TYPEMISMATCH;
    }
  } else if (!ParseTime(s, &i, &time)) {
    return DISP_E_TYPEMISMATCH;
  }
  if (i != s.size()) return DISP_E_TYPEMISMATCH;
  *out = serial >= 0 ? static_cast<double>(serial) + time : static_cast<double>(serial) - time;
  return S_OK;
}

// ---- Numbers to text -----------------------------------------------------------------------

std::string IntText(IntVal v) {
  std::string s = std::to_string(v.mag);
  if (v.neg && v.mag != 0) s.insert(s.begin(), '-');
  return s;
}

template <class Real>
std::string RealText(Real value, int precision) {
  if (value == 0) value = 0;  // no "-0"
  char buffer[64];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general,
                                 precision);
  std::string s(buffer, ec == std::errc() ? ptr : buffer);
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return s;
}

std::string CyText(std::int64_t cy) {
  IntVal v = FromSigned(cy);
  std::string s = std::to_string(v.mag / 10000);
  std::uint64_t frac = v.mag % 10000;
  if (frac != 0) {
    std::string f = std::to_string(frac);
    f.insert(f.begin(), 4 - f.size(), '0');
    while (f.back() == '0') f.pop_back();
    s += '.';
    s += f;
  }
  if (v.neg) s.insert(s.begin(), '-');
  return s;
}

// ---- Reading the source --------------------------------------------------------------------

HRESULT ToInteger(const VARIANT& s, VARTYPE target, IntVal* out) {
  switch (s.vt) {
    case VT_EMPTY: *out = IntVal{}; return S_OK;
    case VT_I1: *out = FromSigned(static_cast<signed char>(s.cVal)); return S_OK;
    case VT_UI1: *out = FromUnsigned(s.bVal); return S_OK;
    case VT_I2: *out = FromSigned(s.iVal); return S_OK;
    case VT_UI2: *out = FromUnsigned(s.uiVal); return S_OK;
    case VT_I4: case VT_INT: *out = FromSigned(s.lVal); return S_OK;
    case VT_UI4: case VT_UINT: *out = FromUnsigned(s.ulVal); return S_OK;
    case VT_I8: *out = FromSigned(s.llVal); return S_OK;
    case VT_UI8: *out = FromUnsigned(s.ullVal); return S_OK;
    case VT_R4: return IntFromDouble(s.fltVal, out);
    case VT_R8: return IntFromDouble(s.dblVal, out);
    case VT_DATE: return IntFromDouble(s.date, out);
    case VT_CY: *out = IntFromCy(s.cyVal.int64); return S_OK;
    case VT_BOOL: {
      // True is -1; unsigned types take its bit pattern, as OLE does.
      IntType t = *IntTypeOf(target);
      if (s.boolVal == 0) *out = IntVal{};
      else if (t.isSigned) *out = IntVal{true, 1};
      else *out = IntVal{false, MaxMagnitude(t, false)};
      return S_OK;
    }
    case VT_BSTR: {
      Decimal d;
      if (!ParseNumber(ViewOf(s.bstrVal), &d)) return DISP_E_TYPEMISMATCH;
      return DecimalToInt(d, 0, out) ? S_OK : DISP_E_OVERFLOW;
    }
    case VT_ERROR:
      if (target == VT_I4 || target == VT_INT) {
        *out = FromSigned(s.scode);
        return S_OK;
      }
      if (target == VT_UI4 || target == VT_UINT) {
        *out = FromUnsigned(static_cast<ULONG>(s.scode));
        return S_OK;
      }
      return DISP_E_TYPEMISMATCH;
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

HRESULT ToDouble(const VARIANT& s, double* out) {
  switch (s.vt) {
    case VT_EMPTY: *out = 0; return S_OK;
    case VT_I1: *out = static_cast<signed char>(s.cVal); return S_OK;
    case VT_UI1: *out = s.bVal; return S_OK;
    case VT_I2: *out = s.iVal; return S_OK;
    case VT_UI2: *out = s.uiVal; return S_OK;
    case VT_I4: case VT_INT: *out = s.lVal; return S_OK;
    case VT_UI4: case VT_UINT: *out = s.ulVal; return S_OK;
    case VT_I8: *out = static_cast<double>(s.llVal); return S_OK;
    case VT_UI8: *out = static_cast<double>(s.ullVal); return S_OK;
    case VT_R4: *out = s.fltVal; return S_OK;
    case VT_R8: *out = s.dblVal; return S_OK;
    case VT_DATE: *out = s.date; return S_OK;
    case VT_CY: *out = static_cast<double>(s.cyVal.int64) / 10000.0; return S_OK;
    case VT_BOOL: *out = s.boolVal ? -1.0 : 0.0; return S_OK;
    case VT_BSTR: {
      Decimal d;
      if (!ParseNumber(ViewOf(s.bstrVal), &d)) return DISP_E_TYPEMISMATCH;
      return DecimalToDouble(d, out);
    }
    default:
      return DISP_E_TYPEMISMATCH;
  }
}

HRESULT CyFromInt(IntVal v, std::int64_t* out) {
  std::uint64_t scaled;
  if (__builtin_mul_overflow(v.mag, std::uint64_t{10000}, &scaled)) return DISP_E_OVERFLOW;
  if (scaled > MaxMagnitude(IntType{true, 64}, v.neg)) return DISP_E_OVERFLOW;
  *out = ToSigned(IntVal{v.neg, scaled});
  return S_OK;
}

HRESULT CyFromDouble(double d, std::int64_t* out) {
  if (!std::isfinite(d)) return DISP_E_OVERFLOW;
  double r = RoundHalfEven(d * 10000.0);
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return DISP_E_OVERFLOW;
  *out = static_cast<std::int64_t>(r);
  return S_OK;
}

HRESULT ToCurrency(const VARIANT& s, std::int64_t* out) {
  switch (s.vt) {
    case VT_CY: *out = s.cyVal.int64; return S_OK;
    case VT_R4: return CyFromDouble(s.fltVal, out);
    case VT_R8: return CyFromDouble(s.dblVal, out);
    case VT_DATE: return CyFromDouble(s.date, out);
    case VT_BOOL: *out = s.boolVal ? -10000 : 0; return S_OK;
    case VT_BSTR: {
      Decimal d;
      if (!ParseNumber(ViewOf(s.bstrVal), &d)) return DISP_E_TYPEMISMATCH;
      IntVal v;
      if (!DecimalToInt(d, 4, &v) || v.mag > MaxMagnitude(IntType{true, 64}, v.neg))
        return DISP_E_OVERFLOW;
      *out = ToSigned(v);
      return S_OK;
    }
    case VT_ERROR:
      return DISP_E_TYPEMISMATCH;
    default: {
      IntVal v;
      HRESULT hr = ToInteger(s, VT_I8, &v);
      if (FAILED(hr)) return hr;
      return CyFromInt(v, out);
    }
  }
}

HRESULT ToBool(const VARIANT& s, bool* out) {
  switch (s.vt) {
    case VT_BOOL: *out = s.boolVal != 0; return S_OK;
    case VT_R4: *out = s.fltVal != 0; return S_OK;
    case VT_R8: *out = s.dblVal != 0; return S_OK;
    case VT_DATE: *out = s.date != 0; return S_OK;
    case VT_CY: *out = s.cyVal.int64 != 0; return S_OK;
    case VT_BSTR: {
      std::u16string_view text = Trim(ViewOf(s.bstrVal));
      if (EqualsNoCase(text, u"True")) *out = true;
      else if (EqualsNoCase(text, u"False")) *out = false;
      else {
        Decimal d;
        if (!ParseNumber(text, &d)) return DISP_E_TYPEMISMATCH;
        *out = !d.digits.empty();
      }
      return S_OK;
    }
    case VT_ERROR:
      return DISP_E_TYPEMISMATCH;
    default: {
      IntVal v;
      HRESULT hr = ToInteger(s, VT_I8, &v);
      if (FAILED(hr)) return hr;
      *out = v.mag != 0;
      return S_OK;
    }
  }
}

HRESULT ToText(const VARIANT& s, USHORT flags, std::string* out) {
  switch (s.vt) {
    case VT_EMPTY: out->clear(); return S_OK;
    case VT_R4: *out = RealText(s.fltVal, 7); return S_OK;
    case VT_R8: *out = RealText(s.dblVal, 15); return S_OK;
    case VT_CY: *out = CyText(s.cyVal.int64); return S_OK;
    case VT_DATE: return DateToText(s.date, out);
    case VT_BOOL:
      if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL)) *out = s.boolVal ? "True" : "False";
      else *out = s.boolVal ? "-1" : "0";
      return S_OK;
    case VT_ERROR:
      return DISP_E_TYPEMISMATCH;
    default: {
      IntVal v;
      HRESULT hr = ToInteger(s, VT_I8, &v);
      if (FAILED(hr)) return hr;
      *out = IntText(v);
      return S_OK;
    }
  }
}

// ---- Writing the target --------------------------------------------------------------------

HRESULT StoreInteger(VARTYPE vt, IntVal v, VARIANT* out) {
  IntType t = *IntTypeOf(vt);
  if (v.mag > MaxMagnitude(t, v.neg)) return DISP_E_OVERFLOW;
  std::int64_t s = ToSigned(v);
  switch (vt) {
    case VT_I1: out->cVal = static_cast<CHAR>(s); break;
    case VT_UI1: out->bVal = static_cast<BYTE>(v.mag); break;
    case VT_I2: out->iVal = static_cast<SHORT>(s); break;
    case VT_UI2: out->uiVal = static_cast<USHORT>(v.mag); break;
    case VT_I4: out->lVal = static_cast<LONG>(s); break;
    case VT_INT: out->intVal = static_cast<INT>(s); break;
    case VT_UI4: out->ulVal = static_cast<ULONG>(v.mag); break;
    case VT_UINT: out->uintVal = static_cast<UINT>(v.mag); break;
    case VT_I8: out->llVal = s; break;
    case VT_UI8: out->ullVal = v.mag; break;
    default: return DISP_E_BADVARTYPE;
  }
  out->vt = vt;
  return S_OK;
}

bool IsObject(VARTYPE vt) { return vt == VT_DISPATCH || vt == VT_UNKNOWN; }

bool IsTargetType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4:
    case VT_UI4: case VT_INT: case VT_UINT: case VT_I8: case VT_UI8: case VT_R4: case VT_R8:
    case VT_CY: case VT_DATE: case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN: case VT_ERROR:
    case VT_BOOL:
      return true;
    default:
      // Arrays only to their own type.
      return (vt & VT_ARRAY) && !(vt & ~(VT_ARRAY | VT_TYPEMASK));
  }
}

HRESULT ToObject(const VARIANT& s, VARTYPE vt, VARIANT* out) {
  IUnknown* from = nullptr;
  if (s.vt == VT_DISPATCH || s.vt == VT_UNKNOWN) from = s.punkVal;
  else if (s.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
  out->punkVal = nullptr;
  if (from != nullptr) {
    HRESULT hr = from->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown,
                                      reinterpret_cast<void**>(&out->punkVal));
    if (FAILED(hr)) {
      out->punkVal = nullptr;
      return hr;
    }
  }
  out->vt = vt;
  return S_OK;
}

// Converts a dereferenced source; out is VT_EMPTY on entry and changed only on success.
HRESULT Convert(const VARIANT& s, USHORT flags, VARTYPE vt, VARIANT* out) {
  if (s.vt == vt) return VariantCopy(out, &s);
  if (s.vt == VT_NULL) return DISP_E_TYPEMISMATCH;
  if (vt == VT_EMPTY) return S_OK;
  if (vt == VT_NULL) {
    if (s.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    out->vt = VT_NULL;
    return S_OK;
  }
  if (IsObject(s.vt) && !IsObject(vt)) {
    if (flags & VARIANT_NOVALUEPROP) return DISP_E_TYPEMISMATCH;
    Variant value;
    HRESULT hr = platform::com::ResolveDefaultValue(&value, &s);
    if (FAILED(hr)) return hr;
    return Convert(value, flags, vt, out);
  }
  if ((s.vt & VT_ARRAY) || (vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;

  HRESULT hr = S_OK;
  switch (vt) {
    case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_INT:
    case VT_UINT: case VT_I8: case VT_UI8: {
      IntVal v;
      hr = ToInteger(s, vt, &v);
      return FAILED(hr) ? hr : StoreInteger(vt, v, out);
    }
    case VT_R4: {
      double d;
      hr = ToDouble(s, &d);
      if (FAILED(hr)) return hr;
      if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return DISP_E_OVERFLOW;
      out->fltVal = static_cast<float>(d);
      break;
    }
    case VT_R8:
      hr = ToDouble(s, &out->dblVal);
      break;
    case VT_DATE: {
      double d;
      hr = s.vt == VT_BSTR ? TextToDate(ViewOf(s.bstrVal), &d) : ToDouble(s, &d);
      if (FAILED(hr)) return hr;
      if (!DateInRange(d)) return DISP_E_OVERFLOW;
      out->date = d;
      break;
    }
    case VT_CY:
      hr = ToCurrency(s, &out->cyVal.int64);
      break;
    case VT_BOOL: {
      bool b = false;
      hr = ToBool(s, &b);
      if (FAILED(hr)) return hr;
      out->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    }
    case VT_BSTR: {
      std::string text;
      hr = ToText(s, flags, &text);
      if (FAILED(hr)) return hr;
      // The texts made here are ASCII.
      std::u16string wide(text.begin(), text.end());
      out->bstrVal = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
      if (out->bstrVal == nullptr) return E_OUTOFMEMORY;
      break;
    }
    case VT_ERROR: {
      if (s.vt == VT_BOOL || !IntTypeOf(s.vt)) return DISP_E_TYPEMISMATCH;
      IntVal v;
      hr = ToInteger(s, VT_I8, &v);
      if (FAILED(hr)) return hr;
      if (v.mag > (v.neg ? 0x80000000u : 0xFFFFFFFFu)) return DISP_E_OVERFLOW;
      out->scode = v.neg ? static_cast<SCODE>(ToSigned(v))
                         : static_cast<SCODE>(static_cast<ULONG>(v.mag));
      break;
    }
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return ToObject(s, vt, out);
    default:
      return DISP_E_BADVARTYPE;
  }
  if (FAILED(hr)) {
    out->llVal = 0;
    return hr;
  }
  out->vt = vt;
  return S_OK;
}

}  // namespace

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, USHORT flags, VARTYPE vt) {
  return VariantChangeTypeEx(dest, src, LOCALE_USER_DEFAULT, flags, vt);
}

HRESULT VariantChangeTypeEx(VARIANT* dest, const VARIANT* src, LCID, USHORT flags, VARTYPE vt) {
  if (dest == nullptr || src == nullptr) return E_INVALIDARG;
  if (!IsTargetType(vt)) return DISP_E_BADVARTYPE;
  Variant source;
  HRESULT hr = VariantCopyInd(&source, src);
  if (FAILED(hr)) return hr;
  Variant result;
  hr = Convert(source, flags, vt, &result);
  if (FAILED(hr)) return hr;
  hr = VariantClear(dest);
  if (FAILED(hr)) return hr;
  *dest = result.Detach();
  return S_OK;
}
