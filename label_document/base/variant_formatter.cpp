#include "label_document/base/variant_formatter.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "platform/com/hresult.h"

namespace label_document {

namespace {

enum class Kind {
  kInteger,
  kString,
  kQuoted,
  kCharacter,
  kFixed,
  kExponent,
  kGeneral,
  kGeneral16,
  kPercent,
  kTime,
  kDateTime,
};

struct Row {
  OLECHAR ch;
  Kind kind;
  unsigned base;
  const char16_t* digits;
  bool isSigned;
  std::u16string_view prefix;  // "#" prefix of integers
  OLECHAR letter;              // exponent letter; quote character of quoted texts
};

constexpr const char16_t* kLower = u"0123456789abcdef";
constexpr const char16_t* kUpper = u"0123456789ABCDEF";

// Searched in this order.
constexpr Row kRows[] = {
    {u'd', Kind::kInteger, 10, kLower, true, {}, 0},
    {u's', Kind::kString, 0, nullptr, false, {}, 0},
    {u'z', Kind::kString, 0, nullptr, false, {}, 0},
    {u'q', Kind::kQuoted, 0, nullptr, false, {}, u'\''},
    {u'Q', Kind::kQuoted, 0, nullptr, false, {}, u'"'},
    {u'c', Kind::kCharacter, 0, nullptr, false, {}, 0},
    {u'o', Kind::kInteger, 8, kLower, false, u"0", 0},
    {u'u', Kind::kInteger, 10, kLower, false, {}, 0},
    {u'x', Kind::kInteger, 16, kLower, false, u"0x", 0},
    {u'X', Kind::kInteger, 16, kUpper, false, u"0X", 0},
    {u'f', Kind::kFixed, 0, nullptr, false, {}, 0},
    {u'e', Kind::kExponent, 0, nullptr, false, {}, u'e'},
    {u'E', Kind::kExponent, 0, nullptr, false, {}, u'E'},
    {u'g', Kind::kGeneral, 0, nullptr, false, {}, u'e'},
    {u'G', Kind::kGeneral, 0, nullptr, false, {}, u'E'},
    {u'i', Kind::kInteger, 10, kLower, true, {}, 0},
    {u'%', Kind::kPercent, 0, nullptr, false, {}, 0},
    {u'p', Kind::kInteger, 10, kLower, false, {}, 0},
    {u't', Kind::kTime, 0, nullptr, false, {}, 0},
    {u'T', Kind::kDateTime, 0, nullptr, false, {}, 0},
    {u'M', Kind::kGeneral16, 0, nullptr, false, {}, u'E'},
};

// Row number plus one by character, for the characters below 128; the first row wins.
struct RowIndex {
  unsigned char slot[128] = {};
  constexpr RowIndex() {
    for (std::size_t i = sizeof(kRows) / sizeof(kRows[0]); i-- > 0;) {
      slot[kRows[i].ch] = static_cast<unsigned char>(i + 1);
    }
  }
};
constexpr RowIndex kRowIndex;

const Row* FindRow(OLECHAR ch) {
  if (ch >= 128 || kRowIndex.slot[ch] == 0) return nullptr;
  return &kRows[kRowIndex.slot[ch] - 1];
}

bool IsPlainScalar(VARTYPE vt);

// A fetched argument; only values that own something are cleared.
struct Fetched : VARIANT {
  Fetched() {
    vt = VT_EMPTY;
    llVal = 0;
  }
  Fetched(const Fetched&) = delete;
  Fetched& operator=(const Fetched&) = delete;
  ~Fetched() {
    if (vt != VT_EMPTY && vt != VT_NULL && !IsPlainScalar(vt)) VariantClear(this);
  }
};

struct Directive {
  bool space = false;
  bool alternate = false;
  bool plus = false;
  bool left = false;
  bool zero = false;
  int width = 0;
  int precision = -1;  // not given
  OLECHAR size = 0;    // 'l', 'h' or 0
  bool allowNull = false;
};

// Decimal digits at p, saturated at INT_MAX; p is left after them.
int ReadDigits(const OLECHAR*& p) {
  long long v = 0;
  while (*p >= u'0' && *p <= u'9') {
    if (v < INT_MAX) v = v * 10 + (*p - u'0');
    ++p;
  }
  return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

int Magnitude(LONG v) {
  long long m = v < 0 ? -static_cast<long long>(v) : v;
  return m > INT_MAX ? INT_MAX : static_cast<int>(m);
}

// Bounded character buffer for one converted value.
template <std::size_t N>
struct TextBuffer {
  OLECHAR text[N];
  std::size_t length = 0;
  void Push(OLECHAR c) {
    if (length < N) text[length++] = c;
  }
  std::u16string_view View() const { return {text, length}; }
};

class Engine {
 public:
  Engine(const VariantFormatter::Sink& sink, const VariantFormatter::Source& source,
         const FormatLocale& locale)
      : sink_(sink), source_(source), locale_(locale) {}

  // Characters appended, or -1 on failure; used_ counts the fetched arguments.
  long long Run(const OLECHAR* format) {
    const OLECHAR* p = format ? format : u"";
    for (;;) {
      const OLECHAR* start = p;
      while (*p != 0 && *p != u'%') ++p;
      if (p != start && !Put(start, static_cast<std::size_t>(p - start))) return -1;
      if (*p == 0) return static_cast<long long>(total_);
      ++p;
      if (!Convert(p)) return -1;
    }
  }
  int Used() const { return used_; }

 private:
  bool Put(const OLECHAR* text, std::size_t n) {
    if (n == 0) return true;
    if (n > static_cast<std::size_t>(INT_MAX) - total_) return false;
    if (!sink_.append(sink_.context, text, n)) return false;
    total_ += n;
    return true;
  }

  bool PutRepeated(OLECHAR c, std::size_t n) {
    OLECHAR chunk[64];
    std::size_t fill = n < 64 ? n : 64;
    for (std::size_t i = 0; i < fill; ++i) chunk[i] = c;
    while (n > 0) {
      std::size_t k = n < 64 ? n : 64;
      if (!Put(chunk, k)) return false;
      n -= k;
    }
    return true;
  }

  // prefix (sign, "0x") and body padded to the width; zeroPad puts zeros between them.
  bool Emit(const Directive& d, std::u16string_view prefix, std::u16string_view body,
            bool zeroPad) {
    std::size_t len = prefix.size() + body.size();
    std::size_t pad = static_cast<std::size_t>(d.width) > len ? d.width - len : 0;
    if (d.left) {
      return Put(prefix.data(), prefix.size()) && Put(body.data(), body.size()) &&
             PutRepeated(u' ', pad);
    }
    if (zeroPad) {
      return Put(prefix.data(), prefix.size()) && PutRepeated(u'0', pad) &&
             Put(body.data(), body.size());
    }
    return PutRepeated(u' ', pad) && Put(prefix.data(), prefix.size()) &&
           Put(body.data(), body.size());
  }

  // The next argument, converted to vt.
  bool Fetch(VARTYPE vt, bool allowNull, Fetched* out) {
    int index = next_;
    next_ = index == INT_MAX ? INT_MAX : index + 1;
    ++used_;
    if (FAILED(source_.fetch(source_.context, index, vt, allowNull, out))) return false;
    // A source that delivers another type than asked for fails the directive.
    return out->vt == vt || (allowNull && out->vt == VT_NULL);
  }

  bool Convert(const OLECHAR*& p) {
    if (*p == 0) {
      Put(u"%", 1);
      return false;
    }
    if (*p == u'[') {
      // The name documents the field only; arguments are still taken in order.
      while (*p != 0 && *p != u']') ++p;
      if (*p == 0) return CutOff();
      ++p;
    } else if (*p == u'(') {
      const OLECHAR* digits = ++p;
      while (*p != 0 && *p != u')') ++p;
      if (*p == 0) return CutOff();
      int index = 0;
      if (!VariantFormatter::ParseWideDecimal(
              {digits, static_cast<std::size_t>(p - digits)}, &index)) {
        return false;  // DISP_E_TYPEMISMATCH
      }
      next_ = index;
      ++p;
    }

    Directive d;
    for (;; ++p) {
      if (*p == u' ') d.space = true;
      else if (*p == u'#') d.alternate = true;
      else if (*p == u'+') d.plus = true;
      else if (*p == u'-') d.left = true;
      else if (*p == u'0') d.zero = true;
      else break;
    }
    if (*p == u'*') {
      ++p;
      Fetched w;
      if (!Fetch(VT_I4, false, &w)) return false;
      if (w.lVal < 0) d.left = true;
      d.width = Magnitude(w.lVal);
    } else {
      d.width = ReadDigits(p);
    }
    if (d.width > VariantFormatter::kMaxWidth) d.width = VariantFormatter::kMaxWidth;
    if (*p == u'.') {
      ++p;
      if (*p == u'*') {
        ++p;
        Fetched v;
        if (!Fetch(VT_I4, false, &v)) return false;
        d.precision = Magnitude(v.lVal);
      } else {
        d.precision = ReadDigits(p);
      }
      if (d.precision > VariantFormatter::kMaxPrecision) {
        d.precision = VariantFormatter::kMaxPrecision;
      }
    }
    if (*p == u'l' || *p == u'h') d.size = *p++;
    if (*p == u'N') {
      d.allowNull = true;
      ++p;
    }
    OLECHAR ch = *p;
    if (ch == 0) return CutOff();
    ++p;

    if (ch == u'a') {
      // Looks at the argument without taking it.
      Fetched peek;
      HRESULT hr = source_.fetch(source_.context, next_, VT_VARIANT, d.allowNull, &peek);
      if (FAILED(hr)) {
        ++used_;
        return false;
      }
      ch = VariantFormatter::PickAutoConversion(
          peek.vt, FormatLocale::View(locale_.autoPreferences));
      if (ch == 0) return Put(u"%a", 2);
    }
    const Row* row = FindRow(ch);
    if (row == nullptr) {
      OLECHAR unknown[2] = {u'%', ch};
      return Put(unknown, 2);
    }
    switch (row->kind) {
      case Kind::kInteger:
        return Integer(*row, d);
      case Kind::kString:
      case Kind::kQuoted:
        return String(*row, d);
      case Kind::kCharacter:
        return Character(d);
      case Kind::kFixed:
      case Kind::kExponent:
      case Kind::kGeneral:
      case Kind::kGeneral16:
        return Float(*row, d);
      case Kind::kPercent:
        return Emit(d, {}, u"%", false);
      case Kind::kTime:
      case Kind::kDateTime:
        return DateTime(*row, d);
    }
    return false;
  }

  // The format ended inside a directive.
  bool CutOff() {
    Put(u"%", 1);
    return false;
  }

  bool EmitNull(const Directive& d) {
    return Emit(d, {}, FormatLocale::View(locale_.nullText), false);
  }

  bool Integer(const Row& row, Directive d) {
    Fetched v;
    if (!Fetch(d.size == u'h' ? VT_I2 : VT_I4, d.allowNull, &v)) return false;
    if (v.vt == VT_NULL) return EmitNull(d);
    std::int32_t value = d.size == u'h' ? static_cast<std::int32_t>(v.iVal) : v.lVal;

    TextBuffer<4> sign;
    std::uint32_t magnitude = static_cast<std::uint32_t>(value);
    if (row.isSigned) {
      if (value < 0) {
        sign.Push(u'-');
        magnitude = 0u - magnitude;
      } else if (d.plus) {
        sign.Push(u'+');
      } else if (d.space) {
        sign.Push(u' ');
      }
    }
    int precision = d.precision;
    if (d.zero) {
      int raised = d.width - static_cast<int>(sign.length);
      if (raised > precision) precision = raised;
    }

    OLECHAR reversed[32];
    int n = 0;
    std::uint32_t rest = magnitude;
    if (row.base == 10) {
      do {
        reversed[n++] = static_cast<OLECHAR>(u'0' + rest % 10);
        rest /= 10;
      } while (rest != 0);
    } else {
      unsigned shift = row.base == 16 ? 4 : 3;
      do {
        reversed[n++] = row.digits[rest & (row.base - 1)];
        rest >>= shift;
      } while (rest != 0);
    }

    TextBuffer<VariantFormatter::kMaxWidth + 40> text;
    for (std::size_t i = 0; i < sign.length; ++i) text.Push(sign.text[i]);
    if (d.alternate && magnitude != 0 && !row.prefix.empty()) {
      bool startsWithZero = precision > n;
      if (row.base != 8 || !startsWithZero) {
        for (OLECHAR c : row.prefix) text.Push(c);
      }
    }
    for (int i = n; i < precision; ++i) text.Push(u'0');
    while (n > 0) text.Push(reversed[--n]);
    return Emit(d, {}, text.View(), false);
  }

  bool String(const Row& row, const Directive& d) {
    Fetched v;
    if (!Fetch(VT_BSTR, d.allowNull, &v)) return false;
    if (v.vt == VT_NULL) return EmitNull(d);
    std::u16string_view text(v.bstrVal ? v.bstrVal : u"", SysStringLen(v.bstrVal));
    if (row.kind == Kind::kQuoted) {
      try {
        quoted_.clear();
        quoted_.reserve(text.size() + 2);
        quoted_.push_back(row.letter);
        for (OLECHAR c : text) {
          quoted_.push_back(c);
          if (c == row.letter) quoted_.push_back(c);
        }
        quoted_.push_back(row.letter);
      } catch (const std::bad_alloc&) {
        return false;
      }
      text = quoted_;
    }
    if (d.precision >= 0 && text.size() > static_cast<std::size_t>(d.precision)) {
      text = text.substr(0, d.precision);
    }
    return Emit(d, {}, text, false);
  }

  bool Character(const Directive& d) {
    Fetched v;
    if (!Fetch(VT_I4, d.allowNull, &v)) return false;
    if (v.vt == VT_NULL) return EmitNull(d);
    OLECHAR c = static_cast<OLECHAR>(static_cast<std::uint32_t>(v.lVal) & 0xFFFFu);
    TextBuffer<VariantFormatter::kMaxPrecision> text;
    int count = d.precision < 0 ? 1 : d.precision;
    for (int i = 0; i < count; ++i) text.Push(c);
    return Emit(d, {}, text.View(), false);
  }

  bool DateTime(const Row& row, const Directive& d) {
    Fetched v;
    if (!Fetch(VT_DATE, d.allowNull, &v)) return false;
    if (v.vt == VT_NULL) return EmitNull(d);
    std::u16string_view patternText;
    if (d.size == u'l') {
      patternText = FormatLocale::View(locale_.dateTimePattern);
    } else if (row.kind == Kind::kTime) {
      patternText = FormatLocale::View(locale_.timePattern);
    } else if (d.size == u'h') {
      patternText = FormatLocale::View(locale_.datePattern);
    } else {
      patternText = FormatLocale::View(locale_.dateTimePattern);
    }
    OLECHAR text[VariantFormatter::kMaxDateText];
    std::size_t n = VariantFormatter::FormatDatePattern(patternText, v.date, locale_, text);
    return Emit(d, {}, {text, n}, false);
  }

  bool Float(const Row& row, const Directive& d) {
    Fetched v;
    if (!Fetch(VT_R8, d.allowNull, &v)) return false;
    if (v.vt == VT_NULL) return EmitNull(d);
    double value = v.dblVal;
    // NaN and the infinities never reach the scaling loop: the text alone, without a sign.
    if (!std::isfinite(value)) return EmitNotANumber(d);

    int precision = d.precision < 0 ? 6 : d.precision;
    if (precision > 502) precision = 502;
    if (row.kind == Kind::kGeneral && precision > 0) --precision;
    if (row.kind == Kind::kGeneral16) precision = 16;

    TextBuffer<4> sign;
    if (value < 0) {
      sign.Push(u'-');
      value = -value;
    } else if (d.plus) {
      sign.Push(u'+');
    } else if (d.space) {
      sign.Push(u' ');
    }

    double r = 0.5;
    for (int i = 0; i < precision; ++i) r *= 0.1;
    if (row.kind == Kind::kFixed) value += r;

    int exponent = 0;
    if (value > 0) {
      while (value >= 1e8 && exponent <= 350) {
        value *= 1e-8;
        exponent += 8;
      }
      while (value >= 10 && exponent <= 350) {
        value *= 0.1;
        ++exponent;
      }
      while (value < 1e-8 && exponent >= -350) {
        value *= 1e8;
        exponent -= 8;
      }
      while (value < 1 && exponent >= -350) {
        value *= 10;
        --exponent;
      }
    }
    if (exponent < -350 || exponent > 350) return EmitNotANumber(d);  // guard only

    if (row.kind != Kind::kFixed) {
      value += r;
      if (value >= 10) {
        value *= 0.1;
        ++exponent;
      }
    }

    bool strip = false;
    bool fixed = row.kind == Kind::kFixed;
    if (row.kind == Kind::kGeneral || row.kind == Kind::kGeneral16) {
      strip = !d.alternate;
      fixed = exponent >= -4 && exponent <= precision;
      if (fixed) precision -= exponent;
    }
    if (fixed && exponent + precision >= 482) fixed = false;

    TextBuffer<600> text;
    int count = 0;
    std::size_t point = 0;
    bool hasPoint = precision > 0 || d.alternate;
    auto digit = [&] {
      text.Push(static_cast<OLECHAR>(u'0' + VariantFormatter::NextFloatDigit(&value, &count)));
    };
    if (fixed) {
      if (exponent >= 0) {
        for (int i = 0; i <= exponent; ++i) digit();
      } else {
        text.Push(u'0');
      }
      if (hasPoint) {
        point = text.length;
        text.Push(locale_.decimalPoint);
      }
      int zeros = 0;
      if (exponent < 0) {
        zeros = -exponent - 1 < precision ? -exponent - 1 : precision;
        for (int i = 0; i < zeros; ++i) text.Push(u'0');
      }
      for (int i = zeros; i < precision; ++i) digit();
      if (strip && hasPoint) StripZeros(&text, point);
    } else {
      digit();
      if (hasPoint) {
        point = text.length;
        text.Push(locale_.decimalPoint);
      }
      for (int i = 0; i < precision; ++i) digit();
      if (strip && hasPoint) StripZeros(&text, point);
      if (exponent != 0 || row.kind == Kind::kExponent) {
        // "f" falls back to this form only for huge values; it takes "e" for its letter.
        text.Push(row.letter != 0 ? row.letter : u'e');
        text.Push(exponent < 0 ? u'-' : u'+');
        int e = exponent < 0 ? -exponent : exponent;
        if (e >= 100) text.Push(static_cast<OLECHAR>(u'0' + e / 100));
        text.Push(static_cast<OLECHAR>(u'0' + e / 10 % 10));
        text.Push(static_cast<OLECHAR>(u'0' + e % 10));
      }
    }
    return Emit(d, sign.View(), text.View(), d.zero && !d.left);
  }

  template <std::size_t N>
  static void StripZeros(TextBuffer<N>* text, std::size_t point) {
    while (text->length > point + 1 && text->text[text->length - 1] == u'0') --text->length;
    if (text->length == point + 1) --text->length;
  }

  bool EmitNotANumber(const Directive& d) {
    return Emit(d, {}, FormatLocale::View(locale_.notANumberText), false);
  }

  const VariantFormatter::Sink& sink_;
  const VariantFormatter::Source& source_;
  const FormatLocale& locale_;
  std::size_t total_ = 0;
  int next_ = 0;
  int used_ = 0;
  std::u16string quoted_;
};

bool IsPlainScalar(VARTYPE vt) {
  switch (vt) {
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_ERROR:
    case VT_BOOL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}

int FailureResult(int used) { return used > 1 ? -used : -1; }

}  // namespace

// ---- WideOutput ----

VariantFormatter::WideOutput::~WideOutput() {
  if (data_ != inline_) std::free(data_);
}

bool VariantFormatter::WideOutput::Append(const OLECHAR* text, std::size_t n) {
  if (n == 0) return true;
  if (n > limit_ - length_) return false;
  if (n > capacity_ - length_) {
    std::size_t want = length_ + n;
    std::size_t grown = capacity_ * 2;
    if (grown < want) grown = want;
    if (grown > limit_) grown = limit_;
    OLECHAR* block;
    if (data_ == inline_) {
      block = static_cast<OLECHAR*>(std::malloc(grown * sizeof(OLECHAR)));
      if (block != nullptr) std::memcpy(block, inline_, length_ * sizeof(OLECHAR));
    } else {
      block = static_cast<OLECHAR*>(std::realloc(data_, grown * sizeof(OLECHAR)));
    }
    if (block == nullptr) return false;
    data_ = block;
    capacity_ = grown;
  }
  std::memcpy(data_ + length_, text, n * sizeof(OLECHAR));
  length_ += n;
  return true;
}

bool VariantFormatter::AppendWideOutput(void* output, const OLECHAR* text, std::size_t n) {
  return static_cast<WideOutput*>(output)->Append(text, n);
}

// ---- Arguments ----

HRESULT VariantFormatter::FetchVariantArgument(void* arguments, int index, VARTYPE vt,
                                               bool allowNull, VARIANT* out) {
  const auto* args = static_cast<const Arguments*>(arguments);
  if (args->values == nullptr || index < 0 || index >= args->count) return DISP_E_PARAMNOTFOUND;
  const VARIANT* value = &args->values[index];
  platform::com::Variant resolved;
  if ((value->vt & VT_BYREF) != 0 || value->vt == VT_DISPATCH || value->vt == VT_UNKNOWN) {
    HRESULT hr = platform::com::ResolveDefaultValue(&resolved, value);
    if (FAILED(hr)) return hr;
    value = &resolved;
  }
  if (value->vt == VT_NULL && allowNull) {
    out->vt = VT_NULL;
    return S_OK;
  }
  if (vt == VT_VARIANT) return VariantCopy(out, value);
  if (value->vt == vt && IsPlainScalar(vt)) {
    *out = *value;
    return S_OK;
  }
  return VariantChangeType(out, value, 0, vt);
}

// ---- Format ----

int VariantFormatter::FormatCore(const Sink& sink, const OLECHAR* format, const Source& source,
                                 const FormatLocale& locale) {
  Engine engine(sink, source, locale);
  long long n = engine.Run(format);
  return n < 0 ? FailureResult(engine.Used()) : static_cast<int>(n);
}

int VariantFormatter::Format(const OLECHAR* format, const FormatLocale& locale,
                             const VARIANT* arguments, int count, BSTR* out) {
  if (out == nullptr) return -1;
  Arguments args{arguments, arguments != nullptr && count > 0 ? count : 0};
  WideOutput output;
  Sink sink{&AppendWideOutput, &output};
  Source source{&FetchVariantArgument, &args};
  Engine engine(sink, source, locale);
  long long n = engine.Run(format);
  if (n < 0) return FailureResult(engine.Used());
  BSTR text = SysAllocStringLen(output.Data(), static_cast<UINT>(output.Length()));
  if (text == nullptr) return FailureResult(engine.Used());
  *out = text;
  return static_cast<int>(n);
}

// ---- Helpers ----

bool VariantFormatter::OleDateToFields(DATE date, DateFields* fields) {
  constexpr double kMin = -657434;
  constexpr double kMax = 2958465;
  if (!(date > kMin - 1 && date < kMax + 1)) return false;  // NaN fails too
  constexpr double kHalfSecond = 1.0 / 172800;
  double shifted = date >= 0 ? date + kHalfSecond : date - kHalfSecond;
  double whole = std::trunc(shifted);
  if (whole < kMin || whole > kMax) return false;
  long long days = static_cast<long long>(whole);
  long long seconds = static_cast<long long>(std::fabs(shifted - whole) * 86400);
  if (seconds > 86399) seconds = 86399;

  // Days since 1 March 0000 of the proleptic Gregorian calendar; 30 December 1899 is 693899.
  long long z = days + 693899;
  long long era = (z >= 0 ? z : z - 146096) / 146097;
  long long doe = z - era * 146097;
  long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long long mp = (5 * doy + 2) / 153;
  int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  fields->year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
  fields->month = month;
  fields->day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  fields->weekday = static_cast<int>((days + 693958) % 7 + 1);
  fields->hour = static_cast<int>(seconds / 3600);
  fields->minute = static_cast<int>(seconds / 60 % 60);
  fields->second = static_cast<int>(seconds % 60);
  return true;
}

std::size_t VariantFormatter::FormatDatePattern(std::u16string_view pattern, DATE date,
                                                const FormatLocale& locale, OLECHAR* out) {
  DateFields f;
  if (!OleDateToFields(date, &f)) return 0;
  std::size_t n = 0;
  auto add = [&](std::u16string_view text) {
    if (text.size() > kMaxDateText - n) return false;
    std::memcpy(out + n, text.data(), text.size() * sizeof(OLECHAR));
    n += text.size();
    return true;
  };
  auto number = [&](int digits, int value) {
    OLECHAR buf[4];
    return add({buf, static_cast<std::size_t>(FormatZeroPadded(buf, digits, value))});
  };
  for (OLECHAR c : pattern) {
    bool ok;
    switch (c) {
      case u'Y': ok = number(4, f.year); break;
      case u'y': ok = number(2, f.year); break;
      case u'M': ok = number(2, f.month); break;
      case u'O': ok = add(FormatLocale::View(locale.monthNames[f.month - 1])); break;
      case u'd': ok = number(2, f.day); break;
      case u'D': ok = number(1, f.weekday); break;
      case u'W': ok = add(FormatLocale::View(locale.dayNames[f.weekday - 1])); break;
      case u'H': ok = number(2, f.hour); break;
      case u'h': ok = number(2, f.hour > 12 ? f.hour - 12 : f.hour); break;
      case u'm': ok = number(2, f.minute); break;
      case u's': ok = number(2, f.second); break;
      case u'p':
        ok = add(f.hour <= 12 ? FormatLocale::View(locale.amText)
                              : FormatLocale::View(locale.pmText));
        break;
      default: ok = add({&c, 1}); break;
    }
    if (!ok) return 0;
  }
  return n;
}

int VariantFormatter::FormatZeroPadded(OLECHAR* out, int n, long long value) {
  if (n < 0 || n >= 64 || value < 0) return 0;
  for (int i = n - 1; i >= 0; --i) {
    out[i] = static_cast<OLECHAR>(u'0' + value % 10);
    value /= 10;
  }
  return n;
}

int VariantFormatter::NextFloatDigit(double* value, int* count) {
  if (*count >= 16) return 0;
  ++*count;
  double v = *value;
  int digit = v >= 9 ? 9 : v > 0 ? static_cast<int>(v) : 0;
  *value = (v - digit) * 10;
  return digit;
}

OLECHAR VariantFormatter::PickAutoConversion(VARTYPE vt, std::u16string_view preferences) {
  std::u16string_view list;
  switch (vt) {
    case VT_EMPTY: list = u"sdiuxXogGeEtTqQ"; break;
    case VT_NULL: list = u"sdiuxXoeEgGtTqQ"; break;
    case VT_I2:
    case VT_I4:
    case VT_I1:
    case VT_INT: list = u"diuxXogGeEcsqQ"; break;
    case VT_R4:
    case VT_CY: list = u"gGeEdiuxXosqQ"; break;
    case VT_R8: list = u"gGeEdiuxXoTtsqQ"; break;
    case VT_DATE: list = u"tTgGeEdiuxXosqQ"; break;
    case VT_BSTR: list = u"sqQgGeEdiuxXoTt"; break;
    case VT_ERROR:
    case VT_BOOL: list = u"diuxXogGeEsqQ"; break;
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_UINT: list = u"uxXodigGeEcsqQ"; break;
    default: return 0;
  }
  return FirstCommonChar(list, preferences);
}

OLECHAR VariantFormatter::FirstCommonChar(std::u16string_view text, std::u16string_view set) {
  for (OLECHAR c : text) {
    if (set.find(c) != std::u16string_view::npos) return c;
  }
  return 0;
}

bool VariantFormatter::ParseWideDecimal(std::u16string_view text, int* value) {
  std::size_t i = 0;
  bool negative = i < text.size() && text[i] == u'-';
  if (negative) ++i;
  long long v = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    any = true;
    if (v <= INT_MAX) v = v * 10 + (text[i] - u'0');
  }
  if (!any) {
    *value = 0;
    return false;
  }
  if (negative) v = -v;
  *value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
  return true;
}

}  // namespace label_document
