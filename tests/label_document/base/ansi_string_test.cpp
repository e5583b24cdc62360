/*
 * Exercises AnsiString and its free helper functions through small tables: a string is built from
 * the row's text, one operation runs, and Text turns the result into a std::string that is
 * compared by content. Much of the coverage concerns edge input such as negative or huge
 * positions, null pointers, arguments pointing into the string's own buffer, and strings in a
 * failed state whose GetText is null. Two pieces of state live outside the strings, the system
 * ANSI code page and the registered string table. AnsiPage and the AnsiStringResource fixture set
 * these up and put them back, so a test that depends on either has to hold one of them while it
 * runs.
 */
#include "label_document/base/ansi_string.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/variant.h"
#include "platform/resource/string_table.h"
#include "platform/text/code_page.h"

using namespace label_document;

namespace {

// The text as std::string; "(null)" when GetText gives null.
std::string Text(const AnsiString& s) {
  // The null check comes first because building a std::string from a null pointer is undefined. It
  // also keeps null apart from empty text, so an expectation of "" proves that GetText gave a real
  // pointer.
  return s.GetText() != nullptr ? std::string(s.GetText()) : std::string("(null)");
}

// Keeps the system ANSI page at UTF-8 for a test and restores it afterwards.
class AnsiPage {
 public:
  // Takes any page number, not just UTF-8. The old page is read in the initializer list, before
  // the body changes it, so saved_ holds what the destructor must put back.
  explicit AnsiPage(unsigned cp) : saved_(platform::text::GetAnsiCodePage()) {
    platform::text::SetAnsiCodePage(cp);
  }
  // Runs at scope end, also when an ASSERT leaves the test early, so the page does not leak into
  // later tests.
  ~AnsiPage() { platform::text::SetAnsiCodePage(saved_); }

 private:
  unsigned saved_;
};

// A negative pos counts from the end, and a negative count takes the characters before pos. The
// range is worked out first and clipped to the text afterwards: for {-99, 97} the start is 5 - 99
// = -94 and the end is 3, which leaves "abc". Clipping pos to 0 first would wrongly give all five
// characters.
TEST(AnsiString, MidTakesClippedRanges) {
  struct Case {
    int pos;
    int count;
    const char* expected;
  };
  // The INT_MAX and INT_MIN rows make pos + count leave the int range, as 1 + INT_MAX does, so the
  // sum needs wider arithmetic or a check beforehand. {6, -2} covers [4, 6), of which only "e"
  // lies inside the text.
  const Case cases[] = {
      {-2, 2, "de"},  {3, -2, "bc"},       {1, -3, "a"},        {5, 1, ""},
      {0, 99, "abcde"}, {2, 0, ""},        {-1, 1, "e"},        {-99, 2, ""},
      {-99, 97, "abc"}, {1, INT_MAX, "bcde"}, {INT_MIN, INT_MIN, ""}, {INT_MAX, INT_MIN, "abcde"},
      {4, -INT_MAX, "abcd"}, {6, -2, "e"},
  };
  const AnsiString s("abcde");
  for (const Case& c : cases) {
    EXPECT_EQ(Text(s.Mid(c.pos, c.count)), c.expected) << c.pos << ", " << c.count;
  }
  // Mid returns a new string, so the source must still hold its full text after the whole table
  // has run.
  EXPECT_EQ(Text(s), "abcde");
}

// With no selection set, a count of -1 gives empty text on both sides. The same -1 has a special
// meaning once a selection exists, which the next test covers.
TEST(AnsiString, LeftAndRightWithoutSelection) {
  struct Case {
    int n;
    const char* left;
    const char* right;
  };
  const Case cases[] = {
      {2, "ab", "de"}, {0, "", ""}, {5, "abcde", "abcde"}, {-1, "", ""},
      // More than the text gives the whole text and never reads outside it.
      {7, "abcde", "abcde"}, {INT_MAX, "abcde", "abcde"},
  };
  const AnsiString s("abcde");
  for (const Case& c : cases) {
    EXPECT_EQ(Text(s.Left(c.n)), c.left) << c.n;
    EXPECT_EQ(Text(s.Right(c.n)), c.right) << c.n;
  }
}

// Left(-1) gives the text before the selection and Right(-1) the text behind it. A negative length
// selects backwards, so start 4 with length -2 covers [2, 4), the same "cd" as start 2 with length
// 2.
TEST(AnsiString, LeftAndRightAroundSelection) {
  struct Case {
    int start;
    int length;
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {2, 2, "ab", "ef"},   // "cd" selected
      {4, -2, "ab", "ef"},  // "cd" selected backwards
      {0, 0, "", "abcdef"},
      {6, 0, "abcdef", ""},
      {1, -3, "", "bcdef"},  // the backward range reaches before the text
      {9, 1, "abcdef", ""},  // raw start past the end
  };
  for (const Case& c : cases) {
    AnsiString s("abcdef");
    s.SetSelectionStart(c.start);
    s.SetSelectionLength(c.length);
    EXPECT_EQ(Text(s.Left(-1)), c.before) << c.start << ", " << c.length;
    EXPECT_EQ(Text(s.Right(-1)), c.after) << c.start << ", " << c.length;
    // A count of zero or more ignores the selection and is taken from the start of the text.
    EXPECT_EQ(Text(s.Left(3)), "abc");
  }
  // SelectFind returns a string whose selection covers the match, here start 3 and length 1.
  // Left(-1) and Right(-1) can then split the text around the separator.
  AnsiString found = AnsiString("key=value").SelectFind("=");
  EXPECT_EQ(found.GetSelectionStart(), 3);
  EXPECT_EQ(found.GetSelectionLength(), 1);
  EXPECT_EQ(Text(found.Left(-1)), "key");
  EXPECT_EQ(Text(found.Right(-1)), "value");
}

// The search begins at the selection start, or at the beginning when none is set. TextBefore still
// returns everything from the start of the text: with start 2 the match is at 3, so the result is
// "a=b" and not just "b". When nothing matches, both sides are empty.
TEST(AnsiString, SelectFindTextBeforeAndAfter) {
  AnsiString s("a=b=c");
  EXPECT_EQ(Text(s.TextBefore("=")), "a");
  EXPECT_EQ(Text(s.TextAfter("=")), "b=c");
  EXPECT_EQ(Text(s.TextBefore("#")), "");
  EXPECT_EQ(Text(s.TextAfter("#")), "");
  s.SetSelectionStart(2);
  EXPECT_EQ(Text(s.TextBefore("=")), "a=b");
  EXPECT_EQ(Text(s.TextAfter("=")), "c");
  s.SetSelectionStart(99);  // clamped to the length
  EXPECT_EQ(Text(s.TextAfter("=")), "");
  // A failed search is reported through a selection start of -1 in the result, not through its
  // state or text.
  AnsiString missing = s.SelectFind("#");
  EXPECT_EQ(missing.GetSelectionStart(), -1);
  EXPECT_EQ(AnsiString("abc").SelectFind(nullptr).GetSelectionLength(), 0);
}

TEST(AnsiString, TranslateRunsEachCharacterThroughAllPositions) {
  struct Case {
    const char* text;
    const char* set1;
    const char* set2;
    const char* expected;
  };
  // The set positions are applied one after the other to each character, so a later pair sees the
  // result of an earlier one. In the first row 'a' becomes 'b' at position 0 and 'a' again at
  // position 1, while 'b' becomes 'a', giving "aa" where a one-pass mapping would give "ba".
  const Case cases[] = {
      {"ab", "ab", "ba", "aa"},
      {"hello", "lo", "01", "he001"},
      {"a/b\\c", "\\", "/", "a/b/c"},
      {"abc", "", "", "abc"},
      {"", "a", "b", ""},
  };
  for (const Case& c : cases) {
    AnsiString r = AnsiString(c.text).Translate(c.set1, c.set2);
    EXPECT_TRUE(r.IsValid());
    EXPECT_EQ(Text(r), c.expected) << c.text;
  }
  // Sets of different lengths cannot be paired up, so the result is in the failed state: its text
  // is null, yet its length is 0 and it counts as empty.
  AnsiString bad = AnsiString("abc").Translate("ab", "x");
  EXPECT_EQ(bad.GetState(), AnsiString::kFailed);
  EXPECT_EQ(bad.GetText(), nullptr);
  EXPECT_TRUE(bad.IsEmpty());
  EXPECT_EQ(bad.GetLength(), 0);
}

TEST(AnsiString, TrimBothEnds) {
  struct Case {
    const char* text;
    const char* set;
    const char* expected;
  };
  // The set is a list of characters, not a string to match. A null set trims spaces, whereas an
  // empty set trims nothing, and characters of the set inside the text stay, as in "a-b".
  const Case cases[] = {
      {"   ", " ", ""},      {"  a b ", " ", "a b"}, {"  a  ", nullptr, "a"},
      {"xxaxx", "x", "a"},   {"--a-b--", "-", "a-b"}, {"abc", "", "abc"},
      {"\t a\t", " \t", "a"}, {"", " ", ""},        {"a", "a", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(AnsiString(c.text).Trim(c.set)), c.expected) << '"' << c.text << '"';
  }
}

TEST(AnsiString, FindAndFindChar) {
  struct Case {
    const char* text;
    const char* search;
    int start;
    int expected;
  };
  // An empty or null search matches at the start position itself, up to and including the length:
  // 3 works for "abc" and 4 does not. Empty text is the exception and gives -1 even for an empty
  // search. A negative start counts as 0 here, unlike in Mid, where it counts from the end.
  const Case cases[] = {
      {"abc", "", 2, 2},       {"", "x", 0, -1},        {"", "", 0, -1},
      {"abcabc", "bc", 2, 4},  {"abcabc", "bc", 0, 1},  {"abc", "abcd", 0, -1},
      {"abc", "c", -5, 2},     {"abc", "", 3, 3},       {"abc", "", 4, -1},
      {"aaa", "aa", 1, 1},     {"aaa", "aa", 2, -1},    {"abc", nullptr, 1, 1},
      {"abc", "c", INT_MAX, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiString(c.text).Find(c.search, c.start), c.expected)
        << c.text << " / " << (c.search ? c.search : "(null)") << " @" << c.start;
  }
  const AnsiString s("abcabc");
  EXPECT_EQ(s.FindChar('c', 3), 5);
  EXPECT_EQ(s.FindChar('c', -4), 2);
  EXPECT_EQ(s.FindChar('z', 0), -1);
  EXPECT_EQ(s.FindChar('a', 6), -1);
  // The terminating NUL is not part of the text and cannot be found.
  EXPECT_EQ(s.FindChar('\0', 0), -1);
}

// The last argument is the highest position at which a match may begin, inclusive. "bc" starts at
// 4, so a limit of 4 finds it and 3 does not, although the buffer holds the whole match either
// way.
TEST(AnsiString, FindSubstringFromStaysInsideTheBuffer) {
  EXPECT_EQ(FindSubstringFrom("abcabc", "bc", 0, 4), 1);
  EXPECT_EQ(FindSubstringFrom("abcabc", "bc", 2, 4), 4);
  EXPECT_EQ(FindSubstringFrom("abcabc", "bc", 2, 3), -1);
  EXPECT_EQ(FindSubstringFrom("abcabc", "bc", 2, 100), 4);  // last past the end is clipped
  EXPECT_EQ(FindSubstringFrom("abc", "abcd", 0, 10), -1);
  EXPECT_EQ(FindSubstringFrom(nullptr, "a", 0, 1), -1);
}

TEST(AnsiString, ScanIntegerFollowsPercentI) {
  struct Case {
    const char* text;
    int expected;
  };
  // The prefix picks the base: "0x" means hexadecimal and a leading "0" octal, so "08" stops at
  // the 8 and gives 0. Overflow keeps the low 32 bits: 99999999999 - 23 * 4294967296 = 1215752191.
  // The 30-digit row does not fit 64 bits either, so a conversion that saturates, as strtoll does,
  // would give a different result.
  const Case cases[] = {
      {"0x1F", 31},       {"0X1f", 31},          {"010", 8},           {"-7", -7},
      {"abc", 0},         {nullptr, 0},          {"", 0},              {"  +42xyz", 42},
      {"\n\t 12", 12},    {"-0x10", -16},        {"08", 0},            {"0", 0},
      {"0x", 0},          {"0xg", 0},            {"-", 0},             {"+-1", 0},
      {"2147483647", INT_MAX}, {"-2147483648", INT_MIN},
      // Values past 32 bits wrap as a 32-bit scanf keeps them.
      {"4294967295", -1}, {"4294967296", 0},     {"2147483648", INT_MIN},
      {"-2147483649", INT_MAX}, {"99999999999", 1215752191}, {"0x100000001", 1},
      {"0xFFFFFFFF", -1}, {"037777777777", -1},
      {"123456789012345678901234567890", static_cast<int>(0x4E3F0AD2u)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScanInteger(c.text), c.expected) << (c.text ? c.text : "(null)");
    if (c.text != nullptr) {
      EXPECT_EQ(AnsiString(c.text).ToInt(), c.expected) << c.text;
    }
  }
  // The digits were valid before the state changed, so the 0 shows that ToInt honours the state.
  AnsiString failed("12");
  failed.SetState(AnsiString::kFailed);
  EXPECT_EQ(failed.ToInt(), 0);
}

TEST(AnsiString, JoinWithAddsSeparatorOnce) {
  struct Case {
    const char* text;
    char sep;
    const char* tail;
    const char* expected;
  };
  // Only the end of the text decides whether a separator is added. Empty text therefore gets one,
  // giving "\\x", and so does a text with an empty tail, giving "a,".
  const Case cases[] = {
      {"C:\\d", '\\', "x", "C:\\d\\x"}, {"C:\\d\\", '\\', "x", "C:\\d\\x"},
      {"", '\\', "x", "\\x"},           {"/usr", '/', "lib", "/usr/lib"},
      {"/usr/", '/', nullptr, "/usr/"}, {"a", ',', "", "a,"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(AnsiString(c.text).JoinWith(c.sep, c.tail)), c.expected) << c.text;
  }
}

TEST(AnsiString, ReplaceInsertDelete) {
  struct Case {
    const char* text;
    int pos;
    int count;
    const char* expected;
  };
  // The replaced range lies before pos when count is negative: {2, -1} removes [1, 2), the "b". A
  // pos outside 0 to the length leaves the text unchanged, so -1 is not counted from the end as in
  // Mid. A pos equal to the length appends, and a null text simply removes the range.
  const Case cases[] = {
      {"X", 2, 2, "abXef"},    {"X", 2, -1, "aXcdef"},  {"X", 2, -5, "Xcdef"},
      {"X", 7, 1, "abcdef"},   {"X", -1, 1, "abcdef"},  {"X", 6, 3, "abcdefX"},
      {"X", 4, 99, "abcdX"},   {nullptr, 1, 1, "acdef"}, {"XY", 0, 0, "XYabcdef"},
      {"X", 3, INT_MAX, "abcX"}, {"X", 3, INT_MIN, "Xdef"},
  };
  const AnsiString s("abcdef");
  for (const Case& c : cases) {
    EXPECT_EQ(Text(s.Replace(c.text, c.pos, c.count)), c.expected) << c.pos << ", " << c.count;
  }
  EXPECT_EQ(Text(s.Delete(1, 2)), "adef");
  // Position 3 with count -2 covers [1, 3), the same characters as position 1 with count 2.
  EXPECT_EQ(Text(s.Delete(3, -2)), "adef");
  EXPECT_EQ(Text(s.Insert("X", 0)), "Xabcdef");
  EXPECT_EQ(Text(s.Insert("X", 6)), "abcdefX");
  EXPECT_EQ(Text(s.Insert("X", 7)), "abcdef");
  EXPECT_EQ(Text(s.Insert("X", -1)), "abcdef");
  EXPECT_EQ(Text(s.Insert(nullptr, 2)), "abcdef");
}

TEST(AnsiString, ReplaceSelectionPlacesSelectionBehindInsertedText) {
  struct Case {
    int start;
    int length;
    const char* expected;
    int newStart;
  };
  // The new start is the clipped start of the replaced range plus the length of the inserted text:
  // 2 + 3 = 5 for "cd" selected either way, and 0 + 3 = 3 for the last row.
  const Case cases[] = {
      {2, 2, "abXYZef", 5},
      {4, -2, "abXYZef", 5},
      {6, 0, "abcdefXYZ", 9},
      {1, -3, "XYZbcdef", 3},  // the backward range is clipped at the start of the text
  };
  for (const Case& c : cases) {
    AnsiString s("abcdef");
    s.SetSelectionStart(c.start);
    s.SetSelectionLength(c.length);
    AnsiString r = s.ReplaceSelection("XYZ");
    EXPECT_EQ(Text(r), c.expected) << c.start;
    EXPECT_EQ(r.GetSelectionStart(), c.newStart) << c.start;
    EXPECT_EQ(r.GetSelectionLength(), 0);
    // The earlier call returned a copy and left s with its text and selection, so the in-place
    // form can run on the same object. It gives the same text but drops the selection instead of
    // moving it.
    s.ReplaceSelectionInPlace("XYZ");
    EXPECT_EQ(Text(s), c.expected);
    EXPECT_EQ(s.GetSelectionStart(), -1);
  }
  // A selection outside the text leaves an unchanged copy with the old selection.
  AnsiString s("abc");
  s.SetSelectionStart(7);
  s.SetSelectionLength(1);
  AnsiString r = s.ReplaceSelection("X");
  EXPECT_EQ(Text(r), "abc");
  EXPECT_EQ(r.GetSelectionStart(), 7);
  EXPECT_EQ(r.GetSelectionLength(), 1);
}

// Each call passes a pointer into the buffer that the call itself changes. The source must be
// copied before that buffer is freed, moved or overwritten, otherwise these lines would read
// released or altered memory. The steps build on one another, so the expected text depends on
// their order.
TEST(AnsiString, OperationsOnItsOwnText) {
  AnsiString a("abc");
  const AnsiString& alias = a;
  a = alias;
  EXPECT_EQ(Text(a), "abc");
  a.Assign(a.GetText());
  EXPECT_EQ(Text(a), "abc");
  a.Append(a.GetText());
  EXPECT_EQ(Text(a), "abcabc");
  a.Append(a.CharAt(4));
  EXPECT_EQ(Text(a), "abcabcbc");
  // The text is "abcabcbc" at this point, so offset 5 leaves "cbc".
  a.Assign(a.GetText() + 5);
  EXPECT_EQ(Text(a), "cbc");
  a.AssignN(a.GetText(), 2);
  EXPECT_EQ(Text(a), "cb");
  a.AssignBytes(a.GetText() + 1, 1);
  EXPECT_EQ(Text(a), "b");
  a.Assign("xyz");
  EXPECT_EQ(Text(a.Insert(a.GetText(), 1)), "xxyzyz");
  EXPECT_EQ(Text(a.Replace(a.GetText(), 1, 1)), "xxyzz");
  EXPECT_EQ(Text(a.Concat(a.GetText())), "xyzxyz");
  EXPECT_EQ(Text(a + a), "xyzxyz");
  a.SetSelectionStart(1);
  a.SetSelectionLength(1);
  // With "y" selected, the result is "x" + "xyz" + "z". The inserted text has to be the one from
  // before the edit.
  a.ReplaceSelectionInPlace(a);
  EXPECT_EQ(Text(a), "xxyzz");
}

TEST(AnsiString, StateMakesTheStringReadEmpty) {
  AnsiString s("text");
  s.SetSelectionStart(1);
  s.SetState(AnsiString::kMissingResource);
  EXPECT_FALSE(s.IsValid());
  EXPECT_EQ(s.GetText(), nullptr);
  EXPECT_EQ(s.GetLength(), 0);
  EXPECT_TRUE(s.IsEmpty());
  // Unlike GetText, CharAt still gives a readable empty string when the state is not valid.
  EXPECT_STREQ(s.CharAt(0), "");
  EXPECT_TRUE(s.Equals(nullptr));  // the very pointer GetText gives

  // Copying and assigning carry the state and the selection along, so a failure is not lost when a
  // string is passed on.
  AnsiString copy(s);
  EXPECT_EQ(copy.GetState(), AnsiString::kMissingResource);
  EXPECT_EQ(copy.GetSelectionStart(), 1);
  EXPECT_EQ(copy.GetText(), nullptr);
  copy.SetState(AnsiString::kValid);
  EXPECT_EQ(Text(copy), "");  // the copy took "" in place of the unusable text

  AnsiString assigned("x");
  assigned = s;
  EXPECT_EQ(assigned.GetState(), AnsiString::kMissingResource);
  EXPECT_EQ(assigned.GetSelectionStart(), 1);

  // Editing results read the failed string as empty.
  EXPECT_EQ(Text(s + "x"), "x");
  EXPECT_EQ(Text(s.Mid(0, 3)), "");
  // Assign, Clear and Append start afresh.
  AnsiString t = s;
  t.Assign("new");
  EXPECT_EQ(Text(t), "new");
  t = s;
  t.Clear();
  EXPECT_TRUE(t.IsValid());
  t = s;
  t.Append("more");
  EXPECT_EQ(Text(t), "more");
  t = s;
  t.AppendChar('c');
  EXPECT_EQ(Text(t), "c");
}

TEST(AnsiString, ConstructionAndBuffers) {
  AnsiString empty;
  EXPECT_TRUE(empty.IsValid());
  EXPECT_STREQ(empty.GetText(), "");
  EXPECT_EQ(empty.GetSelectionStart(), -1);
  EXPECT_EQ(empty.GetSelectionLength(), 0);
  EXPECT_STREQ(AnsiString(nullptr).GetText(), "");

  AnsiString s("abc");
  EXPECT_STREQ(s.CharAt(1), "bc");
  EXPECT_STREQ(s.CharAt(3), "");
  EXPECT_STREQ(s.CharAt(-1), "");

  char buf[8] = "zzzzzzz";
  // The size counts the NUL, so "abc" needs 4 bytes and a buffer of 3 is refused with null. A size
  // of 0 switches the check off, which leaves the caller responsible for the room.
  EXPECT_EQ(s.CopyTo(buf, 3), nullptr);
  EXPECT_EQ(s.CopyTo(buf, 4), buf);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(s.CopyTo(buf, 0), buf);  // unchecked
  EXPECT_EQ(s.CopyTo(nullptr, 8), nullptr);
  EXPECT_EQ(AnsiString().CopyTo(buf, 1), buf);
  EXPECT_STREQ(buf, "");

  // Asks for room for 10 characters plus the NUL and keeps the existing text. No release call
  // follows the write: GetLength already reports the 10 characters written through the pointer.
  char* w = s.GetBuffer(10);
  ASSERT_NE(w, nullptr);
  EXPECT_STREQ(w, "abc");
  std::strcpy(w, "0123456789");
  EXPECT_EQ(s.GetLength(), 10);
  EXPECT_EQ(s.GetBuffer(0), s.GetText());  // already long enough

  // Attach keeps this very pointer instead of copying the text, and the string then owns it, so
  // the block comes from malloc and the test does not free it.
  char* heap = static_cast<char*>(std::malloc(4));
  std::strcpy(heap, "own");
  s.SetSelectionStart(2);
  s.Attach(heap);
  EXPECT_EQ(s.GetText(), heap);
  EXPECT_EQ(s.GetSelectionStart(), -1);
  s.Attach(nullptr);
  EXPECT_STREQ(s.GetText(), "");

  AnsiString clamp("abcd");
  clamp.SetSelectionStart(9);
  EXPECT_EQ(clamp.GetClampedSelectionStart(), 4);
  clamp.SetSelectionStart(-1);
  EXPECT_EQ(clamp.GetClampedSelectionStart(), 0);
}

TEST(AnsiString, AssignVariants) {
  AnsiString s("old");
  s.SetSelectionStart(1);
  s.AssignN("abcdef", 3);
  EXPECT_EQ(Text(s), "abc");
  EXPECT_EQ(s.GetSelectionStart(), -1);
  s.AssignN("ab", 10);  // stops at the NUL
  EXPECT_EQ(Text(s), "ab");
  // A count of -1 differs between the two calls: AssignN yields empty text, while AssignBytes
  // takes everything up to the NUL.
  s.AssignN("ab", -1);
  EXPECT_EQ(Text(s), "");
  s.AssignBytes("abcdef", 4);
  EXPECT_EQ(Text(s), "abcd");
  s.AssignBytes("xyz", -1);
  EXPECT_EQ(Text(s), "xyz");
  s.AssignBytes(nullptr, 3);
  EXPECT_EQ(Text(s), "");
  s.Assign(nullptr);
  EXPECT_EQ(Text(s), "");

  s.SetChar('q');
  EXPECT_EQ(Text(s), "q");
  s.SetInt(-42);
  EXPECT_EQ(Text(s), "-42");
  s.SetUInt(4294967295u);
  EXPECT_EQ(Text(s), "4294967295");
  s.AppendInt(INT_MIN);
  EXPECT_EQ(Text(s), "4294967295-2147483648");
  s.AppendUInt(7);
  s.AppendChar('!');
  EXPECT_EQ(Text(s), "4294967295-21474836487!");

  s.SetSelectionStart(3);
  // Growing the buffer keeps the text but resets the selection, so callers that need the selection
  // must save it first.
  EXPECT_TRUE(s.Reserve(100));
  EXPECT_EQ(s.GetSelectionStart(), -1);
  EXPECT_EQ(Text(s), "4294967295-21474836487!");
}

TEST(AnsiString, AssignFromWideKeepsTheWholeConversion) {
  struct Case {
    const char16_t* wide;
    int n;
    unsigned codePage;
    std::string expected;
  };
  // The count n is in wide units, not bytes: 3 units become 6 bytes in page 932 and 9 in UTF-8, so
  // a buffer sized from n would cut the result. A count of -1 converts up to the NUL, and a
  // character the page lacks becomes '?'.
  const Case cases[] = {
      {u"\u65E5\u672C\u8A9E", 3, 932, "\x93\xFA\x96\x7B\x8C\xEA"},  // all six bytes
      {u"\u65E5\u672C\u8A9E", 2, 932, "\x93\xFA\x96\x7B"},
      {u"\u65E5\u672C\u8A9E", -1, 932, "\x93\xFA\x96\x7B\x8C\xEA"},
      {u"\u65E5\u672C\u8A9E", 3, 65001, "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"},
      {u"\u4E2D\u6587", 2, 936, "\xD6\xD0\xCE\xC4"},
      {u"caf\u00E9", 4, 1252, "caf\xE9"},
      {u"a\u03A9", 2, 1252, "a?"},
      {u"abc", 0, 1252, ""},
  };
  for (const Case& c : cases) {
    AnsiString s("old");
    s.AssignFromWideN(c.wide, c.n, c.codePage);
    EXPECT_TRUE(s.IsValid());
    EXPECT_EQ(Text(s), c.expected) << c.codePage << " n=" << c.n;
  }
  AnsiString s("old");
  // Null input empties the string here, while AssignFromWide below leaves the old text in place.
  s.AssignFromWideN(nullptr, 3, 1252);
  EXPECT_EQ(Text(s), "");

  AnsiString w("keep");
  w.AssignFromWide(u"\u65E5", 932);
  EXPECT_EQ(Text(w), "\x93\xFA");
  w.AssignFromWide(u"x", 12345);  // unknown page: unchanged
  EXPECT_EQ(Text(w), "\x93\xFA");
  w.AssignFromWide(nullptr, 932);
  EXPECT_EQ(Text(w), "\x93\xFA");
}

TEST(AnsiString, ConversionsOut) {
  AnsiPage page(65001);
  AnsiString s("caf\xC3\xA9");
  // The caller owns the result and frees it with std::free. A BSTR from ToBSTR has to go to
  // SysFreeString instead.
  char16_t* wide = s.ToWide(65001);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"caf\u00E9");
  std::free(wide);
  wide = AnsiString("caf\xE9").ToWide(1252);
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(std::u16string(wide), u"caf\u00E9");
  std::free(wide);

  BSTR b = s.ToBSTR(65001);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 4u);
  EXPECT_EQ(std::u16string(b, 4), u"caf\u00E9");
  SysFreeString(b);
  // An empty string gives a real BSTR of length 0, so null is left to mean failure, such as an
  // unknown page or a failed string.
  b = AnsiString().ToBSTR(65001);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 0u);
  SysFreeString(b);
  EXPECT_EQ(AnsiString("x").ToBSTR(12345), nullptr);

  // This helper takes no page argument and uses the ANSI page, which is why the test holds it at
  // UTF-8.
  b = AnsiToBstr("\xE6\x97\xA5!");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::u16string(b, SysStringLen(b)), u"\u65E5!");
  SysFreeString(b);
  EXPECT_EQ(AnsiToBstr(nullptr), nullptr);

  AnsiString failed("x");
  failed.SetState(AnsiString::kFailed);
  EXPECT_EQ(failed.ToWide(65001), nullptr);
  EXPECT_EQ(failed.ToBSTR(65001), nullptr);
}

TEST(AnsiString, AllocatingConversionHelpers) {
  // The literal is split because a hex escape takes in every hex digit after it, and 'a' would
  // otherwise become part of \xFA.
  char16_t* w = MultiByteToWideAlloc(932, "\x93\xFA" "a", -1);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(std::u16string(w), u"\u65E5a");
  std::free(w);
  // The count cuts the input before its own NUL, and the result is still terminated.
  w = MultiByteToWideAlloc(1252, "abc", 2);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(std::u16string(w), u"ab");
  std::free(w);
  EXPECT_EQ(MultiByteToWideAlloc(1252, "abc", 0), nullptr);
  EXPECT_EQ(MultiByteToWideAlloc(1252, nullptr, -1), nullptr);

  char* m = WideToMultiByteAlloc(949, u"\uD55C\uAD6D", -1);
  ASSERT_NE(m, nullptr);
  EXPECT_STREQ(m, "\xC7\xD1\xB1\xB9");
  std::free(m);
  EXPECT_EQ(WideToMultiByteAlloc(949, u"abc", 0), nullptr);
  EXPECT_EQ(WideToMultiByteAlloc(949, nullptr, -1), nullptr);

  EXPECT_EQ(SafeStrLen(nullptr), 0);
  EXPECT_EQ(SafeStrLen("abc"), 3);
  EXPECT_EQ(SafeWideByteLength(nullptr), 0);
  // Counts bytes without the terminator: 3 units of 2 bytes are 6.
  EXPECT_EQ(SafeWideByteLength(u"ab\u65E5"), 6);
}

TEST(AnsiString, EqualsAndPrefix) {
  AnsiPage page(65001);
  const AnsiString s("Abc");
  EXPECT_TRUE(s.Equals(s.GetText()));
  EXPECT_TRUE(s.Equals("Abc"));
  EXPECT_FALSE(s.Equals("abc"));
  EXPECT_TRUE(s.Equals("aBC", false));
  EXPECT_FALSE(s.Equals(nullptr));
  EXPECT_FALSE(s.Equals("Abcd", false));

  struct Case {
    const char* prefix;
    const char* text;
    bool caseSensitive;
    int n;
    bool expected;
  };
  // The object is the prefix and the argument is the text searched. A limit n of 0 or more must be
  // at least the prefix length, so "abc" fails with 2 and passes with 3, and -1 means no limit.
  // Null text fails even for an empty prefix. The accented row only matches if case is folded per
  // character, as the two forms differ in the second of their UTF-8 bytes.
  const Case cases[] = {
      {"", "anything", true, -1, true},
      {"", "", true, 0, true},
      {"", nullptr, true, -1, false},
      {"abc", nullptr, true, -1, false},
      {"abc", "abcdef", true, -1, true},
      {"abc", "ab", true, -1, false},   // text shorter than the prefix
      {"abc", "abcdef", true, 2, false},  // longer than n
      {"abc", "abcdef", true, 3, true},
      {"abc", "abc", true, 100, true},
      {"ABC", "abcd", false, -1, true},
      {"ABC", "abcd", true, -1, false},
      {"\xC3\x89", "\xC3\xA9" "cole", false, -1, true},  // E-acute / e-acute
      {"abd", "abcdef", false, -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AnsiString(c.prefix).IsPrefixOf(c.text, c.caseSensitive, c.n), c.expected)
        << c.prefix << " / " << (c.text ? c.text : "(null)") << " n=" << c.n;
  }
}

TEST(AnsiString, UpperCaseInTheAnsiPage) {
  {
    // The braces end this page before the next block sets its own, so each block sees exactly one
    // page.
    AnsiPage page(65001);
    EXPECT_EQ(Text(AnsiString("abc\xC3\xA9").ToUpper()), "ABC\xC3\x89");
    EXPECT_EQ(CharUpperChar('a'), 'A');
  }
  {
    AnsiPage page(1252);
    // The same letters are single bytes in page 1252, and the capital of 0xFF lies at 0x9F, so
    // subtracting a fixed 0x20 would not do.
    EXPECT_EQ(Text(AnsiString("abc\xE9\xFF").ToUpper()), "ABC\xC9\x9F");
    EXPECT_EQ(CharUpperChar('\xE9'), '\xC9');
    char buf[] = "x\xE0y";
    CharUpperBuffer(buf, 2);  // only the first two bytes
    EXPECT_STREQ(buf, "X\xC0y");
  }
}

TEST(AnsiString, Concatenation) {
  const AnsiString s("ab");
  EXPECT_EQ(Text(s + "cd"), "abcd");
  EXPECT_EQ(Text(s.Concat(nullptr)), "ab");
  EXPECT_EQ(Text(s + AnsiString("cd")), "abcd");
  EXPECT_EQ(Text(s + 'c'), "abc");
  EXPECT_EQ(Text("x" + s), "xab");
  EXPECT_EQ(Text('x' + s), "xab");
  EXPECT_EQ(Text(static_cast<const char*>(nullptr) + s), "ab");
  EXPECT_EQ(Text(s), "ab");
}

class AnsiStringResource : public ::testing::Test {
 protected:
  // Registers the table under the null module, the one LoadString uses when no module is passed.
  // TearDown removes it, so other tests do not see these entries.
  void SetUp() override {
    platform::resource::RegisterStringTable(
        nullptr, {{61403, u"Save changes?"}, {2, std::u16string(1500, u'x')}, {3, u"\u65E5"}});
  }
  void TearDown() override { platform::resource::UnregisterStringTable(nullptr); }
};

TEST_F(AnsiStringResource, LoadString) {
  AnsiPage page(65001);
  AnsiString s;
  EXPECT_TRUE(s.LoadString(61403));
  EXPECT_EQ(Text(s), "Save changes?");
  EXPECT_TRUE(s.LoadString(2));
  // The entry has 1500 characters, and a load keeps at most 1023 of them yet still reports
  // success.
  EXPECT_EQ(s.GetLength(), 1023);
  EXPECT_TRUE(s.LoadString(3));
  EXPECT_EQ(Text(s), "\xE6\x97\xA5");

  // A failed load replaces the earlier good text with the missing-resource state, and a later
  // successful load makes the string valid again.
  EXPECT_FALSE(s.LoadString(99));
  EXPECT_EQ(s.GetState(), AnsiString::kMissingResource);
  EXPECT_EQ(s.GetText(), nullptr);
  EXPECT_TRUE(s.IsEmpty());
  // The address serves only as a non-null handle under which no table is registered.
  EXPECT_FALSE(s.LoadString(61403, reinterpret_cast<HMODULE>(&page)));  // other module
  EXPECT_EQ(s.GetState(), AnsiString::kMissingResource);
  EXPECT_TRUE(s.LoadString(61403));
  EXPECT_TRUE(s.IsValid());
}

TEST(AnsiString, GetFullPathDirectory) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  // For the root directory the base is empty, so that base + "/sub/" does not begin with two
  // slashes.
  const std::string base = std::string(cwd) == "/" ? "" : cwd;
  struct Case {
    const char* path;
    int bufLen;
    std::string expected;
  };
  // The length limits the full path, not just the directory part: "/x/y/f.txt" has 10 characters
  // and needs 11 with its NUL, although the result "/x/y/" is shorter. The ".." is resolved before
  // the file name is cut off.
  const Case cases[] = {
      {"/x/y/../f.txt", 260, "/x/"},
      {"/x/dir/", 260, "/x/dir/"},
      {"/f", 260, "/"},
      {"sub/f.lbl", 4096, base + "/sub/"},
      {"/x/y/f.txt", 11, "/x/y/"},  // exactly fits with its NUL
      {"/x/y/f.txt", 10, ""},       // does not fit
      {"", 260, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(AnsiString(c.path).GetFullPathDirectory(c.bufLen)), c.expected) << c.path;
  }
}

TEST(AnsiString, ClearVariant) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  // The variant owns this string, and ClearVariant releases it, so the test makes no SysFreeString
  // call.
  v.bstrVal = SysAllocString(u"text");
  EXPECT_EQ(ClearVariant(&v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);

  v.vt = 0x0FFF;  // not a type: clearing fails
  // When clearing fails, the variant is turned into an error value carrying the same code that is
  // returned, so the invalid type does not remain in it.
  HRESULT hr = ClearVariant(&v);
  EXPECT_TRUE(FAILED(hr));
  EXPECT_EQ(v.vt, VT_ERROR);
  EXPECT_EQ(v.scode, hr);
  EXPECT_EQ(ClearVariant(nullptr), E_POINTER);
}

}  // namespace
