#include "platform/text/code_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace platform::text {
namespace {

// Test strings are written as UTF-16 literals; bytes as escaped strings.
struct PageCase {
  unsigned codePage;
  std::u16string wide;
  std::string bytes;
};

class RoundTrip : public ::testing::TestWithParam<PageCase> {};

TEST_P(RoundTrip, BothDirectionsAndMeasuring) {
  const PageCase& c = GetParam();
  ASSERT_TRUE(IsValidCodePage(c.codePage));
  const int wideLen = static_cast<int>(c.wide.size());
  const int byteLen = static_cast<int>(c.bytes.size());

  int usedDefault = -1;
  EXPECT_EQ(WideCharToMultiByte(c.codePage, 0, c.wide.data(), wideLen, nullptr, 0, nullptr,
                                &usedDefault),
            byteLen);
  std::string bytes(c.bytes.size(), '\0');
  EXPECT_EQ(WideCharToMultiByte(c.codePage, 0, c.wide.data(), wideLen, bytes.data(), byteLen,
                                nullptr, &usedDefault),
            byteLen);
  EXPECT_EQ(bytes, c.bytes);
  EXPECT_EQ(usedDefault, 0);

  EXPECT_EQ(MultiByteToWideChar(c.codePage, 0, c.bytes.data(), byteLen, nullptr, 0), wideLen);
  std::u16string wide(c.wide.size(), u'\0');
  EXPECT_EQ(MultiByteToWideChar(c.codePage, 0, c.bytes.data(), byteLen, wide.data(), wideLen),
            wideLen);
  EXPECT_EQ(wide, c.wide);

  EXPECT_EQ(ToWide(c.bytes, c.codePage), c.wide);
  EXPECT_EQ(FromWide(c.wide, c.codePage), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, RoundTrip,
    ::testing::Values(
        PageCase{1250, u"\u010Ce\u0161tina \u0141\u00F3d\u017A",
                 "\xC8" "e\x9Atina \xA3\xF3" "d\x9F"},
        PageCase{1251, u"\u041F\u0440\u0438\u0432\u0435\u0442", "\xCF\xF0\xE8\xE2\xE5\xF2"},
        PageCase{1252, u"caf\u00E9 \u20AC\u00FF", "caf\xE9 \x80\xFF"},
        PageCase{1253, u"\u03A9\u03BC\u03AD\u03B3\u03B1", "\xD9\xEC\xDD\xE3\xE1"},
        PageCase{1254, u"\u0130stanbul \u011F", "\xDDstanbul \xF0"},
        PageCase{1255, u"\u05E9\u05DC\u05D5\u05DD", "\xF9\xEC\xE5\xED"},
        PageCase{1256, u"\u0633\u0644\u0627\u0645", "\xD3\xE1\xC7\xE3"},
        PageCase{1257, u"\u0104\u017Euolas", "\xC0\xFEuolas"},
        PageCase{1258, u"\u0110\u01A1n \u20AB", "\xD0\xF5n \xFE"},
        PageCase{874, u"\u0E44\u0E17\u0E22", "\xE4\xB7\xC2"},
        PageCase{932, u"\u65E5\u672C a\uFF71", "\x93\xFA\x96\x7B a\xB1"},
        PageCase{936, u"\u4E2D\u6587x", "\xD6\xD0\xCE\xC4x"},
        PageCase{949, u"\uD55C\uAD6D", "\xC7\xD1\xB1\xB9"},
        PageCase{950, u"\u4E2D\u6587", "\xA4\xA4\xA4\xE5"},
        PageCase{65001, u"Z\u00FCrich \u20AC \U0001D11E",
                 "Z\xC3\xBCrich \xE2\x82\xAC \xF0\x9D\x84\x9E"}));

// 1252 leaves five bytes undefined; they stand for the C1 code points and come back.
TEST(CodePage, Cp1252UndefinedBytesRoundTrip) {
  const std::string bytes = "\x81\x8D\x8F\x90\x9D";
  const std::u16string wide = u"\u0081\u008D\u008F\u0090\u009D";
  EXPECT_EQ(ToWide(bytes, 1252), wide);
  int usedDefault = -1;
  char out[8] = {};
  EXPECT_EQ(WideCharToMultiByte(1252, 0, wide.data(), 5, out, 8, nullptr, &usedDefault), 5);
  EXPECT_EQ(std::string(out, 5), bytes);
  EXPECT_EQ(usedDefault, 0);
}

// Every byte a page defines converts back to itself; every double-byte character converts back
// to a sequence that reads as the same character.
TEST(CodePage, EveryDefinedCharacterRoundTrips) {
  for (unsigned cp : {874u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u}) {
    SCOPED_TRACE(cp);
    for (int b = 1; b < 256; ++b) {
      std::string byte(1, static_cast<char>(b));
      std::u16string wide = ToWide(byte, cp);
      ASSERT_EQ(wide.size(), 1u) << b;
      if (wide[0] != u'\uFFFD') {
        EXPECT_EQ(FromWide(wide, cp), byte) << b;
      }
    }
  }
  for (unsigned cp : {932u, 936u, 949u, 950u}) {
    SCOPED_TRACE(cp);
    int defined = 0;
    for (int lead = 0x81; lead < 0xFF; ++lead) {
      for (int trail = 0x40; trail < 0xFF; ++trail) {
        std::string pair = {static_cast<char>(lead), static_cast<char>(trail)};
        std::u16string wide = ToWide(pair, cp);
        if (wide.size() != 1 || wide[0] == u'\uFFFD') continue;
        ++defined;
        std::string back = FromWide(wide, cp);
        ASSERT_FALSE(back.empty());
        EXPECT_EQ(ToWide(back, cp), wide) << lead << " " << trail;
      }
    }
    EXPECT_GT(defined, 7000);
  }
}

struct DefaultCase {
  unsigned codePage;
  std::u16string wide;
  const char* defaultChar;
  std::string expected;
};

TEST(CodePage, UnmappableCharactersBecomeDefaultAndSucceed) {
  const DefaultCase cases[] = {
      {1252, u"a\u03A9b", nullptr, "a?b"},
      {1252, u"a\u03A9b", "*", "a*b"},
      {1252, u"x\U0001D11Ey", nullptr, "x?y"},  // one character, one default
      {1252, u"\u0101", nullptr, "?"},          // no best fit: a-macron is not 'a'
      {1251, u"\u00E9", nullptr, "?"},
      {932, u"\u00E9\u65E5", nullptr, "?\x93\xFA"},
      {949, u"\u0E44", nullptr, "?"},
      {1252, u"\xD800z", nullptr, "?z"},  // lone surrogate
  };
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(c.codePage);
    int usedDefault = 0;
    char out[16] = {};
    int n = WideCharToMultiByte(c.codePage, 0, c.wide.data(), static_cast<int>(c.wide.size()),
                                out, sizeof out, c.defaultChar, &usedDefault);
    EXPECT_EQ(std::string(out, n > 0 ? n : 0), c.expected);
    EXPECT_EQ(usedDefault, 1);
  }
}

TEST(CodePage, NulTerminatedInputCountsTheTerminator) {
  EXPECT_EQ(MultiByteToWideChar(65001, 0, "ab\xC3\xA9", -1, nullptr, 0), 4);
  char16_t wide[4] = {u'x', u'x', u'x', u'x'};
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab\xE9", -1, wide, 4), 4);
  EXPECT_EQ(std::u16string(wide, 4), std::u16string(u"ab\u00E9\0", 4));
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u65E5", -1, nullptr, 0, nullptr, nullptr), 3);
}

TEST(CodePage, ShortBufferFailsAndBadArgumentsFail) {
  char16_t wide[2];
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, wide, 2), 0);
  char bytes[3];
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"a\u65E5", 2, bytes, 2, nullptr, nullptr), 0);
  EXPECT_EQ(WideCharToMultiByte(65001, 0, u"\u20AC", 1, bytes, 2, nullptr, nullptr), 0);
  // Exactly enough succeeds.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"a\u65E5", 2, bytes, 3, nullptr, nullptr), 3);

  EXPECT_EQ(MultiByteToWideChar(1252, 0, nullptr, 3, wide, 2), 0);
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 0, wide, 2), 0);
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "abc", 3, nullptr, 0), 0);
  EXPECT_EQ(WideCharToMultiByte(12345, 0, u"abc", 3, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_FALSE(IsValidCodePage(12345));
  EXPECT_FALSE(IsValidCodePage(1200));
}

struct DecodeCase {
  unsigned codePage;
  std::string bytes;
  std::u16string expected;
};

TEST(CodePage, InvalidInputDecodesToReplacement) {
  const DecodeCase cases[] = {
      {65001, "a\xC3", u"a\uFFFD"},                          // cut sequence at the end
      {65001, "\xE2\x82x", u"\uFFFDx"},                      // cut sequence, one replacement
      {65001, "\xC0\xAF", u"\uFFFD\uFFFD"},                  // overlong
      {65001, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},        // encoded surrogate
      {65001, "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {65001, "\xFF" "b", u"\uFFFDb"},
      {932, "a\x93", u"a\uFFFD"},                            // lead byte at the end
      {932, "\x93\"", u"\uFFFD\""},                          // lead byte before ASCII
      {1253, "\xAA", u"\uFFFD"},                             // undefined in 1253
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(ToWide(c.bytes, c.codePage), c.expected);
  }
}

// Whole texts: UTF-16 in both byte orders besides the byte pages, a leading byte-order mark
// dropped, and pages nothing converts refused instead of giving an empty text.
TEST(CodePage, WholeTextsInEveryPageTheirMarkDropped) {
  const struct {
    unsigned codePage;
    std::string bytes;
    std::u16string text;
    std::string encoded;  // the bytes EncodeText writes for text
  } cases[] = {
      {1200, std::string("A\0\xAC\x20", 4), u"A\u20AC", std::string("A\0\xAC\x20", 4)},
      {1201, std::string("\0A\x20\xAC", 4), u"A\u20AC", std::string("\0A\x20\xAC", 4)},
      {1200, std::string("\xFF\xFEx\0", 4), u"x", std::string("x\0", 2)},
      {1201, std::string("\xFE\xFF\0x", 4), u"x", std::string("\0x", 2)},
      {1200, std::string("x\0y", 3), u"x\uFFFD", std::string("x\0\xFD\xFF", 4)},
      {1200, "", u"", ""},
      {65001, "\xEF\xBB\xBF" "caf\xC3\xA9", u"caf\u00E9", "caf\xC3\xA9"},
      {65001, "a\xEF\xBB\xBF", u"a\uFEFF", "a\xEF\xBB\xBF"},  // a mark inside stays
      {CP_ACP, "\xEF\xBB\xBFx", u"x", "x"},                       // CP_ACP is UTF-8 here
      {1252, "\xEF\xBB\xBF", u"\u00EF\u00BB\u00BF", "\xEF\xBB\xBF"},  // no mark in 1252
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codePage);
    EXPECT_TRUE(IsValidTextCodePage(c.codePage));
    const std::optional<std::u16string> text = DecodeText(c.bytes, c.codePage);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.text);
    const std::optional<std::string> bytes = EncodeText(c.text, c.codePage);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, c.encoded);
  }
  for (const unsigned page : {12000u, 50220u, 54936u, 65000u, 42u, 99999u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(page);
    EXPECT_FALSE(IsValidTextCodePage(page));
    EXPECT_FALSE(DecodeText("abc", page).has_value());
    EXPECT_FALSE(EncodeText(u"abc", page).has_value());
  }
}

TEST(CodePage, LoneSurrogateToUtf8BecomesReplacement) {
  const std::u16string wide = u"a\xDC00" u"b\xD800";
  int usedDefault = 0;
  char out[16];
  int n = WideCharToMultiByte(65001, 0, wide.data(), 4, out, sizeof out, nullptr, &usedDefault);
  EXPECT_EQ(std::string(out, n), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
  EXPECT_EQ(usedDefault, 1);
}

struct UpperCase {
  unsigned codePage;
  std::string in;
  std::string expected;
};

TEST(CodePage, UpperCaseKeepsByteLength) {
  const UpperCase cases[] = {
      // y-diaeresis becomes 0x9F; sharp s and micro have no upper case in the page
      {1252, "abc\xE9\xFF\xDF\xB5", "ABC\xC9\x9F\xDF\xB5"},
      {1251, "\xFF\xE0z", "\xDF\xC0Z"},                       // ya, a
      {1253, "\xE1\xF9", "\xC1\xD9"},                         // alpha, omega
      {65001, "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},      // e-acute
      {65001, "\xC4\xB1", "\xC4\xB1"},                        // dotless i: upper case is 1 byte
      {65001, "\xD1\x8F\xC3", "\xD0\xAF\xC3"},                // cyrillic ya; cut byte stays
      {932, "a\x82\x81\x93\xFA", "A\x82\x60\x93\xFA"},       // full-width a
      {936, "x\xD6\xD0", "X\xD6\xD0"},
  };
  for (const UpperCase& c : cases) {
    SCOPED_TRACE(c.codePage);
    std::string s = c.in;
    UpperInPlace(s.data(), s.size(), c.codePage);
    EXPECT_EQ(s, c.expected);
  }
  EXPECT_EQ(UpperChar('\xE9', 1252), '\xC9');
  EXPECT_EQ(UpperChar('q', 932), 'Q');
  EXPECT_EQ(UpperChar('\xC3', 65001), '\xC3');
}

TEST(CodePage, CompareLikeLstrcmp) {
  struct Case {
    const char* a;
    const char* b;
    bool caseSensitive;
    int sign;
  };
  const Case cases[] = {
      {"abc", "abc", true, 0},     {"abc", "ABC", false, 0},  {"abc", "ABC", true, -1},
      {"ABC", "abc", true, 1},     {"abc", "abd", false, -1}, {"ab", "abc", true, -1},
      {"b", "A", true, 1},         {"a", "B", true, -1},      {"", "", true, 0},
      {nullptr, "", true, 0},      {"x", nullptr, false, 1},
      {"\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", false, 0},
      {"\xC3\xA9", "f", false, 1},  // by code point, not by byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a ? c.a : "(null)") + " / " + (c.b ? c.b : "(null)"));
    int r = CompareAnsi(c.a, c.b, c.caseSensitive, 65001);
    EXPECT_EQ((r > 0) - (r < 0), c.sign);
  }
  EXPECT_EQ(CompareAnsi("\xE9", "\xC9", false, 1252), 0);
}

TEST(CodePage, AnsiPageFollowsSetting) {
  const unsigned saved = GetAnsiCodePage();
  SetAnsiCodePage(1252);
  EXPECT_EQ(GetAnsiCodePage(), 1252u);
  EXPECT_EQ(ToWide("\xE9", CP_ACP), u"\u00E9");
  EXPECT_EQ(FromWide(u"\u00E9", CP_ACP), "\xE9");
  SetAnsiCodePage(12345);  // unknown pages are refused
  EXPECT_EQ(GetAnsiCodePage(), 1252u);
  SetAnsiCodePage(65001);
  EXPECT_EQ(FromWide(u"\u00E9", CP_ACP), "\xC3\xA9");
  SetAnsiCodePage(saved);
}

TEST(CodePage, DefaultAnsiPageIsUtf8) {
  if (std::getenv("TESSARY_ANSI_CODEPAGE") != nullptr) GTEST_SKIP() << "page set by environment";
  EXPECT_EQ(GetAnsiCodePage(), CP_UTF8);
}

// Run by CTest a second time with TESSARY_ANSI_CODEPAGE set and the page it must give in
// TESSARY_TEST_EXPECT_ACP.
TEST(CodePage, AnsiPageFromEnvironment) {
  const char* expected = std::getenv("TESSARY_TEST_EXPECT_ACP");
  if (expected == nullptr) GTEST_SKIP() << "run by CTest with the environment set";
  EXPECT_EQ(GetAnsiCodePage(), static_cast<unsigned>(std::strtoul(expected, nullptr, 10)));
}

// Tables are built on first use; several threads may ask at once.
TEST(CodePage, ConcurrentFirstUse) {
  const unsigned pages[] = {936, 949, 950, 1254, 1255, 1256, 1257, 874};
  std::vector<std::thread> threads;
  std::vector<int> ok(16, 0);
  for (int t = 0; t < 16; ++t) {
    threads.emplace_back([&, t] {
      unsigned cp = pages[t % 8];
      std::string bytes = FromWide(u"ab\u00E9", cp);
      ok[t] = ToWide(bytes, cp).size() == 3 ? 1 : 0;
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 16; ++t) EXPECT_EQ(ok[t], 1) << t;
}

}  // namespace
}  // namespace platform::text
