/*
 * Checks VariantFormatter, which expands printf-like formats over an array of VARIANTs, and
 * FormatLocale, which holds the texts and patterns it prints with. Format returns the number of
 * characters and hands out a BSTR; a failure returns a negative number and leaves the output
 * unassigned. FormatCore works with callbacks instead: it draws arguments from a Source and passes
 * text to a Sink, which lets tests force failures on either side. Tables of format, arguments and
 * expected text run through FormatText and ExpectCases, and the date, digit and parsing helpers
 * are also called directly.
 */
#include "label_document/base/variant_formatter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/hresult.h"

using namespace label_document;

namespace {

using platform::com::Variant;
// Format is given a Variant array, so an element must be as large as a plain VARIANT, or the
// second argument would be looked for in the wrong place.
static_assert(sizeof(Variant) == sizeof(VARIANT));

struct Result {
  int n;
  std::u16string text;
};

// Formats over args with the given locale; text is "<untouched>" when the call failed.
Result FormatText(const char16_t* format, const std::vector<Variant>& args,
           const FormatLocale& locale = FormatLocale(true)) {
  BSTR out = nullptr;
  // out stays null when the call fails. An empty result is a non-null string of length 0, so the
  // two can be told apart.
  int n = VariantFormatter::Format(format, locale, args.empty() ? nullptr : args.data(),
                                   static_cast<int>(args.size()), &out);
  Result r{n, out ? std::u16string(out, SysStringLen(out)) : u"<untouched>"};
  SysFreeString(out);
  return r;
}

std::string Utf8(std::u16string_view s) { return platform::com::Utf16ToUtf8(s); }

// Appends each view with its length, so embedded NULs survive.
std::u16string Join(std::initializer_list<std::u16string_view> parts) {
  std::u16string r;
  for (std::u16string_view p : parts) r.append(p);
  return r;
}

struct Case {
  const char16_t* format;
  std::vector<Variant> args;
  const char16_t* expected;
};

// The returned count must equal the text length in UTF-16 units. expected ends at its first NUL,
// so results with embedded NULs cannot be checked through this helper.
void ExpectCases(const std::vector<Case>& cases, const FormatLocale& locale = FormatLocale(true)) {
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.format));
    Result r = FormatText(c.format, c.args, locale);
    EXPECT_EQ(r.text, std::u16string(c.expected));
    EXPECT_EQ(r.n, static_cast<int>(std::u16string_view(c.expected).size()));
  }
}

Variant I4(LONG v) { return Variant::I4(v); }
Variant R8(double v) { return Variant::R8(v); }
Variant Str(std::u16string_view v) { return Variant::Str(v); }
Variant Date(DATE v) { return Variant::Date(v); }
Variant Typed(VARTYPE vt, LONG v) {
  Variant r;
  r.vt = vt;
  // llVal covers eight bytes, so clearing it first leaves zeros above the four bytes that lVal
  // sets.
  r.llVal = 0;
  r.lVal = v;
  return r;
}

// The zero flag acts as a precision equal to the width, less one for a sign: %05d of -42 gets four
// digits, -0042. It therefore overrides a smaller precision, as in %08.3d, and still works beside
// the minus flag. A 0x prefix is not subtracted, so %#08x of 255 is ten characters long.
TEST(VariantFormatterInteger, FlagsWidthAndPrecision) {
  // A precision of 0 still prints the digit of a zero value, where C's printf prints nothing. The
  // # prefix is left out for zero, and p prints like d.
  ExpectCases({
      {u"%d", {I4(-5)}, u"-5"},
      {u"%+d", {I4(5)}, u"+5"},
      {u"%+d", {I4(-5)}, u"-5"},
      {u"% d", {I4(5)}, u" 5"},
      {u"%+ d", {I4(5)}, u"+5"},
      {u"%05d", {I4(-42)}, u"-0042"},
      {u"%-05d", {I4(42)}, u"00042"},  // zero acts through the precision
      {u"%-4d|", {I4(7)}, u"7   |"},
      {u"%5d|", {I4(42)}, u"   42|"},
      {u"%.3d", {I4(7)}, u"007"},
      {u"%08.3d", {I4(7)}, u"00000007"},
      {u"%8.3d", {I4(-7)}, u"    -007"},
      {u"%.0d", {I4(0)}, u"0"},
      {u"%i", {I4(12)}, u"12"},
      {u"%p", {I4(12)}, u"12"},
      {u"%ld", {I4(7)}, u"7"},
      {u"%u", {I4(-1)}, u"4294967295"},
      {u"%+u", {I4(3)}, u"3"},  // unsigned rows take no sign
      {u"%x", {I4(-1)}, u"ffffffff"},
      {u"%X", {I4(0xABCDEF)}, u"ABCDEF"},
      {u"%o", {I4(8)}, u"10"},
      {u"%#x", {I4(255)}, u"0xff"},
      {u"%#X", {I4(255)}, u"0XFF"},
      {u"%#x", {I4(0)}, u"0"},
      {u"%#08x", {I4(255)}, u"0x000000ff"},
      {u"%#o", {I4(0)}, u"0"},
      {u"%#o", {I4(8)}, u"010"},
      {u"%#.3o", {I4(8)}, u"010"},  // already begins with 0
      {u"%d", {I4(INT_MIN)}, u"-2147483648"},
      {u"%x", {I4(INT_MIN)}, u"80000000"},
      {u"%d", {I4(INT_MAX)}, u"2147483647"},
      {u"%hd", {Variant::I2(-3)}, u"-3"},
      {u"%hu", {Variant::I2(-1)}, u"4294967295"},  // widened with its sign
      {u"%*d|", {I4(5), I4(42)}, u"   42|"},
      {u"%*d|", {I4(-5), I4(42)}, u"42   |"},  // negative width left-justifies
      {u"%.*d", {I4(-3), I4(7)}, u"007"},    // negative precision counts by magnitude
      {u"%d", {Str(u"12")}, u"12"},
  });
}

TEST(VariantFormatterInteger, ShortSizeFailsOnOverflow) {
  // h asks for a 16-bit value. 70000 does not fit, and the call fails instead of printing the low
  // bits, 4464.
  Result r = FormatText(u"%hd", {I4(70000)});
  EXPECT_EQ(r.n, -1);
  EXPECT_EQ(r.text, u"<untouched>");
}

// Exact halves round up here: 0.125 with two decimals gives 0.13 and 2.5 with none gives 3, where
// a C library that rounds halves to even prints 0.12 and 2. A carry can change the exponent, so it
// has to be fixed after rounding.
TEST(VariantFormatterFloat, FixedExponentAndGeneral) {
  // g takes the exponent form when the exponent is below -4 or reaches the precision, 6 by
  // default: 123456 stays fixed, 1e6 becomes 1e+06. It drops trailing zeros unless # is given, and
  // a precision of 0 counts as 1. M behaves like g with 16 digits and a capital E.
  ExpectCases({
      {u"%f", {R8(1.5)}, u"1.500000"},
      {u"%.2f", {R8(0.125)}, u"0.13"},
      {u"%f", {R8(0)}, u"0.000000"},
      {u"%f", {R8(-1.5)}, u"-1.500000"},
      {u"%+f", {R8(1)}, u"+1.000000"},
      {u"% .1f", {R8(2)}, u" 2.0"},
      {u"%.0f", {R8(2.5)}, u"3"},
      {u"%#.0f", {R8(3)}, u"3."},
      {u"%.3f", {R8(0.0005)}, u"0.001"},
      {u"%.3f", {R8(0.00004)}, u"0.000"},
      {u"%f", {R8(123456.789)}, u"123456.789000"},
      {u"%e", {R8(0)}, u"0.000000e+00"},
      {u"%e", {R8(1.5)}, u"1.500000e+00"},
      {u"%E", {R8(12345)}, u"1.234500E+04"},
      {u"%.2e", {R8(-0.000123)}, u"-1.23e-04"},
      {u"%.0e", {R8(5)}, u"5e+00"},
      {u"%#.0e", {R8(5)}, u"5.e+00"},
      {u"%e", {R8(9.9999999)}, u"1.000000e+01"},  // rounding reaches 10
      {u"%.3e", {R8(1e300)}, u"1.000e+300"},
      {u"%e", {R8(1e-300)}, u"1.000000e-300"},
      {u"%g", {R8(0.0001)}, u"0.0001"},
      {u"%g", {R8(0.00001)}, u"1e-05"},
      {u"%G", {R8(0.00001)}, u"1E-05"},
      {u"%g", {R8(1234567)}, u"1.23457e+06"},
      {u"%g", {R8(123456)}, u"123456"},
      {u"%g", {R8(100000)}, u"100000"},
      {u"%g", {R8(1e6)}, u"1e+06"},
      {u"%g", {R8(1e100)}, u"1e+100"},
      {u"%g", {R8(0)}, u"0"},
      {u"%g", {R8(1.5)}, u"1.5"},
      {u"%g", {R8(-2.25)}, u"-2.25"},
      {u"%#g", {R8(1)}, u"1.00000"},
      {u"%.3g", {R8(0.00012345)}, u"0.000123"},
      {u"%.0g", {R8(7)}, u"7"},
      {u"%M", {R8(0.1)}, u"0.1"},
      {u"%M", {R8(1.0 / 3)}, u"0.3333333333333333"},
      {u"%M", {R8(1e20)}, u"1E+20"},
      {u"%.2M", {R8(2.5)}, u"2.5"},  // M keeps its 16 digits
      {u"%f", {I4(3)}, u"3.000000"},
  });
}

TEST(VariantFormatterFloat, WidthAndZeroPadding) {
  // Zeros go between the sign and the digits, and the width counts the sign: -3.14 in ten places
  // is -000003.14. 1.500000e+00 already fills twelve places, so no zero is added there.
  ExpectCases({
      {u"%010.2f", {R8(-3.14159)}, u"-000003.14"},
      {u"%+08.1f", {R8(2.5)}, u"+00002.5"},
      {u"%8.2f", {R8(3.14159)}, u"    3.14"},
      {u"%-8.2f|", {R8(3.14159)}, u"3.14    |"},
      {u"%-08.2f|", {R8(3.14159)}, u"3.14    |"},  // "-" wins over "0"
      {u"%012e", {R8(1.5)}, u"1.500000e+00"},
      {u"%014e", {R8(-1.5)}, u"-01.500000e+00"},
  });
}

TEST(VariantFormatterFloat, LocaleDecimalPoint) {
  FormatLocale locale(true);
  // g trims trailing zeros, and this has to work behind the locale's mark as well as behind a
  // point: 0.25 gives 0,25.
  locale.decimalPoint = u',';
  ExpectCases({{u"%.2f", {R8(1.5)}, u"1,50"},
               {u"%g", {R8(0.25)}, u"0,25"},
               {u"%e", {R8(1.5)}, u"1,500000e+00"}},
              locale);
}

TEST(VariantFormatterFloat, NotANumberAndInfinitiesPrintTheNotANumberText) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The locale's text replaces the whole number. The sign, the plus flag and the difference
  // between infinity and NaN are lost, but the width still applies.
  ExpectCases({
      {u"%f", {R8(nan)}, u"NaN"},
      {u"%e", {R8(inf)}, u"NaN"},
      {u"%g", {R8(-inf)}, u"NaN"},
      {u"%+G", {R8(-nan)}, u"NaN"},
      {u"%M", {R8(inf)}, u"NaN"},
      {u"%05f", {R8(nan)}, u"  NaN"},  // no zeros in a text
      {u"%-5f|", {R8(inf)}, u"NaN  |"},
  });
  FormatLocale locale(true);
  FormatLocale::Assign(locale.notANumberText, u"n/a");
  ExpectCases({{u"[%f]", {R8(inf)}, u"[n/a]"}}, locale);
}

TEST(VariantFormatterFloat, ExtremeValues) {
  const double denormal = std::numeric_limits<double>::denorm_min();
  ExpectCases({
      {u"%e", {R8(DBL_MAX)}, u"1.797693e+308"},
      {u"%E", {R8(-DBL_MAX)}, u"-1.797693E+308"},
      {u"%g", {R8(DBL_MAX)}, u"1.79769e+308"},
      {u"%e", {R8(DBL_MIN)}, u"2.225074e-308"},
      {u"%e", {R8(denormal)}, u"4.940656e-324"},
      {u"%g", {R8(denormal)}, u"4.94066e-324"},
      {u"%f", {R8(denormal)}, u"0.000000"},
      {u"%f", {R8(1e-300)}, u"0.000000"},
  });

  // Fixed form of a huge value: 16 significant digits (the last ones carry the scaling's
  // error), then zeros.
  Result big = FormatText(u"%f", {R8(DBL_MAX)});
  // DBL_MAX has 309 digits before the point; the point and six decimals add 7. Positions 14 and 15
  // are left unchecked because the scaling error shows there, and the 293 zeros from position 16
  // end at 309, where the point stands.
  ASSERT_EQ(big.n, 309 + 7);
  EXPECT_EQ(big.text.substr(0, 14), u"17976931348623");
  EXPECT_EQ(big.text.substr(16, 293), std::u16string(293, u'0'));
  EXPECT_EQ(big.text.substr(309), u".000000");

  // Past 482 positions the fixed form gives way to the exponent form.
  Result wide = FormatText(u"%.472f", {R8(1e300)});
  ASSERT_GT(wide.n, 0);
  // 1e300 has 301 integer digits, so 472 decimals go far past 482 positions. One digit, the point,
  // 472 decimals and e+300 make 479 characters. With 170 decimals the fixed text is 472 long and
  // stays.
  EXPECT_EQ(wide.text.size(), 1u + 1 + 472 + 5);
  EXPECT_EQ(wide.text.substr(0, 2), u"1.");
  EXPECT_EQ(wide.text.substr(wide.text.size() - 5), u"e+300");
  Result narrow = FormatText(u"%.170f", {R8(1e300)});
  EXPECT_EQ(narrow.text.size(), 301u + 1 + 170);
}

TEST(VariantFormatterFloat, PrecisionIsCapped) {
  Result r = FormatText(u"%.600f", {R8(1)});
  ASSERT_EQ(r.n, 2 + 472);
  EXPECT_EQ(r.text, Join({u"1.", std::u16string(472, u'0')}));
  Result g = FormatText(u"%#.600g", {R8(1)});
  // For g the capped precision of 472 counts significant digits: one before the point and 471
  // behind it. The # flag keeps the zeros.
  EXPECT_EQ(g.n, 2 + 471);
}

TEST(VariantFormatterString, CopiesQuotesAndCuts) {
  // A VT_BSTR with a null pointer is a valid empty string, so it prints as nothing, while a
  // VT_NULL makes the call fail.
  BSTR nullText = nullptr;
  Variant nullBstr;
  nullBstr.vt = VT_BSTR;
  nullBstr.bstrVal = nullText;
  // Precision cuts the finished text, quotes included, so a quoted text can lose its closing
  // quote. q doubles single quotes and Q double quotes; the other kind passes through unchanged.
  ExpectCases({
      {u"%s", {Str(u"abc")}, u"abc"},
      {u"%z", {Str(u"abc")}, u"abc"},
      {u"%q", {Str(u"it's")}, u"'it''s'"},
      {u"%Q", {Str(u"say \"hi\"")}, u"\"say \"\"hi\"\"\""},
      {u"%q", {Str(u"")}, u"''"},
      {u"%Q", {Str(u"it's")}, u"\"it's\""},
      {u"%.3s", {Str(u"abcdef")}, u"abc"},
      {u"%.3q", {Str(u"abc")}, u"'ab"},  // quotes count
      {u"%.0s", {Str(u"abc")}, u""},
      {u"%.9s", {Str(u"abc")}, u"abc"},
      {u"%5s|", {Str(u"ab")}, u"   ab|"},
      {u"%-5s|", {Str(u"ab")}, u"ab   |"},
      {u"%05s", {Str(u"ab")}, u"   ab"},
      {u"%5.1s|", {Str(u"ab")}, u"    a|"},
      {u"[%s]", {Str(u"")}, u"[]"},
      {u"[%s]", {nullBstr}, u"[]"},
      {u"%s", {I4(-12)}, u"-12"},
      {u"%s", {Variant()}, u""},
  });
}

TEST(VariantFormatterString, KeepsEmbeddedNulsAndLongTexts) {
  std::u16string withNul(u"a\0b", 3);
  Result r = FormatText(u"<%s>", {Str(withNul)});
  EXPECT_EQ(r.text, Join({u"<", withNul, u">"}));
  EXPECT_EQ(r.n, 5);

  std::u16string big(100000, u'x');
  big[99999] = u'\'';
  Result q = FormatText(u"%q%s", {Str(big), Str(u"!")});
  // The two enclosing quotes and the doubled one add 3 to the 100000 characters, and the second
  // argument adds 1. Text without a width or precision is not held to their caps.
  ASSERT_EQ(q.n, 100000 + 3 + 1);
  EXPECT_EQ(q.text.substr(q.text.size() - 5), u"x'''!");
}

TEST(VariantFormatterCharacter, RepeatsByPrecision) {
  ExpectCases({
      {u"%c", {I4(65)}, u"A"},
      {u"%.3c", {I4(65)}, u"AAA"},
      {u"%.0c", {I4(65)}, u""},
      {u"%3c|", {I4(65)}, u"  A|"},
      {u"%-3c|", {I4(65)}, u"A  |"},
      {u"%c", {I4(0x20AC)}, u"\u20AC"},
  });
  // For c the precision is the repeat count, and one taken from an argument meets the same cap of
  // 472.
  Result r = FormatText(u"%.*c", {I4(1000), I4(66)});
  EXPECT_EQ(r.text, std::u16string(472, u'B'));
}

TEST(VariantFormatterArguments, IndexNameAndOrder) {
  // An index counts from 0 and moves the position: after %(2)d %(0)d a plain %d takes argument 1.
  // A name in brackets is skipped, so the argument is still the next in order. In %(1)*d the index
  // applies to the width, and the value follows from argument 2.
  ExpectCases({
      {u"%(1)d %d", {I4(10), I4(20), I4(30)}, u"20 30"},
      {u"%(0)d%(0)d", {I4(5)}, u"55"},
      {u"%(2)d %(0)d %d", {I4(1), I4(2), I4(3)}, u"3 1 2"},
      {u"%(1x)d", {I4(1), I4(2)}, u"2"},  // leading digits count
      {u"%[first]d %[second]d", {I4(10), I4(20)}, u"10 20"},
      {u"%[second]d", {I4(10), I4(20)}, u"10"},  // names never look up
      {u"%(1)*d|", {I4(0), I4(4), I4(7)}, u"   7|"},
  });
}

TEST(VariantFormatterArguments, NullUnderN) {
  FormatLocale custom(true);
  FormatLocale::Assign(custom.nullText, u"-");
  // Under N a VT_NULL prints the locale's null text whatever the letter; the width applies to it,
  // but the quotes of q do not. Other values print as usual.
  ExpectCases({
      {u"%Nd", {Variant::Null()}, u"NULL"},
      {u"%Ns|%Nf|%Nc|%NT|%Nx", {Variant::Null(), Variant::Null(), Variant::Null(),
                                Variant::Null(), Variant::Null()},
       u"NULL|NULL|NULL|NULL|NULL"},
      {u"%6Nd|", {Variant::Null()}, u"  NULL|"},
      {u"%Nd", {I4(3)}, u"3"},
      {u"%Na", {Variant::Null()}, u"NULL"},
  });
  ExpectCases({{u"%Nq", {Variant::Null()}, u"-"}}, custom);
  EXPECT_EQ(FormatText(u"%d", {Variant::Null()}).n, -1);
  EXPECT_EQ(FormatText(u"%s", {Variant::Null()}).n, -1);
}

TEST(VariantFormatterArguments, ReferencesAreDereferenced) {
  LONG value = 42;
  Variant ref;
  // The references borrow their targets, so value and inner must outlive the call. %a has to
  // resolve a reference before it picks a conversion, since PickAutoConversion gives 0 for a
  // VT_BYREF type.
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &value;
  Variant inner = Str(u"deep");
  Variant refVariant;
  refVariant.vt = VT_VARIANT | VT_BYREF;
  refVariant.pvarVal = &inner;
  ExpectCases({{u"%d %x %s", {ref, ref, refVariant}, u"42 2a deep"},
               {u"%a", {ref}, u"42"}});
}

// An object whose default member gives a fixed value.
class ValueObject final : public IDispatch {
 public:
  explicit ValueObject(Variant value) : value_(std::move(value)) {}
  virtual ~ValueObject() = default;
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (iid != IID_IUnknown && iid != IID_IDispatch) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return DISP_E_UNKNOWNNAME;
  }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    if (id != DISPID_VALUE) return DISP_E_MEMBERNOTFOUND;
    // An empty value marks the object that returns itself. Resolving its default value would go on
    // without end if the formatter did not give up at some point.
    if (value_.vt == VT_EMPTY) return Self(result);
    return VariantCopy(result, &value_);
  }

 private:
  HRESULT Self(VARIANT* result) {
    // The result holds a reference of its own, which VariantClear releases later.
    AddRef();
    result->vt = VT_DISPATCH;
    result->pdispVal = this;
    return S_OK;
  }
  ULONG refs_ = 1;
  Variant value_;
};

TEST(VariantFormatterArguments, ObjectsGiveTheirDefaultValue) {
  platform::com::ComPtr<ValueObject> text = platform::com::ComPtr<ValueObject>::Adopt(
      new ValueObject(Str(u"inner")));
  platform::com::ComPtr<ValueObject> number =
      platform::com::ComPtr<ValueObject>::Adopt(new ValueObject(I4(9)));
  ExpectCases({{u"%s-%d-%a", {Variant::Dispatch(text.Get()), Variant::Dispatch(number.Get()),
                             Variant::Dispatch(number.Get())},
                u"inner-9-9"}});

  // An object whose default value is itself ends with a failure.
  platform::com::ComPtr<ValueObject> loop =
      platform::com::ComPtr<ValueObject>::Adopt(new ValueObject(Variant()));
  // The integer is the first argument used and the loop the second, so the failure is -2.
  EXPECT_EQ(FormatText(u"%d %s", {I4(1), Variant::Dispatch(loop.Get())}).n, -2);
}

TEST(VariantFormatterArguments, FetchVariantArgumentRules) {
  Variant args[2] = {Variant::Null(), I4(5)};
  VariantFormatter::Arguments a{args, 2};
  Variant out;
  // Indexes count from 0, so 2 is past the end of two arguments. The fourth parameter lets a
  // VT_NULL through unconverted, and a request for VT_VARIANT takes the value as it is. Between
  // successful calls out is cleared, because it may own a string.
  EXPECT_EQ(VariantFormatter::FetchVariantArgument(&a, 2, VT_I4, false, &out),
            DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(VariantFormatter::FetchVariantArgument(&a, -1, VT_I4, false, &out),
            DISP_E_PARAMNOTFOUND);
  EXPECT_TRUE(FAILED(VariantFormatter::FetchVariantArgument(&a, 0, VT_I4, false, &out)));
  EXPECT_EQ(VariantFormatter::FetchVariantArgument(&a, 0, VT_I4, true, &out), S_OK);
  EXPECT_EQ(out.vt, VT_NULL);
  VariantClear(&out);
  EXPECT_EQ(VariantFormatter::FetchVariantArgument(&a, 0, VT_VARIANT, false, &out), S_OK);
  EXPECT_EQ(out.vt, VT_NULL);
  VariantClear(&out);
  EXPECT_EQ(VariantFormatter::FetchVariantArgument(&a, 1, VT_BSTR, false, &out), S_OK);
  ASSERT_EQ(out.vt, VT_BSTR);
  EXPECT_EQ(std::u16string(out.bstrVal), u"5");
  VariantClear(&out);
  EXPECT_EQ(VariantFormatter::FetchVariantArgument(&a, 1, VT_VARIANT, false, &out), S_OK);
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, 5);
}

TEST(VariantFormatterAutomatic, PicksByType) {
  // The date's fraction is 25689 of 86400 seconds, which is 07:08:09. A true VARIANT_BOOL is -1
  // and prints as such.
  ExpectCases({
      {u"%a", {Str(u"text")}, u"text"},
      {u"%a", {Date(38113 + 0.2973263888888889)}, u"2004-05-06 07:08:09"},
      {u"%a", {R8(1.5)}, u"1.5"},
      {u"%a", {I4(-42)}, u"-42"},
      {u"%a", {Typed(VT_UI4, 7)}, u"7"},
      {u"%a", {Variant::Bool(true)}, u"-1"},
      {u"[%a]", {Variant()}, u"[]"},
      {u"%a|%a", {I4(1), Str(u"b")}, u"1|b"},
      {u"%5a|", {I4(7)}, u"    7|"},
  });
  // A type without a list is an unknown conversion and takes no argument.
  Variant i8;
  i8.vt = VT_I8;
  i8.llVal = 5;
  // The %a without a conversion is copied as text and leaves its argument in place, so %d prints
  // the 5 of the VT_I8 and the 3 goes unused.
  ExpectCases({{u"%a%d", {i8, I4(3)}, u"%a5"}});
  EXPECT_EQ(FormatText(u"%a", {}).n, -1);

  FormatLocale hex(true);
  // autoPreferences restricts %a to the listed letters. With x alone an integer prints in
  // hexadecimal; with c alone a VT_R8 finds no match and %a stays as text.
  FormatLocale::Assign(hex.autoPreferences, u"x");
  ExpectCases({{u"%a", {I4(255)}, u"ff"}}, hex);
  FormatLocale character(true);
  FormatLocale::Assign(character.autoPreferences, u"c");
  ExpectCases({{u"%a", {I4(65)}, u"A"}, {u"%a|%g", {R8(1.5), R8(2.5)}, u"%a|1.5"}}, character);
}

TEST(VariantFormatterAutomatic, PickAutoConversionTable) {
  struct Pick {
    VARTYPE vt;
    OLECHAR expected;
  };
  // References and objects give 0 here, although %a can print them, because the formatter looks at
  // the value behind them first.
  const Pick picks[] = {
      {VT_EMPTY, u's'}, {VT_NULL, u's'}, {VT_I2, u'd'},    {VT_I4, u'd'},   {VT_I1, u'd'},
      {VT_INT, u'd'},   {VT_R4, u'g'},   {VT_CY, u'g'},    {VT_R8, u'g'},   {VT_DATE, u'T'},
      {VT_BSTR, u's'},  {VT_ERROR, u'd'}, {VT_BOOL, u'd'}, {VT_UI1, u'u'},  {VT_UI2, u'u'},
      {VT_UI4, u'u'},   {VT_UINT, u'u'}, {VT_I8, 0},       {VT_DECIMAL, 0}, {VT_DISPATCH, 0},
      {VT_I4 | VT_BYREF, 0},
  };
  for (const Pick& p : picks) {
    SCOPED_TRACE(p.vt);
    EXPECT_EQ(VariantFormatter::PickAutoConversion(p.vt, u"diuxXgGsT"), p.expected);
  }
  // With both letters allowed a date takes t; the list used above contains T but not t.
  EXPECT_EQ(VariantFormatter::PickAutoConversion(VT_DATE, u"tT"), u't');
  EXPECT_EQ(VariantFormatter::PickAutoConversion(VT_NULL, u"e"), u'e');
  EXPECT_EQ(VariantFormatter::PickAutoConversion(VT_R8, u"c"), 0);
  // The order of the first string decides: b comes before c in abc, although c comes first in xcb.
  // 0 means that nothing is common.
  EXPECT_EQ(VariantFormatter::FirstCommonChar(u"abc", u"xcb"), u'b');
  EXPECT_EQ(VariantFormatter::FirstCommonChar(u"abc", u""), 0);
  EXPECT_EQ(VariantFormatter::FirstCommonChar(u"", u"abc"), 0);
}

TEST(VariantFormatterConversions, EveryRowOfTheTable) {
  // Each conversion character over the integer 65 (the date 65 is 5 March 1900).
  ExpectCases({
      {u"%d", {I4(65)}, u"65"},
      {u"%s", {I4(65)}, u"65"},
      {u"%z", {I4(65)}, u"65"},
      {u"%q", {I4(65)}, u"'65'"},
      {u"%Q", {I4(65)}, u"\"65\""},
      {u"%c", {I4(65)}, u"A"},
      {u"%o", {I4(65)}, u"101"},
      {u"%u", {I4(65)}, u"65"},
      {u"%x", {I4(65)}, u"41"},
      {u"%X", {I4(75)}, u"4B"},
      {u"%f", {I4(65)}, u"65.000000"},
      {u"%e", {I4(65)}, u"6.500000e+01"},
      {u"%E", {I4(65)}, u"6.500000E+01"},
      {u"%g", {I4(65)}, u"65"},
      {u"%G", {I4(65)}, u"65"},
      {u"%i", {I4(65)}, u"65"},
      {u"%%%d", {I4(65)}, u"%65"},
      {u"%p", {I4(65)}, u"65"},
      {u"%t", {I4(65)}, u"00:00:00"},
      {u"%T", {I4(65)}, u"1900-03-05 00:00:00"},
      {u"%M", {I4(65)}, u"65"},
  });
}

TEST(VariantFormatterConversions, PercentAndUnknown) {
  // A width applies to %% as well. An unknown letter prints just the percent sign and the letter,
  // so the flag and width of %-5b are lost.
  ExpectCases({
      {u"100%%", {}, u"100%"},
      {u"%3%|", {}, u"  %|"},
      {u"%w", {}, u"%w"},
      {u"%w%d", {I4(5)}, u"%w5"},  // no argument taken
      {u"%-5b%d", {I4(5)}, u"%b5"},
      {u"plain text", {}, u"plain text"},
      {u"", {}, u""},
  });
}

TEST(VariantFormatterConversions, WidthIsCappedAt502) {
  Result r = FormatText(u"%600d", {I4(1)});
  ASSERT_EQ(r.n, 502);
  EXPECT_EQ(r.text, Join({std::u16string(501, u' '), u"1"}));
  EXPECT_EQ(FormatText(u"%99999999999999999999d", {I4(1)}).n, 502);
  EXPECT_EQ(FormatText(u"%*d", {I4(600), I4(1)}).n, 502);
  // The magnitude of INT_MIN does not fit in an int, so a plain negation would overflow. The width
  // must still come out left-justified and capped at 502.
  Result left = FormatText(u"%*d|", {I4(INT_MIN), I4(1)});
  EXPECT_EQ(left.text, Join({u"1", std::u16string(501, u' '), u"|"}));
  // Precision has its own, lower cap of 472. The zero flag still fills up to the width cap, sign
  // included, as the two lines below show by length.
  EXPECT_EQ(FormatText(u"%.600d", {I4(1)}).n, 472);
  EXPECT_EQ(FormatText(u"%0600d", {I4(-1)}).n, 502);
  EXPECT_EQ(FormatText(u"%0600f", {R8(1)}).n, 502);
}

TEST(VariantFormatterDate, ConversionsPickTheirPattern) {
  const DATE when = 38113 + 0.2973263888888889;  // 2004-05-06 07:08:09
  // Without a size, T prints date and time and t the time alone. h narrows T to the date, and l
  // widens t to both. A date outside the range prints nothing and does not fail the call.
  ExpectCases({
      {u"%T", {Date(when)}, u"2004-05-06 07:08:09"},
      {u"%hT", {Date(when)}, u"2004-05-06"},
      {u"%lT", {Date(when)}, u"2004-05-06 07:08:09"},
      {u"%t", {Date(when)}, u"07:08:09"},
      {u"%ht", {Date(when)}, u"07:08:09"},
      {u"%lt", {Date(when)}, u"2004-05-06 07:08:09"},
      {u"%hT", {Date(2)}, u"1900-01-01"},
      {u"%12hT|", {Date(2)}, u"  1900-01-01|"},
      {u"[%T]", {Date(3e6)}, u"[]"},  // outside the range
      {u"%hT", {R8(36585)}, u"2000-02-29"},
  });
  FormatLocale custom(true);
  FormatLocale::Assign(custom.datePattern, u"W, d O Y");
  FormatLocale::Assign(custom.timePattern, u"h:m p");
  ExpectCases({{u"%hT", {Date(when)}, u"Thursday, 06 May 2004"},
               {u"%t", {Date(0.5 + 30.0 / 1440)}, u"12:30 am"},
               {u"%t", {Date(13.0 / 24 + 5.0 / 1440)}, u"01:05 pm"}},
              custom);
}

struct DateCase {
  DATE date;
  bool valid;
  VariantFormatter::DateFields f;
};

// Weekdays count from Sunday as 1, so day 0, a Saturday, has 7. The fraction is rounded to whole
// seconds, which can carry into the next day or past the last valid one: 0.9999999 of a day is
// about 86399.99 seconds and rounds to 86400. Valid dates run from 1 January 100 to 31 December
// 9999.
TEST(VariantFormatterDate, OleDateToFields) {
  const DateCase cases[] = {
      {0, true, {1899, 12, 30, 7, 0, 0, 0}},
      {2, true, {1900, 1, 1, 2, 0, 0, 0}},
      {61, true, {1900, 3, 1, 5, 0, 0, 0}},
      {36585.75, true, {2000, 2, 29, 3, 18, 0, 0}},
      {38113 + 0.2973263888888889, true, {2004, 5, 6, 5, 7, 8, 9}},
      {-1.25, true, {1899, 12, 29, 6, 6, 0, 0}},  // the fraction counts by magnitude
      {-0.5, true, {1899, 12, 30, 7, 12, 0, 0}},
      {-657434, true, {100, 1, 1, 6, 0, 0, 0}},
      {-657434.5, true, {100, 1, 1, 6, 12, 0, 0}},
      {2958465, true, {9999, 12, 31, 6, 0, 0, 0}},
      {2958465 + 86399.0 / 86400, true, {9999, 12, 31, 6, 23, 59, 59}},
      {0.5 + 0.4 / 86400, true, {1899, 12, 30, 7, 12, 0, 0}},
      {0.5 + 0.6 / 86400, true, {1899, 12, 30, 7, 12, 0, 1}},
      {1 - 0.2 / 86400, true, {1899, 12, 31, 1, 0, 0, 0}},  // rounds into the next day
      {-657435, false, {}},
      {2958466, false, {}},
      {2958465.9999999, false, {}},  // rounds past the last day
      {std::numeric_limits<double>::quiet_NaN(), false, {}},
      {std::numeric_limits<double>::infinity(), false, {}},
      {-std::numeric_limits<double>::infinity(), false, {}},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.date);
    VariantFormatter::DateFields f{};
    ASSERT_EQ(VariantFormatter::OleDateToFields(c.date, &f), c.valid);
    // The fields are not examined after a failure, so nothing is promised about them.
    if (!c.valid) continue;
    EXPECT_EQ(f.year, c.f.year);
    EXPECT_EQ(f.month, c.f.month);
    EXPECT_EQ(f.day, c.f.day);
    EXPECT_EQ(f.weekday, c.f.weekday);
    EXPECT_EQ(f.hour, c.f.hour);
    EXPECT_EQ(f.minute, c.f.minute);
    EXPECT_EQ(f.second, c.f.second);
  }
}

std::u16string Pattern(std::u16string_view pattern, DATE date,
                       const FormatLocale& locale = FormatLocale(true)) {
  OLECHAR out[VariantFormatter::kMaxDateText];
  // The returned length bounds the text, so this helper does not rely on a terminator.
  return {out, VariantFormatter::FormatDatePattern(pattern, date, locale, out)};
}

TEST(VariantFormatterDate, PatternLetters) {
  const DATE when = 38113 + 0.2973263888888889;  // Thursday 2004-05-06 07:08:09
  struct PatternCase {
    const char16_t* pattern;
    DATE date;
    const char16_t* expected;
  };
  // Pattern letters are replaced and other characters copied. Y is the year in four digits and y
  // its last two; M, d, m and s have two digits, D drops the leading zero, and O and W are names.
  // H keeps the 24-hour value, while h takes 12 off later hours: 23 gives 11.
  const PatternCase cases[] = {
      {u"Y|y|M|O|d|D|W", when, u"2004|04|05|May|06|5|Thursday"},
      {u"H|h|m|s|p", when, u"07|07|08|09|am"},
      {u"h:m p", 0.5 + 30.0 / 1440, u"12:30 am"},
      {u"h:m p", 13.0 / 24 + 5.0 / 1440, u"01:05 pm"},
      {u"h:m p", 15.0 / 1440, u"00:15 am"},
      {u"H h p", 23.0 / 24, u"23 11 pm"},
      {u"W O", 0, u"Saturday December"},
      {u"Y-M-d", -657434, u"0100-01-01"},
      {u"y", 36526, u"00"},  // 2000-01-01
      {u"[x%]", when, u"[x%]"},
      {u"", when, u""},
      {u"Y", -657435, u""},
  };
  for (const PatternCase& c : cases) {
    SCOPED_TRACE(Utf8(c.pattern));
    EXPECT_EQ(Pattern(c.pattern, c.date), std::u16string(c.expected));
  }
}

TEST(VariantFormatterDate, ResultOver479CharactersIsEmpty) {
  FormatLocale locale(true);
  // dayNames starts at Sunday, so index 3 is Wednesday, the day on which date 38112 falls.
  FormatLocale::Assign(locale.dayNames[3], std::u16string(31, u'w'));  // Wednesday
  const DATE wednesday = 38112;
  // 15 names of 31 characters and 14 more characters: 479 in all.
  std::u16string fits = std::u16string(15, u'W') + std::u16string(14, u'.');
  EXPECT_EQ(Pattern(fits, wednesday, locale).size(), 479u);
  // One character more empties the whole result instead of cutting it.
  EXPECT_EQ(Pattern(Join({fits, u"."}), wednesday, locale), u"");
  EXPECT_EQ(Pattern(std::u16string(63, u'W'), wednesday, locale), u"");
}

TEST(VariantFormatterHelpers, FormatZeroPadded) {
  struct ZeroCase {
    int n;
    long long value;
    const char16_t* expected;
  };
  // A number with too many digits loses its leading ones: 2004 in two places is 04. A negative
  // value or a count outside 1 to 63 writes nothing and returns 0.
  const ZeroCase cases[] = {
      {4, 7, u"0007"},  {2, 2004, u"04"}, {1, 0, u"0"},    {0, 5, u""},
      {3, -1, u""},     {-1, 5, u""},     {64, 1, u""},
      {20, LLONG_MAX, u"09223372036854775807"},
  };
  for (const ZeroCase& c : cases) {
    SCOPED_TRACE(c.n);
    OLECHAR out[64];
    int n = VariantFormatter::FormatZeroPadded(out, c.n, c.value);
    EXPECT_EQ(std::u16string(out, n), std::u16string(c.expected));
  }
  OLECHAR out[64];
  EXPECT_EQ(VariantFormatter::FormatZeroPadded(out, 63, 1), 63);
  EXPECT_EQ(out[62], u'1');
  EXPECT_EQ(out[0], u'0');
}

TEST(VariantFormatterHelpers, ParseWideDecimal) {
  struct ParseCase {
    const char16_t* text;
    bool ok;
    int value;
  };
  // Reading stops at the first character that is no digit, but a leading blank fails. Numbers out
  // of range are held at INT_MAX or INT_MIN.
  const ParseCase cases[] = {
      {u"12", true, 12},          {u"-7", true, -7},        {u"0", true, 0},
      {u"12ab", true, 12},        {u"007", true, 7},        {u"", false, 0},
      {u"-", false, 0},           {u"ab", false, 0},        {u" 1", false, 0},
      {u"99999999999", true, INT_MAX}, {u"-99999999999", true, INT_MIN},
      {u"2147483647", true, INT_MAX},  {u"-2147483648", true, INT_MIN},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(Utf8(c.text));
    // The starting 99 must be gone even after a failure, which sets the value to 0.
    int value = 99;
    EXPECT_EQ(VariantFormatter::ParseWideDecimal(c.text, &value), c.ok);
    EXPECT_EQ(value, c.value);
  }
}

TEST(VariantFormatterHelpers, NextFloatDigitStopsAfter16) {
  // The value is scaled to one digit before the point. Each call returns that digit and moves the
  // next one up; once 16 have been given, the count stays and zeros follow.
  double value = 1.0 / 3 * 10;
  int count = 0;
  std::u16string digits;
  for (int i = 0; i < 20; ++i) {
    digits += static_cast<char16_t>(u'0' + VariantFormatter::NextFloatDigit(&value, &count));
  }
  EXPECT_EQ(digits, u"33333333333333330000");
  EXPECT_EQ(count, 16);
  // Values at the edge of the digit range stay digits.
  double high = 10.0;
  // The count is reset because a used-up one would give 0 here as well.
  count = 0;
  EXPECT_EQ(VariantFormatter::NextFloatDigit(&high, &count), 9);
  double negative = -0.5;
  EXPECT_EQ(VariantFormatter::NextFloatDigit(&negative, &count), 0);
}

TEST(VariantFormatterFailure, MagnitudeIsTheArgumentsUsed) {
  struct FailCase {
    const char16_t* format;
    std::vector<Variant> args;
    int expected;
  };
  // The magnitude counts the arguments taken, the failing one included, and is at least 1, because
  // 0 is the result for an empty text. A missing width counts like a missing value, and %(5)d
  // counts as one argument, not six. An index without digits fails before it takes an argument, so
  // %d%d%(x)d gives -2.
  const std::vector<FailCase> cases = {
      {u"%d", {Variant::Null()}, -1},
      {u"%d %d %d", {I4(1), I4(2)}, -3},
      {u"%d %d", {I4(1), Variant::Null()}, -2},
      {u"%s %*d", {Str(u"a")}, -2},
      {u"%d %.*d", {I4(1)}, -2},
      {u"%(5)d", {I4(1)}, -1},
      {u"%(-1)d", {I4(1)}, -1},
      {u"%(99999999999999)d", {I4(1)}, -1},
      {u"abc%", {}, -1},
      {u"%d%d abc%", {I4(1), I4(2)}, -2},
      {u"%()d", {I4(1)}, -1},
      {u"%(x)d", {I4(1)}, -1},
      {u"%d%d%(x)d", {I4(1), I4(2), I4(3)}, -2},
      {u"%5", {I4(1)}, -1},
      {u"%d %[name", {I4(1)}, -1},
      {u"%(1", {I4(1)}, -1},
      {u"%lN", {I4(1)}, -1},
      {u"%d%a", {I4(1)}, -2},
      {u"%T", {Str(u"not a date")}, -1},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(Utf8(c.format));
    Result r = FormatText(c.format, c.args);
    EXPECT_EQ(r.n, c.expected);
    EXPECT_EQ(r.text, u"<untouched>");
  }
}

TEST(VariantFormatterFailure, OutputAndArguments) {
  FormatLocale locale(true);
  EXPECT_EQ(VariantFormatter::Format(u"x", locale, nullptr, 0, nullptr), -1);

  BSTR out = nullptr;
  ASSERT_EQ(VariantFormatter::Format(u"", locale, nullptr, 0, &out), 0);
  ASSERT_NE(out, nullptr);  // "" is delivered as a string
  EXPECT_EQ(SysStringLen(out), 0u);
  SysFreeString(out);

  out = nullptr;
  // A null format acts like an empty one.
  EXPECT_EQ(VariantFormatter::Format(nullptr, locale, nullptr, 0, &out), 0);
  SysFreeString(out);

  // A null array has no arguments, whatever the count says.
  out = nullptr;
  EXPECT_EQ(VariantFormatter::Format(u"%d", locale, nullptr, 3, &out), -1);
  EXPECT_EQ(out, nullptr);
}

TEST(VariantFormatterFailure, SinkOutOfMemoryFails) {
  FormatLocale locale(true);
  Variant args[1] = {Str(u"abcdef")};
  VariantFormatter::Arguments a{args, 1};
  VariantFormatter::Source source{&VariantFormatter::FetchVariantArgument, &a};

  VariantFormatter::WideOutput small(8);
  // The sink pairs a function with the object it writes to. A limit of 8 holds [abcdef] exactly;
  // with 7 the append fails, and FormatCore reports it as -1.
  VariantFormatter::Sink sink{&VariantFormatter::AppendWideOutput, &small};
  EXPECT_EQ(VariantFormatter::FormatCore(sink, u"[%s]", source, locale), 8);
  EXPECT_EQ(small.View(), u"[abcdef]");

  VariantFormatter::WideOutput tiny(7);
  VariantFormatter::Sink tinySink{&VariantFormatter::AppendWideOutput, &tiny};
  EXPECT_EQ(VariantFormatter::FormatCore(tinySink, u"[%s]", source, locale), -1);
}

// A source that answers every request with the text "x", whatever was asked for.
HRESULT AlwaysText(void*, int, VARTYPE, bool, VARIANT* out) {
  // The requested type is ignored, and each call allocates a new string that the receiver has to
  // free.
  out->vt = VT_BSTR;
  out->bstrVal = SysAllocString(u"x");
  return S_OK;
}

TEST(VariantFormatterFailure, SourceDeliveringAnotherTypeFails) {
  FormatLocale locale(true);
  VariantFormatter::Source source{&AlwaysText, nullptr};
  VariantFormatter::WideOutput output;
  VariantFormatter::Sink sink{&VariantFormatter::AppendWideOutput, &output};
  // FormatCore has to check the type it gets back. Text suits %s, but d and a * width need an
  // integer, and reading the string's pointer as one would give a meaningless number.
  EXPECT_EQ(VariantFormatter::FormatCore(sink, u"%s", source, locale), 1);
  EXPECT_EQ(VariantFormatter::FormatCore(sink, u"%s%d", source, locale), -2);
  EXPECT_EQ(VariantFormatter::FormatCore(sink, u"%*s", source, locale), -1);
}

TEST(VariantFormatterOutput, GrowsAcrossManyPieces) {
  VariantFormatter::WideOutput output;
  std::u16string expected;
  for (int i = 0; i < 5000; ++i) {
    // Lengths cycle from 1 to 7 and add up to 19995 characters, so the storage has to grow while
    // pieces of different sizes arrive.
    std::u16string piece(static_cast<std::size_t>(i % 7 + 1), static_cast<char16_t>(u'a' + i % 26));
    ASSERT_TRUE(output.Append(piece.data(), piece.size()));
    expected += piece;
  }
  EXPECT_EQ(output.View(), expected);
}

TEST(VariantFormatterLabelLines, TypicalRecord) {
  // The formatter copies a field as it is, so text that contains separators has to be escaped
  // before it is passed in.
  ExpectCases({{u"LABEL:%s,%d,%d,%d,%d:%s,%d,%d",
                {Str(u"Main"), I4(0), I4(0), I4(10000), I4(-5000), Str(u"a\\,b"), I4(1),
                 I4(-32768)},
                u"LABEL:Main,0,0,10000,-5000:a\\,b,1,-32768"}});
}

TEST(FormatLocaleTest, DefaultsAndEmptyFields) {
  FormatLocale d(true);
  EXPECT_EQ(d.decimalPoint, u'.');
  EXPECT_EQ(FormatLocale::View(d.datePattern), u"Y-M-d");
  EXPECT_EQ(FormatLocale::View(d.timePattern), u"H:m:s");
  EXPECT_EQ(FormatLocale::View(d.dateTimePattern), u"Y-M-d H:m:s");
  EXPECT_EQ(FormatLocale::View(d.amText), u"am");
  EXPECT_EQ(FormatLocale::View(d.pmText), u"pm");
  EXPECT_EQ(FormatLocale::View(d.nullText), u"NULL");
  EXPECT_EQ(FormatLocale::View(d.notANumberText), u"NaN");
  EXPECT_EQ(FormatLocale::View(d.autoPreferences), u"diuxXgGsT");
  EXPECT_EQ(FormatLocale::View(d.listSeparator), u",");
  const char16_t* days[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                            u"Thursday", u"Friday", u"Saturday"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(FormatLocale::View(d.dayNames[i]), days[i]);
  const char16_t* months[] = {u"January", u"February", u"March",     u"April",
                              u"May",     u"June",     u"July",      u"August",
                              u"September", u"October", u"November", u"December"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(FormatLocale::View(d.monthNames[i]), months[i]);

  // With false the fields checked here start empty. An empty null text or date pattern prints
  // nothing, while an empty preference list leaves %a without a conversion, so it is copied as
  // text.
  FormatLocale e(false);
  EXPECT_EQ(e.decimalPoint, 0);
  EXPECT_EQ(FormatLocale::View(e.datePattern), u"");
  EXPECT_EQ(FormatLocale::View(e.monthNames[11]), u"");
  // With empty fields nothing breaks: no names, no null text.
  ExpectCases({{u"[%Nd][%T][%a]", {Variant::Null(), Date(1), I4(1)}, u"[][][%a]"}}, e);
  e.SetDefaults();
  EXPECT_EQ(FormatLocale::View(e.monthNames[11]), u"December");
}

TEST(FormatLocaleTest, AssignCutsToCapacity) {
  FormatLocale d(true);
  FormatLocale::Assign(d.nullText, u"0123456789abcdefXYZ");
  EXPECT_EQ(FormatLocale::View(d.nullText), u"0123456789abcde");  // 15 and the terminator
  // A field filled to its end without a terminator still reads within the field.
  for (auto& c : d.amText) c = u'a';
  EXPECT_EQ(FormatLocale::View(d.amText).size(), FormatLocale::kAmPmCapacity);
}

}  // namespace
