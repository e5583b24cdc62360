#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include "com_test_util.h"
#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

namespace {

using com_test::Describe;
using com_test::Make;
using com_test::Variant;

struct Case {
  const char* name;
  std::function<Variant()> source;
  VARTYPE vt;
  HRESULT hr;
  std::string expected;  // Describe() of the result when hr succeeds
  USHORT flags = 0;
};

Variant I4(LONG v) { return Variant::I4(v); }
Variant R8(double v) { return Variant::R8(v); }
Variant Str(const char* s) { return Variant::Str(s); }
Variant Cy(LONGLONG scaled) { return Make(VT_CY, scaled); }
Variant Date(double d) { return Variant::Date(d); }
Variant Bool(bool b) { return Variant::Bool(b); }

// 2004-05-06 07:08:09
constexpr double kSampleDate = 38113.0 + (7 * 3600 + 8 * 60 + 9) / 86400.0;

void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Variant src = c.source();
    Variant dest;
    HRESULT hr = VariantChangeType(&dest, &src, c.flags, c.vt);
    EXPECT_EQ(com_test::Hex(hr), com_test::Hex(c.hr));
    if (SUCCEEDED(c.hr) && SUCCEEDED(hr)) {
      EXPECT_EQ(Describe(dest), c.expected);
    } else if (FAILED(hr)) {
      EXPECT_EQ(dest.vt, VT_EMPTY) << "a failed conversion leaves dest alone";
    }
  }
}

TEST(VariantChangeType, FloatingPointToIntegerRoundsHalfToEven) {
  RunCases({
      {"2.5", [] { return R8(2.5); }, VT_I4, S_OK, "I4:2"},
      {"3.5", [] { return R8(3.5); }, VT_I4, S_OK, "I4:4"},
      {"-2.5", [] { return R8(-2.5); }, VT_I4, S_OK, "I4:-2"},
      {"-3.5", [] { return R8(-3.5); }, VT_I4, S_OK, "I4:-4"},
      {"0.5", [] { return R8(0.5); }, VT_I4, S_OK, "I4:0"},
      {"-0.5", [] { return R8(-0.5); }, VT_I4, S_OK, "I4:0"},
      {"1.5", [] { return R8(1.5); }, VT_I2, S_OK, "I2:2"},
      {"3.7", [] { return R8(3.7); }, VT_I4, S_OK, "I4:4"},
      {"2.4999999", [] { return R8(2.4999999); }, VT_I4, S_OK, "I4:2"},
      {"2.5000001", [] { return R8(2.5000001); }, VT_I4, S_OK, "I4:3"},
      {"float 2.5", [] { return Make(VT_R4, 2.5); }, VT_UI1, S_OK, "UI1:2"},
      {"date 2.5", [] { return Date(2.5); }, VT_I4, S_OK, "I4:2"},
      {"big double to I8", [] { return R8(4503599627370497.0); }, VT_I8, S_OK,
       "I8:4503599627370497"},
      {"cy 2.5", [] { return Cy(25000); }, VT_I4, S_OK, "I4:2"},
      {"cy 3.5", [] { return Cy(35000); }, VT_I4, S_OK, "I4:4"},
      {"cy -2.5", [] { return Cy(-25000); }, VT_I4, S_OK, "I4:-2"},
      {"cy 1.5001", [] { return Cy(15001); }, VT_I4, S_OK, "I4:2"},
      {"text 2.5", [] { return Str("2.5"); }, VT_I4, S_OK, "I4:2"},
      {"text 3.5", [] { return Str("3.5"); }, VT_I4, S_OK, "I4:4"},
      {"text -2.5", [] { return Str("-2.5"); }, VT_I4, S_OK, "I4:-2"},
      {"text 2.50000000000000000001", [] { return Str("2.50000000000000000001"); }, VT_I4, S_OK,
       "I4:3"},
      {"text 0.05e1", [] { return Str("0.05e1"); }, VT_I4, S_OK, "I4:0"},
  });
}

TEST(VariantChangeType, OutOfRangeGivesOverflow) {
  RunCases({
      {"127 to I1", [] { return I4(127); }, VT_I1, S_OK, "I1:127"},
      {"128 to I1", [] { return I4(128); }, VT_I1, DISP_E_OVERFLOW, ""},
      {"-128 to I1", [] { return I4(-128); }, VT_I1, S_OK, "I1:-128"},
      {"-129 to I1", [] { return I4(-129); }, VT_I1, DISP_E_OVERFLOW, ""},
      {"255 to UI1", [] { return I4(255); }, VT_UI1, S_OK, "UI1:255"},
      {"256 to UI1", [] { return I4(256); }, VT_UI1, DISP_E_OVERFLOW, ""},
      {"-1 to UI1", [] { return I4(-1); }, VT_UI1, DISP_E_OVERFLOW, ""},
      {"-1 to UI4", [] { return I4(-1); }, VT_UI4, DISP_E_OVERFLOW, ""},
      {"-1 to UINT", [] { return I4(-1); }, VT_UINT, DISP_E_OVERFLOW, ""},
      {"65535 to I2", [] { return Make(VT_UI2, 65535); }, VT_I2, DISP_E_OVERFLOW, ""},
      {"-1 I1 to UI2", [] { return Make(VT_I1, -1); }, VT_UI2, DISP_E_OVERFLOW, ""},
      {"UI4 max to INT", [] { return Make(VT_UI4, 0xFFFFFFFFu); }, VT_INT, DISP_E_OVERFLOW, ""},
      {"UI4 max to I8", [] { return Make(VT_UI4, 0xFFFFFFFFu); }, VT_I8, S_OK, "I8:4294967295"},
      {"UI8 max to I8", [] { return Make(VT_UI8, std::numeric_limits<ULONGLONG>::max()); }, VT_I8,
       DISP_E_OVERFLOW, ""},
      {"I8 -1 to UI8", [] { return Make(VT_I8, -1); }, VT_UI8, DISP_E_OVERFLOW, ""},
      {"I8 min to I4", [] { return Make(VT_I8, std::numeric_limits<LONGLONG>::min()); }, VT_I4,
       DISP_E_OVERFLOW, ""},
      {"32766.5 to I2", [] { return R8(32766.5); }, VT_I2, S_OK, "I2:32766"},
      {"32767.5 to I2 rounds to 32768", [] { return R8(32767.5); }, VT_I2, DISP_E_OVERFLOW, ""},
      {"-0.4 to UI1", [] { return R8(-0.4); }, VT_UI1, S_OK, "UI1:0"},
      {"-0.6 to UI1", [] { return R8(-0.6); }, VT_UI1, DISP_E_OVERFLOW, ""},
      {"2147483647.5 to I4", [] { return R8(2147483647.5); }, VT_I4, DISP_E_OVERFLOW, ""},
      {"1e20 to I8", [] { return R8(1e20); }, VT_I8, DISP_E_OVERFLOW, ""},
      {"NaN to I4", [] { return R8(std::nan("")); }, VT_I4, DISP_E_OVERFLOW, ""},
      {"1e300 to R4", [] { return R8(1e300); }, VT_R4, DISP_E_OVERFLOW, ""},
      {"1e15 to CY", [] { return R8(1e15); }, VT_CY, DISP_E_OVERFLOW, ""},
      {"I8 max to CY", [] { return Make(VT_I8, std::numeric_limits<LONGLONG>::max()); }, VT_CY,
       DISP_E_OVERFLOW, ""},
      {"3e6 to DATE", [] { return R8(3e6); }, VT_DATE, DISP_E_OVERFLOW, ""},
      {"I8 max text", [] { return Str("9223372036854775807"); }, VT_I8, S_OK,
       "I8:9223372036854775807"},
      {"I8 max + 1 text", [] { return Str("9223372036854775808"); }, VT_I8, DISP_E_OVERFLOW, ""},
      {"I8 min text", [] { return Str("-9223372036854775808"); }, VT_I8, S_OK,
       "I8:-9223372036854775808"},
      {"UI8 max text", [] { return Str("18446744073709551615"); }, VT_UI8, S_OK,
       "UI8:18446744073709551615"},
      {"UI8 max + 1 text", [] { return Str("18446744073709551616"); }, VT_UI8, DISP_E_OVERFLOW,
       ""},
      {"1e400 text", [] { return Str("1e400"); }, VT_R8, DISP_E_OVERFLOW, ""},
      {"1e39 text to R4", [] { return Str("1e39"); }, VT_R4, DISP_E_OVERFLOW, ""},
      {"1e-400 text", [] { return Str("1e-400"); }, VT_R8, S_OK, "R8:0"},
  });
}

TEST(VariantChangeType, NullAndEmpty) {
  RunCases({
      {"null to I4", [] { return Variant::Null(); }, VT_I4, DISP_E_TYPEMISMATCH, ""},
      {"null to BSTR", [] { return Variant::Null(); }, VT_BSTR, DISP_E_TYPEMISMATCH, ""},
      {"null to BOOL", [] { return Variant::Null(); }, VT_BOOL, DISP_E_TYPEMISMATCH, ""},
      {"null to EMPTY", [] { return Variant::Null(); }, VT_EMPTY, DISP_E_TYPEMISMATCH, ""},
      {"null to NULL", [] { return Variant::Null(); }, VT_NULL, S_OK, "NULL"},
      {"empty to I4", [] { return Variant(); }, VT_I4, S_OK, "I4:0"},
      {"empty to UI8", [] { return Variant(); }, VT_UI8, S_OK, "UI8:0"},
      {"empty to R8", [] { return Variant(); }, VT_R8, S_OK, "R8:0"},
      {"empty to BSTR", [] { return Variant(); }, VT_BSTR, S_OK, "BSTR:"},
      {"empty to BOOL", [] { return Variant(); }, VT_BOOL, S_OK, "BOOL:0"},
      {"empty to DATE", [] { return Variant(); }, VT_DATE, S_OK, "DATE:0"},
      {"empty to CY", [] { return Variant(); }, VT_CY, S_OK, "CY:0"},
      {"empty to NULL", [] { return Variant(); }, VT_NULL, S_OK, "NULL"},
      {"empty to DISPATCH", [] { return Variant(); }, VT_DISPATCH, S_OK, "DISPATCH:null"},
      {"I4 to EMPTY", [] { return I4(5); }, VT_EMPTY, S_OK, "EMPTY"},
      {"text to EMPTY", [] { return Str("x"); }, VT_EMPTY, S_OK, "EMPTY"},
      {"I4 to NULL", [] { return I4(5); }, VT_NULL, DISP_E_TYPEMISMATCH, ""},
  });
}

TEST(VariantChangeType, Booleans) {
  RunCases({
      {"true to text", [] { return Bool(true); }, VT_BSTR, S_OK, "BSTR:-1"},
      {"false to text", [] { return Bool(false); }, VT_BSTR, S_OK, "BSTR:0"},
      {"true to alpha text", [] { return Bool(true); }, VT_BSTR, S_OK, "BSTR:True",
       VARIANT_ALPHABOOL},
      {"false to alpha text", [] { return Bool(false); }, VT_BSTR, S_OK, "BSTR:False",
       VARIANT_ALPHABOOL},
      {"true to I4", [] { return Bool(true); }, VT_I4, S_OK, "I4:-1"},
      {"true to I1", [] { return Bool(true); }, VT_I1, S_OK, "I1:-1"},
      {"true to UI1 keeps the bits", [] { return Bool(true); }, VT_UI1, S_OK, "UI1:255"},
      {"true to UI2", [] { return Bool(true); }, VT_UI2, S_OK, "UI2:65535"},
      {"true to R8", [] { return Bool(true); }, VT_R8, S_OK, "R8:-1"},
      {"true to CY", [] { return Bool(true); }, VT_CY, S_OK, "CY:-10000"},
      {"false to I4", [] { return Bool(false); }, VT_I4, S_OK, "I4:0"},
      {"5 to bool", [] { return I4(5); }, VT_BOOL, S_OK, "BOOL:-1"},
      {"0 to bool", [] { return I4(0); }, VT_BOOL, S_OK, "BOOL:0"},
      {"0.1 to bool", [] { return R8(0.1); }, VT_BOOL, S_OK, "BOOL:-1"},
      {"UI8 big to bool", [] { return Make(VT_UI8, 1ULL << 40); }, VT_BOOL, S_OK, "BOOL:-1"},
      {"cy to bool", [] { return Cy(1); }, VT_BOOL, S_OK, "BOOL:-1"},
      {"'true'", [] { return Str("true"); }, VT_BOOL, S_OK, "BOOL:-1"},
      {"'TRUE'", [] { return Str("TRUE"); }, VT_BOOL, S_OK, "BOOL:-1"},
      {"' False '", [] { return Str(" False "); }, VT_BOOL, S_OK, "BOOL:0"},
      {"'0'", [] { return Str("0"); }, VT_BOOL, S_OK, "BOOL:0"},
      {"'-1'", [] { return Str("-1"); }, VT_BOOL, S_OK, "BOOL:-1"},
      {"'2.5'", [] { return Str("2.5"); }, VT_BOOL, S_OK, "BOOL:-1"},
      {"'0.0'", [] { return Str("0.0"); }, VT_BOOL, S_OK, "BOOL:0"},
      {"'yes'", [] { return Str("yes"); }, VT_BOOL, DISP_E_TYPEMISMATCH, ""},
      {"''", [] { return Str(""); }, VT_BOOL, DISP_E_TYPEMISMATCH, ""},
  });
}

TEST(VariantChangeType, TextToNumbers) {
  RunCases({
      {"12", [] { return Str("12"); }, VT_I4, S_OK, "I4:12"},
      {"spaces", [] { return Str("  12  "); }, VT_I4, S_OK, "I4:12"},
      {"plus sign", [] { return Str("+7"); }, VT_I2, S_OK, "I2:7"},
      {"minus sign", [] { return Str("-7"); }, VT_I8, S_OK, "I8:-7"},
      {"exponent", [] { return Str("1e3"); }, VT_I4, S_OK, "I4:1000"},
      {"fraction exponent", [] { return Str("-2.5e-1"); }, VT_R8, S_OK, "R8:-0.25"},
      {"leading point", [] { return Str(".5"); }, VT_R8, S_OK, "R8:0.5"},
      {"trailing point", [] { return Str("5."); }, VT_R8, S_OK, "R8:5"},
      {"0.1", [] { return Str("0.1"); }, VT_R8, S_OK, "R8:0.1"},
      {"1E+20", [] { return Str("1E+20"); }, VT_R8, S_OK, "R8:1e+20"},
      {"to R4", [] { return Str("0.25"); }, VT_R4, S_OK, "R4:0.25"},
      {"hex", [] { return Str("&HFF"); }, VT_I4, S_OK, "I4:255"},
      {"octal", [] { return Str("&o17"); }, VT_I4, S_OK, "I4:15"},
      {"hex too big for I2", [] { return Str("&HFFFF"); }, VT_I2, DISP_E_OVERFLOW, ""},
      {"to UI1", [] { return Str("200"); }, VT_UI1, S_OK, "UI1:200"},
      {"letters", [] { return Str("abc"); }, VT_I4, DISP_E_TYPEMISMATCH, ""},
      {"trailing letters", [] { return Str("12abc"); }, VT_I4, DISP_E_TYPEMISMATCH, ""},
      {"empty text", [] { return Str(""); }, VT_I4, DISP_E_TYPEMISMATCH, ""},
      {"only spaces", [] { return Str("   "); }, VT_R8, DISP_E_TYPEMISMATCH, ""},
      {"thousands separator", [] { return Str("1,000"); }, VT_I4, DISP_E_TYPEMISMATCH, ""},
      {"decimal comma", [] { return Str("1,5"); }, VT_R8, DISP_E_TYPEMISMATCH, ""},
      {"lone point", [] { return Str("."); }, VT_R8, DISP_E_TYPEMISMATCH, ""},
      {"bare exponent", [] { return Str("1e"); }, VT_R8, DISP_E_TYPEMISMATCH, ""},
      {"two signs", [] { return Str("--1"); }, VT_I4, DISP_E_TYPEMISMATCH, ""},
      {"inner space", [] { return Str("1 2"); }, VT_I4, DISP_E_TYPEMISMATCH, ""},
      {"bad hex digit", [] { return Str("&HG"); }, VT_I4, DISP_E_TYPEMISMATCH, ""},
      {"null BSTR", [] { return Make(VT_BSTR, 0); }, VT_I4, DISP_E_TYPEMISMATCH, ""},
  });
}

TEST(VariantChangeType, NumbersToText) {
  RunCases({
      {"0.1", [] { return R8(0.1); }, VT_BSTR, S_OK, "BSTR:0.1"},
      {"1e20", [] { return R8(1e20); }, VT_BSTR, S_OK, "BSTR:1E+20"},
      {"-2.5", [] { return R8(-2.5); }, VT_BSTR, S_OK, "BSTR:-2.5"},
      {"100", [] { return R8(100); }, VT_BSTR, S_OK, "BSTR:100"},
      {"1/3", [] { return R8(1.0 / 3); }, VT_BSTR, S_OK, "BSTR:0.333333333333333"},
      {"15 digits", [] { return R8(123456789012345.0); }, VT_BSTR, S_OK, "BSTR:123456789012345"},
      {"16 digits", [] { return R8(1234567890123456.0); }, VT_BSTR, S_OK,
       "BSTR:1.23456789012346E+15"},
      {"1e-7", [] { return R8(1e-7); }, VT_BSTR, S_OK, "BSTR:1E-07"},
      {"0.0001", [] { return R8(0.0001); }, VT_BSTR, S_OK, "BSTR:0.0001"},
      {"minus zero", [] { return R8(-0.0); }, VT_BSTR, S_OK, "BSTR:0"},
      {"float 0.1", [] { return Make(VT_R4, 0.1f); }, VT_BSTR, S_OK, "BSTR:0.1"},
      {"I4", [] { return I4(-123); }, VT_BSTR, S_OK, "BSTR:-123"},
      {"UI8 max", [] { return Make(VT_UI8, std::numeric_limits<ULONGLONG>::max()); }, VT_BSTR,
       S_OK, "BSTR:18446744073709551615"},
      {"I8 min", [] { return Make(VT_I8, std::numeric_limits<LONGLONG>::min()); }, VT_BSTR, S_OK,
       "BSTR:-9223372036854775808"},
      {"I1", [] { return Make(VT_I1, -5); }, VT_BSTR, S_OK, "BSTR:-5"},
  });
}

TEST(VariantChangeType, DatesToTextAndBack) {
  RunCases({
      {"date and time", [] { return Date(kSampleDate); }, VT_BSTR, S_OK,
       "BSTR:2004-05-06 07:08:09"},
      {"date only", [] { return Date(38113); }, VT_BSTR, S_OK, "BSTR:2004-05-06"},
      {"time only", [] { return Date(0.5); }, VT_BSTR, S_OK, "BSTR:12:00:00"},
      {"zero", [] { return Date(0); }, VT_BSTR, S_OK, "BSTR:00:00:00"},
      {"day 1", [] { return Date(1); }, VT_BSTR, S_OK, "BSTR:1899-12-31"},
      {"negative", [] { return Date(-1.25); }, VT_BSTR, S_OK, "BSTR:1899-12-29 06:00:00"},
      {"first day", [] { return Date(-657434); }, VT_BSTR, S_OK, "BSTR:0100-01-01"},
      {"last second", [] { return Date(2958465.0 + 86399.0 / 86400.0); }, VT_BSTR, S_OK,
       "BSTR:9999-12-31 23:59:59"},
      {"rounds to the next day", [] { return Date(38113.0 + 86399.7 / 86400.0); }, VT_BSTR, S_OK,
       "BSTR:2004-05-07"},
      {"out of range", [] { return Date(1e7); }, VT_BSTR, DISP_E_OVERFLOW, ""},
      {"text date", [] { return Str("2004-05-06"); }, VT_DATE, S_OK, "DATE:38113"},
      {"text date and time", [] { return Str(" 2004-05-06 07:08:09 "); }, VT_DATE, S_OK,
       "DATE:" + com_test::Real(kSampleDate)},
      {"text time", [] { return Str("12:00:00"); }, VT_DATE, S_OK, "DATE:0.5"},
      {"text time without seconds", [] { return Str("18:00"); }, VT_DATE, S_OK, "DATE:0.75"},
      {"text negative date", [] { return Str("1899-12-29 06:00:00"); }, VT_DATE, S_OK,
       "DATE:-1.25"},
      {"leap day", [] { return Str("2000-02-29"); }, VT_DATE, S_OK, "DATE:36585"},
      {"no leap day in 1900", [] { return Str("1900-02-29"); }, VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {"Feb 30", [] { return Str("2004-02-30"); }, VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {"month 13", [] { return Str("2004-13-01"); }, VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {"hour 25", [] { return Str("25:00:00"); }, VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {"minute 60", [] { return Str("2004-05-06 10:60:00"); }, VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {"trailing junk", [] { return Str("2004-05-06x"); }, VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {"no time after space", [] { return Str("2004-05-06 x"); }, VT_DATE, DISP_E_TYPEMISMATCH,
       ""},
      {"year 99", [] { return Str("0099-12-31"); }, VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {"words", [] { return Str("yesterday"); }, VT_DATE, DISP_E_TYPEMISMATCH, ""},
      {"number", [] { return I4(38113); }, VT_DATE, S_OK, "DATE:38113"},
      {"date to R8", [] { return Date(kSampleDate); }, VT_R8, S_OK,
       "R8:" + com_test::Real(kSampleDate)},
  });
}

TEST(VariantChangeType, DateTextRoundTrips) {
  for (const char* text : {"2004-05-06 07:08:09", "1999-12-31", "23:59:59", "0100-01-01 00:00:01",
                           "1899-12-31 12:34:56", "1850-06-15 18:00:00", "9999-12-31 23:59:59"}) {
    SCOPED_TRACE(text);
    Variant v = Str(text);
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_DATE), S_OK);
    ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_BSTR), S_OK);
    EXPECT_EQ(Describe(v), std::string("BSTR:") + text);
  }
}

TEST(VariantChangeType, Currency) {
  RunCases({
      {"to text", [] { return Cy(12345); }, VT_BSTR, S_OK, "BSTR:1.2345"},
      {"whole to text", [] { return Cy(-10000); }, VT_BSTR, S_OK, "BSTR:-1"},
      {"small to text", [] { return Cy(-5); }, VT_BSTR, S_OK, "BSTR:-0.0005"},
      {"trailing zeros cut", [] { return Cy(15000); }, VT_BSTR, S_OK, "BSTR:1.5"},
      {"to R8", [] { return Cy(50000); }, VT_R8, S_OK, "R8:5"},
      {"from R8", [] { return R8(1.23456); }, VT_CY, S_OK, "CY:12346"},
      {"from R8 tie", [] { return R8(0.00005); }, VT_CY, S_OK, "CY:0"},
      {"from I4", [] { return I4(3); }, VT_CY, S_OK, "CY:30000"},
      {"from text", [] { return Str("1.2345"); }, VT_CY, S_OK, "CY:12345"},
      {"from text tie down", [] { return Str("0.00025"); }, VT_CY, S_OK, "CY:2"},
      {"from text tie up", [] { return Str("0.00015"); }, VT_CY, S_OK, "CY:2"},
      {"from text above tie", [] { return Str("0.000051"); }, VT_CY, S_OK, "CY:1"},
      {"max from text", [] { return Str("922337203685477.5807"); }, VT_CY, S_OK,
       "CY:9223372036854775807"},
      {"above max from text", [] { return Str("922337203685477.5808"); }, VT_CY, DISP_E_OVERFLOW,
       ""},
      {"min from text", [] { return Str("-922337203685477.5808"); }, VT_CY, S_OK,
       "CY:-9223372036854775808"},
      {"bad text", [] { return Str("1.2.3"); }, VT_CY, DISP_E_TYPEMISMATCH, ""},
      {"to date", [] { return Cy(25000); }, VT_DATE, S_OK, "DATE:2.5"},
  });
}

TEST(VariantChangeType, ErrorsAndBadTypes) {
  RunCases({
      {"error to I4", [] { return Variant::Error(DISP_E_PARAMNOTFOUND); }, VT_I4, S_OK,
       "I4:-2147352572"},
      {"error to UI4", [] { return Variant::Error(DISP_E_PARAMNOTFOUND); }, VT_UI4, S_OK,
       "UI4:2147614724"},
      {"error to text", [] { return Variant::Error(E_FAIL); }, VT_BSTR, DISP_E_TYPEMISMATCH, ""},
      {"error to bool", [] { return Variant::Error(E_FAIL); }, VT_BOOL, DISP_E_TYPEMISMATCH, ""},
      {"error to R8", [] { return Variant::Error(E_FAIL); }, VT_R8, DISP_E_TYPEMISMATCH, ""},
      {"I4 to error", [] { return I4(5); }, VT_ERROR, S_OK, "ERROR:0x00000005"},
      {"UI4 to error", [] { return Make(VT_UI4, 0x80004005u); }, VT_ERROR, S_OK,
       "ERROR:0x80004005"},
      {"text to error", [] { return Str("5"); }, VT_ERROR, DISP_E_TYPEMISMATCH, ""},
      {"to VT_VARIANT", [] { return I4(5); }, VT_VARIANT, DISP_E_BADVARTYPE, ""},
      {"to VT_DECIMAL", [] { return I4(5); }, VT_DECIMAL, DISP_E_BADVARTYPE, ""},
      {"to by-reference", [] { return I4(5); }, VT_BYREF | VT_I4, DISP_E_BADVARTYPE, ""},
      {"text to dispatch", [] { return Str("x"); }, VT_DISPATCH, DISP_E_TYPEMISMATCH, ""},
      {"I4 to unknown", [] { return I4(1); }, VT_UNKNOWN, DISP_E_TYPEMISMATCH, ""},
  });
}

TEST(VariantChangeType, ByReferenceSourcesAreDereferenced) {
  LONG value = 7;
  Variant inner = R8(2.5);
  platform::com::Bstr text(u"42");
  BSTR raw = text.Get();
  RunCases({
      {"byref I4", [&] {
         Variant v;
         v.vt = VT_BYREF | VT_I4;
         v.plVal = &value;
         return v;
       },
       VT_BSTR, S_OK, "BSTR:7"},
      {"byref VARIANT", [&] {
         Variant v;
         v.vt = VT_BYREF | VT_VARIANT;
         v.pvarVal = &inner;
         return v;
       },
       VT_I4, S_OK, "I4:2"},
      {"byref BSTR", [&] {
         Variant v;
         v.vt = VT_BYREF | VT_BSTR;
         v.pbstrVal = &raw;
         return v;
       },
       VT_I2, S_OK, "I2:42"},
      {"byref null pointer", [] {
         Variant v;
         v.vt = VT_BYREF | VT_I4;
         return v;
       },
       VT_I4, E_INVALIDARG, ""},
  });
  EXPECT_EQ(Describe(inner), "R8:2.5") << "the referenced value is untouched";
}

TEST(VariantChangeType, InPlaceConversionKeepsTheValueOnFailure) {
  Variant v = Str("42");
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_I4), S_OK);
  EXPECT_EQ(Describe(v), "I4:42");

  Variant bad = Str("4x2");
  EXPECT_EQ(VariantChangeType(&bad, &bad, 0, VT_I4), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(Describe(bad), "BSTR:4x2");

  // The converted value replaces (and frees) what dest held.
  Variant dest = Str("old");
  Variant src = I4(9);
  ASSERT_EQ(VariantChangeTypeEx(&dest, &src, LOCALE_SYSTEM_DEFAULT, 0, VT_BSTR), S_OK);
  EXPECT_EQ(Describe(dest), "BSTR:9");
}

TEST(VariantChangeType, TextToTextKeepsEmbeddedNulsAndOddLengths) {
  Variant src;
  src.vt = VT_BSTR;
  src.bstrVal = SysAllocStringByteLen("a\0b", 3);
  Variant dest;
  ASSERT_EQ(VariantChangeType(&dest, &src, 0, VT_BSTR), S_OK);
  ASSERT_NE(dest.bstrVal, src.bstrVal);
  EXPECT_EQ(SysStringByteLen(dest.bstrVal), 3u);
  EXPECT_EQ(std::memcmp(dest.bstrVal, "a\0b", 3), 0);
}

}  // namespace
