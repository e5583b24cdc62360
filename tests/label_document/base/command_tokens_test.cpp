/*
 * Checks the reading of text lines field by field and the escaping that keeps separators out of
 * fields. NextToken moves a cursor through a line and sets it to null when the line is used up;
 * NextIntToken and NextShortToken take a field in the same way and turn it into a number.
 * EscapeField rewrites a string in place and UnescapeField undoes it. The token calls do not
 * unescape, so a field taken from a line still holds its backslash pairs.
 */
#include "label_document/base/command_tokens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/text/code_page.h"

using namespace label_document;

namespace {

using platform::com::Bstr;

// The line in a buffer of exactly its length, so that AddressSanitizer sees any read past it.
class Line {
 public:
  explicit Line(std::u16string_view text) : chars_(text.begin(), text.end()) {
    // The terminating NUL is the last element, so a read past it leaves the vector. push_back can
    // leave spare capacity where such a read would go unnoticed, hence the request to shrink.
    chars_.push_back(0);
    chars_.shrink_to_fit();
  }
  const OLECHAR* get() const { return chars_.data(); }

 private:
  std::vector<OLECHAR> chars_;
};

constexpr const char16_t* kUnchanged = u"<unchanged>";

// What one NextToken call should leave behind. The result tells whether the cursor was non-null
// before the call, so the last field gives true with a null cursor and the next call gives false.
struct TokenStep {
  bool result;
  const char16_t* field;  // kUnchanged: the output was not touched
  bool cursorNull;
};

struct TokenCase {
  const char* name;
  const char16_t* line;
  OLECHAR separator;
  std::vector<TokenStep> steps;
};

// An empty field in front of a separator gives an empty string, but an empty rest of the line
// leaves the output untouched, though the call returns true. For "a," the calls give a, then true
// without an assignment, then false.
TEST(NextToken, FieldsCursorAndEnd) {
  const TokenCase cases[] = {
      {"two fields", u"a,b", u',',
       {{true, u"a", false}, {true, u"b", true}, {false, kUnchanged, true}}},
      {"empty first field", u",x", u',', {{true, u"", false}, {true, u"x", true}}},
      {"separator at the end", u"a,", u',',
       {{true, u"a", false}, {true, kUnchanged, true}, {false, kUnchanged, true}}},
      {"empty line", u"", u',', {{true, kUnchanged, true}, {false, kUnchanged, true}}},
      {"two separators", u"a,,b", u',',
       {{true, u"a", false}, {true, u"", false}, {true, u"b", true}}},
      {"other separators kept", u"x,y:z", u':', {{true, u"x,y", false}, {true, u"z", true}}},
      {"no separator", u"whole line", u',', {{true, u"whole line", true}}},
      {"NUL as separator", u"a,b", 0, {{true, u"a,b", true}, {false, kUnchanged, true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Line line(c.line);
    const OLECHAR* cursor = line.get();
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE(::testing::Message() << "step " << i);
      const auto& step = c.steps[i];
      Bstr out(kUnchanged);
      EXPECT_EQ(NextToken(cursor, c.separator, out), step.result);
      EXPECT_EQ(out.View(), step.field);
      EXPECT_EQ(cursor == nullptr, step.cursorNull);
    }
  }
}

TEST(NextToken, ReadsARecordGroupByGroup) {
  Line line(u"TEXT:Name,10,20:Hello\\c world");
  const OLECHAR* cursor = line.get();
  BSTR keyword = nullptr, name = nullptr, x = nullptr, y = nullptr, text = nullptr;
  EXPECT_TRUE(NextToken(cursor, u':', &keyword));
  EXPECT_TRUE(NextToken(cursor, u',', &name));
  EXPECT_TRUE(NextToken(cursor, u',', &x));
  // Each call names the separator that closes its own field: y is ended by the colon, not by a
  // comma.
  EXPECT_TRUE(NextToken(cursor, u':', &y));
  EXPECT_TRUE(NextToken(cursor, u':', &text));
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(std::u16string_view(keyword), u"TEXT");
  EXPECT_EQ(std::u16string_view(name), u"Name");
  EXPECT_EQ(std::u16string_view(x), u"10");
  EXPECT_EQ(std::u16string_view(y), u"20");
  EXPECT_EQ(std::u16string_view(text), u"Hello\\c world");
  for (BSTR b : {keyword, name, x, y, text}) SysFreeString(b);
}

TEST(NextToken, StopsAtTheFirstNul) {
  const OLECHAR chars[] = {u'a', 0, u'b', u',', u'c', 0};
  const OLECHAR* cursor = chars;
  Bstr out;
  EXPECT_TRUE(NextToken(cursor, u',', out));
  EXPECT_EQ(out.View(), u"a");
  EXPECT_EQ(cursor, nullptr);
}

struct IntCase {
  const char16_t* field;
  bool result;
  LONG value;  // after the call, starting from 1234
};

// Numbers follow the scanf %i rules: 0x means hexadecimal, a leading 0 octal, and reading stops at
// the first character that does not fit, so 017 gives 15 and 09 gives 0. A non-empty field without
// digits gives true and 0; an empty one gives false and keeps the value.
TEST(NextIntToken, PercentIRules) {
  const IntCase cases[] = {
      {u"0x1A", true, 26},         {u"017", true, 15},       {u"-8", true, -8},
      {u"12abc", true, 12},        {u"abc", true, 0},        {u"", false, 1234},
      {u"  \t42", true, 42},       {u"+7", true, 7},         {u"0X1f", true, 31},
      {u"0", true, 0},             {u"09", true, 0},         {u"0x", true, 0},
      {u"4294967295", true, -1},   {u"-2147483648", true, INT32_MIN},
      {u"12\u00e9", true, 12},     {u"\uff11\uff12", true, 0},  // full-width digits are no digits
      {u"\u00e93", true, 0},       {u"007,", true, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << platform::com::Utf16ToUtf8(c.field));
    std::u16string text = std::u16string(c.field) + u",next";
    Line line(text);
    const OLECHAR* cursor = line.get();
    LONG value = 1234;
    EXPECT_EQ(NextIntToken(cursor, u',', value), c.result);
    EXPECT_EQ(value, c.value);
  }
}

TEST(NextIntToken, LongFieldsAndOtherCodePages) {
  // The code page is shared state, so the test puts back the one it found. The checks in the loop
  // are EXPECT, which carry on after a failure, so the restoring call is still reached.
  const unsigned saved = platform::text::GetAnsiCodePage();
  const std::u16string longDigits = std::u16string(100, u' ') + std::u16string(80, u'0') + u"42";
  for (unsigned page : {65001u, 1252u}) {
    SCOPED_TRACE(page);
    platform::text::SetAnsiCodePage(page);
    struct Case {
      std::u16string field;
      LONG value;
    };
    const Case cases[] = {{longDigits, 042}, {u"-0x10\u00e9", -16}, {u"\u20ac5", 0}, {u"99", 99}};
    for (const auto& c : cases) {
      Line line(c.field);
      const OLECHAR* cursor = line.get();
      LONG value = -5;
      EXPECT_TRUE(NextIntToken(cursor, u':', value));
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(cursor, nullptr);
    }
  }
  platform::text::SetAnsiCodePage(saved);
}

TEST(NextIntToken, EndedLineLeavesValuesAsTheyWere) {
  Line line(u"1,,3");
  const OLECHAR* cursor = line.get();
  LONG values[5] = {-1, -2, -3, -4, -5};
  // false stands for two cases: the empty second field, after which the 3 is still read, and a
  // line that has already ended.
  const bool want[5] = {true, false, true, false, false};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(NextIntToken(cursor, u',', values[i]), want[i]) << i;
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], -2);  // empty field
  EXPECT_EQ(values[2], 3);
  EXPECT_EQ(values[3], -4);  // line ended
  EXPECT_EQ(values[4], -5);
  EXPECT_EQ(cursor, nullptr);
}

// A number too large for SHORT is cut to its low 16 bits, not refused: 70000 - 65536 = 4464.
TEST(NextShortToken, LowSixteenBits) {
  struct Case {
    const char16_t* field;
    bool result;
    SHORT value;
  };
  const Case cases[] = {{u"70000", true, 4464}, {u"-1", true, -1},        {u"65535", true, -1},
                        {u"32768", true, -32768}, {u"0x12345", true, 0x2345}, {u"", false, 77},
                        {u"x", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::com::Utf16ToUtf8(c.field));
    Line line(c.field);
    const OLECHAR* cursor = line.get();
    SHORT value = 77;
    EXPECT_EQ(NextShortToken(cursor, u',', value), c.result);
    EXPECT_EQ(value, c.value);
  }
}

// In the round trip the two strings map onto each other. In the unescaping cases, escaped is the
// input and plain the result, and escaping plain would not give escaped back in the rows with
// dropped characters.
struct EscapeCase {
  const char* name;
  std::u16string plain;
  std::u16string escaped;
};

TEST(EscapeField, EveryPairAndRoundTrip) {
  const EscapeCase cases[] = {
      {"mixed", u"a:b,c\\d", u"a\\Cb\\cc\\\\d"},
      {"every escaped character", u"\t\n\r\"',:;\\", u"\\t\\n\\r\\Q\\q\\c\\C\\s\\\\"},
      {"nothing to escape", u"plain text \u00e9", u"plain text \u00e9"},
      {"empty", u"", u""},
      {"backslash runs", u"\\\\x", u"\\\\\\\\x"},
      {"embedded NUL", std::u16string(u"a\0,", 3), std::u16string(u"a\0\\c", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bstr text(c.plain);
    ASSERT_TRUE(EscapeField(text));
    EXPECT_EQ(text.View(), c.escaped);
    ASSERT_TRUE(UnescapeField(text));
    EXPECT_EQ(text.View(), c.plain);
  }
}

TEST(EscapeField, EscapedTextCarriesNoSeparators) {
  std::u16string all;
  for (char16_t c = 1; c < 0x180; ++c) all.push_back(c);
  all += u"\\\\\\";
  Bstr text(all);
  ASSERT_TRUE(EscapeField(text));
  for (char16_t c : text.View()) {
    EXPECT_EQ(std::u16string_view(u"\t\n\r\"',:;").find(c), std::u16string_view::npos) << int(c);
  }
  ASSERT_TRUE(UnescapeField(text));
  EXPECT_EQ(text.View(), all);
}

TEST(UnescapeField, UnknownPairsAndTrailingBackslash) {
  const EscapeCase cases[] = {
      {"unknown pair dropped", u"y", u"\\xy"},
      {"trailing backslash dropped", u"abc", u"abc\\"},
      {"lone backslash", u"", u"\\"},
      {"escaped backslash then trailing one", u"\\", u"\\\\\\"},
      {"letters are case-sensitive", u"\"'", u"\\Q\\q\\T"},
      {"pair over a NUL", u"ab", std::u16string(u"a\\\0b", 4)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bstr text(c.escaped);
    // A pair is two characters by position, so the NUL behind a backslash is dropped as an unknown
    // pair and the b after it stays. The string's length, not a NUL, ends the text.
    ASSERT_TRUE(UnescapeField(text));
    EXPECT_EQ(text.View(), c.plain);
  }
}

TEST(EscapeField, NullStaysNull) {
  BSTR text = nullptr;
  EXPECT_TRUE(EscapeField(&text));
  EXPECT_EQ(text, nullptr);
  EXPECT_TRUE(UnescapeField(&text));
  EXPECT_EQ(text, nullptr);
}

}  // namespace
