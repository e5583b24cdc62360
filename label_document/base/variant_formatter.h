#pragma once
// VariantFormatter: printf-style formatting over an array of VARIANT arguments into UTF-16.
// Every command line of the label text format is written through it.
//
// Directive: "%" [ "[" name "]" | "(" index ")" ] flags(" #+-0") [width | "*"]
//            [ "." (precision | "*") ] [ "l" | "h" ] [ "N" ] conversion
// Conversions: d i o u x X p (integers), s z q Q (texts), c (character), f e E g G M (floating
// point), t T (date and time), % (percent sign), a (picked from the argument's type).
#include <cstddef>
#include <string_view>

#include "label_document/base/format_locale.h"
#include "platform/com/variant.h"

namespace label_document {

class VariantFormatter {
 public:
  static constexpr int kMaxWidth = 502;
  static constexpr int kMaxPrecision = 472;
  // A date text longer than this gives an empty text.
  static constexpr std::size_t kMaxDateText = 479;
  // Texts the formatter delivers are cut off (the call fails) at this many characters.
  static constexpr std::size_t kMaxOutput = 0x0FFFFFFF;

  // Receives output: appends n characters; false when memory runs out.
  struct Sink {
    bool (*append)(void* context, const OLECHAR* text, std::size_t n);
    void* context;
  };
  // Delivers argument index converted to vt into out (VT_EMPTY on entry); with allowNull a
  // VT_NULL argument stays VT_NULL.
  struct Source {
    HRESULT (*fetch)(void* context, int index, VARTYPE vt, bool allowNull, VARIANT* out);
    void* context;
  };

  // Heap text grown piece by piece; the context of AppendWideOutput. The first characters are
  // kept inline, so short lines allocate nothing.
  class WideOutput {
   public:
    explicit WideOutput(std::size_t limit = kMaxOutput) : limit_(limit) {}
    WideOutput(const WideOutput&) = delete;
    WideOutput& operator=(const WideOutput&) = delete;
    ~WideOutput();

    bool Append(const OLECHAR* text, std::size_t n);
    const OLECHAR* Data() const { return data_; }
    std::size_t Length() const { return length_; }
    std::u16string_view View() const { return {data_, length_}; }

   private:
    static constexpr std::size_t kInline = 256;
    OLECHAR inline_[kInline];
    OLECHAR* data_ = inline_;
    std::size_t length_ = 0;
    std::size_t capacity_ = kInline;
    std::size_t limit_;
  };

  // The arguments of Format; the context of FetchVariantArgument.
  struct Arguments {
    const VARIANT* values;
    int count;
  };

  // Formats format over arguments[0..count-1]. On success stores a new BSTR in out ("" when
  // nothing was produced) and returns the number of characters. On failure returns a negative
  // number whose magnitude is the count of arguments used so far (at least 1) and leaves out
  // untouched; a null out gives -1.
  static int Format(const OLECHAR* format, const FormatLocale& locale, const VARIANT* arguments,
                    int count, BSTR* out);

  // The engine: returns the number of characters appended to sink, or the negative failure
  // result of Format.
  static int FormatCore(const Sink& sink, const OLECHAR* format, const Source& source,
                        const FormatLocale& locale);

  // Sink over a WideOutput.
  static bool AppendWideOutput(void* output, const OLECHAR* text, std::size_t n);
  // Source over Arguments: an index outside the array gives DISP_E_PARAMNOTFOUND; the argument
  // is resolved (by-reference values dereferenced, objects replaced by their default value),
  // then copied as it is for VT_VARIANT, else converted with VariantChangeType.
  static HRESULT FetchVariantArgument(void* arguments, int index, VARTYPE vt, bool allowNull,
                                      VARIANT* out);

  struct DateFields {
    int year;
    int month;    // 1..12
    int day;      // 1..31
    int weekday;  // 1 = Sunday .. 7 = Saturday
    int hour;
    int minute;
    int second;
  };
  // Splits an automation date (days since 30 December 1899; a negative date's fraction is its
  // time of day by magnitude), rounded to the nearest second. False outside -657434..2958465.
  static bool OleDateToFields(DATE date, DateFields* fields);

  // Applies a date pattern: Y year, y year in 2 digits, M month, O month name, d day,
  // D weekday number, W weekday name, H hour, h hour 1..12, m minute, s second, p am/pm text;
  // other characters are copied. Writes into out (kMaxDateText characters at most, no
  // terminator) and returns the length; 0 for a date outside the range or a longer result.
  static std::size_t FormatDatePattern(std::u16string_view pattern, DATE date,
                                       const FormatLocale& locale, OLECHAR* out);

  // Writes value in decimal with exactly n digits (leading zeros, or its low n digits) and
  // returns n; writes nothing and returns 0 for n outside 0..63 or a negative value.
  static int FormatZeroPadded(OLECHAR* out, int n, long long value);

  // The next digit of a value scaled into [0, 10): its integer part, the value becoming
  // (value - digit) * 10. count counts the digits produced; after 16 every digit is 0.
  static int NextFloatDigit(double* value, int* count);

  // The conversion "a" picks for an argument type: the first character of the type's list that
  // also occurs in preferences; 0 when none.
  static OLECHAR PickAutoConversion(VARTYPE vt, std::u16string_view preferences);

  // The first character of text that occurs in set; 0 when none.
  static OLECHAR FirstCommonChar(std::u16string_view text, std::u16string_view set);

  // Optional "-" then decimal digits up to the first non-digit, saturated to the int range.
  // False (value 0) when no digit is found.
  static bool ParseWideDecimal(std::u16string_view text, int* value);
};

}  // namespace label_document
