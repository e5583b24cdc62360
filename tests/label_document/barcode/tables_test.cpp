// The symbology table of the barcode page, the character look-ups and spot checks of the
// character tables against the published symbology tables.
#include <gtest/gtest.h>

#include <string>

#include "label_document/barcode/barcode_pattern.h"
#include "label_document/barcode/barcode_symbology.h"
#include "label_document/barcode/barcode_tables.h"
#include "tests/label_document/barcode/barcode_test_util.h"

using namespace label_document;

namespace {

// Holds the barcode lookup data against values written out by hand: symbology rows by code,
// drawing symbols by kind, and the character tables that give patterns. Rows are read through the
// Find functions or by direct index, so the tests fix the order of the rows as well as their
// contents. Patterns built from one-module symbols pass through RunWidths first, which turns them
// into the digit widths used in printed tables. The tests share no state and can run in any order.
TEST(BarcodeSymbologyTableTest, RowsByCode) {
  struct Row {
    const char* name;
    int maxChecks, appendControl, startStop, alternateControl;
  };
  // A row's position here is its code: CODE39 is expected at 1, EAN-13 at 6 and the last UCC/EAN
  // 128 row at 18. Inserting a row anywhere but at the end renumbers those after it.
  const Row expected[] = {
      {"Custom", 0, 0, 0, 0},
      {"CODE39", 1, 1, 0, 1},
      {"CODABAR", 0, 0, 2, 1},
      {"Interleaved 2of5 (ITF)", 1, 1, 0, 1},
      {"CODE93", 0, 1, 0, 1},
      {"UPC-A", 0, 0, 0, 0},
      {"EAN-13", 0, 0, 0, 0},
      {"UPC-E and UPC-E1", 0, 0, 0, 0},
      {"EAN-8", 0, 0, 0, 0},
      {"Code128A", 0, 0, 0, 1},
      {"Code128B", 0, 0, 0, 1},
      {"Code128C", 0, 0, 0, 1},
      {"Code11", 2, 1, 0, 1},
      {"Standard 2 of 5", 1, 1, 0, 1},
      {"GTIN-14 (ITF-14)", 0, 0, 0, 1},
      {"GTIN-14 + 5 (ITF)", 0, 0, 0, 1},
      {"UCC/EAN 128 (Code128A)", 0, 0, 0, 1},
      {"UCC/EAN 128 (Code128B)", 0, 0, 0, 1},
      {"UCC/EAN 128 (Code128C)", 0, 0, 0, 1},
  };
  // This has to be an ASSERT: the loop below indexes expected by code, and a larger symbology
  // count would read past its 19 rows.
  ASSERT_EQ(std::size(expected), static_cast<std::size_t>(kBarcodeSymbologyCount));
  for (int code = 0; code < kBarcodeSymbologyCount; ++code) {
    const BarcodeSymbologyRow* row = FindBarcodeSymbology(code);
    ASSERT_NE(row, nullptr) << code;
    EXPECT_STREQ(row->name, expected[code].name);
    EXPECT_EQ(row->maxChecks, expected[code].maxChecks) << code;
    EXPECT_EQ(row->appendControl, expected[code].appendControl) << code;
    EXPECT_EQ(row->startStop, expected[code].startStop) << code;
    EXPECT_EQ(row->alternateControl, expected[code].alternateControl) << code;
  }
  // Codes run from 0 to 18, so -1 and 19 are the nearest values outside the range on either side.
  EXPECT_EQ(FindBarcodeSymbology(-1), nullptr);
  EXPECT_EQ(FindBarcodeSymbology(19), nullptr);
}

TEST(BarcodeSymbolTest, Alphabet) {
  struct Case {
    char symbol;
    BarcodeSymbolKind kind;
    bool wide, longBar;
  };
  constexpr BarcodeSymbolKind kBar = BarcodeSymbolKind::kBar;
  constexpr BarcodeSymbolKind kSpace = BarcodeSymbolKind::kSpace;
  constexpr BarcodeSymbolKind kSkip = BarcodeSymbolKind::kSkip;
  // Case carries meaning: 'N' is a bar but 'n' a space, 'b' a narrow bar but 'B' a wide one, while
  // 'L' and 'l' are the same long bar. Where char is signed, '\xFF' is negative, so the last row
  // also covers a symbol that cannot index an array as it stands.
  const Case cases[] = {
      {'1', kBar, false, false},    {'N', kBar, false, false},   {'b', kBar, false, false},
      {'W', kBar, true, false},     {'B', kBar, true, false},    {'L', kBar, false, true},
      {'l', kBar, false, true},     {'0', kSpace, false, false}, {'n', kSpace, false, false},
      {'s', kSpace, false, false},  {'w', kSpace, true, false},  {'S', kSpace, true, false},
      {'x', kSkip, false, false},   {' ', kSkip, false, false},  {'2', kSkip, false, false},
      {'\xFF', kSkip, false, false},
  };
  for (const Case& c : cases) {
    const BarcodeSymbol s = ClassifyBarcodeSymbol(c.symbol);
    EXPECT_EQ(s.kind, c.kind) << c.symbol;
    EXPECT_EQ(s.wide, c.wide) << c.symbol;
    EXPECT_EQ(s.longBar, c.longBar) << c.symbol;
  }
}

TEST(CharTableLookupTest, CharacterOrAlternateFirstRowFirst) {
  // The index doubles as the character's value in the mod 43 check, which is why 'A' must be 10
  // and '%' 42.
  EXPECT_EQ(FindCharIndex('A', kCode39Table), 10);
  EXPECT_EQ(FindCharIndex('a', kCode39Table), 10);
  EXPECT_EQ(FindCharIndex('%', kCode39Table), 42);
  EXPECT_EQ(FindCharIndex('#', kCode39Table), -1);
  EXPECT_EQ(FindCharIndex('\0', kCode39Table), -1);
  EXPECT_STREQ(FindCharPattern('1', kCode39Table), "WnNwNnNnW");
  // The star has a row because it frames the symbol as start and stop, although the encoder
  // refuses it inside a value.
  EXPECT_STREQ(FindCharPattern('*', kCode39Table), "NwNnWnWnN");
  EXPECT_EQ(FindCharPattern('#', kCode39Table), nullptr);
  // First row first: a table whose later row carries the same alternate.
  const CharPatternRow rows[] = {{'x', 'y', "1"}, {'y', 'y', "0"}};
  // Row 0 matches 'y' through its alternate and row 1 through its main character; the earlier row
  // wins, whichever field matched.
  EXPECT_EQ(FindCharIndex('y', rows), 0);
  EXPECT_STREQ(FindCharPattern('y', rows), "1");
  EXPECT_TRUE(IsDigitChar('0'));
  EXPECT_TRUE(IsDigitChar('9'));
  // '/' and ':' are the direct neighbours of '0' and '9' in ASCII, so an off-by-one range shows
  // here.
  EXPECT_FALSE(IsDigitChar('/'));
  EXPECT_FALSE(IsDigitChar(':'));
}

// Published patterns of some characters (Code 39 and Codabar as wide/narrow elements; Code 93,
// Code 128 and Code 11 as module widths).
TEST(CharTableContentTest, PublishedPatterns) {
  EXPECT_STREQ(FindCharPattern('0', kCode39Table), "NnNwWnWnN");
  EXPECT_STREQ(FindCharPattern('W', kCode39Table), "WwWnNnNnN");
  EXPECT_STREQ(FindCharPattern('$', kCode39Table), "NwNwNwNnN");
  EXPECT_STREQ(FindCharPattern('0', kCodabarTable), "NnNnNwW");
  EXPECT_STREQ(FindCharPattern('+', kCodabarTable), "NnWnWnW");
  EXPECT_STREQ(FindCharPattern('d', kCodabarTable), "NnNwWwN");
  EXPECT_STREQ(FindCharPattern('0', k2of5BarTable), "NNWWN");
  EXPECT_STREQ(FindCharPattern('1', k2of5BarTable), "WNNNW");
  // The space table repeats the bar table's wide positions in lower case. The encoder merges the
  // two: for "12", bars WNNNW and spaces nwnnw become WnNwNnNnWw.
  EXPECT_STREQ(FindCharPattern('0', k2of5SpaceTable), "nnwwn");
  EXPECT_STREQ(FindCharPattern('0', kStandard2of5Table), "10101110111010");
  EXPECT_STREQ(kStandard2of5Start, "11011010");
  EXPECT_STREQ(kStandard2of5Stop, "1101011");

  EXPECT_STREQ(FindCharPattern('0', kCode93Table), "bsssbsbss");
  EXPECT_EQ(RunWidths(FindCharPattern('Z', kCode93Table)), "123111");
  // The shift characters ($) and (+) are distinct from the data characters $ and +, so their rows
  // are taken by value, 43 and 46.
  EXPECT_EQ(RunWidths(kCode93Table[43].pattern), "121221");  // ($)
  EXPECT_EQ(RunWidths(kCode93Table[46].pattern), "122211");  // (+)
  EXPECT_EQ(RunWidths(kCode93Start), "111141");
  EXPECT_EQ(RunWidths(kCode93Stop), "1111411");

  EXPECT_STREQ(FindCharPattern('0', kCode11Table), "101011");
  EXPECT_STREQ(FindCharPattern('-', kCode11Table), "101101");
  EXPECT_STREQ(FindCharPattern('9', kCode11Table), "110101");
  EXPECT_STREQ(kCode11StartStop, "1011001");
  // The dash follows the ten digits with value 10, which the check sums rely on: "123-45" gives 5
  // + 2*4 + 3*10 + 4*3 + 5*2 + 6*1 = 71.
  EXPECT_EQ(FindCharIndex('-', kCode11Table), 10);
}

TEST(CharTableContentTest, Code93FullAscii) {
  struct Case {
    int byte;
    const char* form;
  };
  // Lower-case a, b, c and d stand for the shifts ($), (%), (/) and (+), so byte 1 is ($)A and 'a'
  // is (+)A. Characters with a symbol of their own, such as '$' and '+', stay single.
  const Case cases[] = {{0, "bU"},   {1, "aA"},  {26, "aZ"}, {27, "bA"}, {31, "bE"}, {' ', " "},
                        {'!', "cA"}, {'$', "$"}, {'%', "%"}, {'+', "+"}, {',', "cL"}, {'/', "/"},
                        {':', "cZ"}, {';', "bF"}, {'?', "bJ"}, {'@', "bV"}, {'A', "A"},
                        {'[', "bK"}, {'_', "bO"}, {'`', "bW"}, {'a', "dA"}, {'z', "dZ"},
                        {'{', "bP"}, {'~', "bS"}, {127, "bT"}};
  for (const Case& c : cases) EXPECT_STREQ(kCode93FullAscii[c.byte], c.form) << c.byte;
}

TEST(CharTableContentTest, EanNumberSetsAndParity) {
  // The three sets are linked: C is A with bars and spaces swapped, and B is C read backwards, as
  // 0001101, 1110010 and 0100111 show for digit 0.
  EXPECT_STREQ(kEanDigitTable[0].setA, "0001101");
  EXPECT_STREQ(kEanDigitTable[0].setB, "0100111");
  EXPECT_STREQ(kEanDigitTable[0].setC, "1110010");
  EXPECT_STREQ(kEanDigitTable[7].setA, "0111011");
  EXPECT_STREQ(kEanDigitTable[7].setB, "0010001");
  EXPECT_STREQ(kEanDigitTable[7].setC, "1000100");
  EXPECT_STREQ(kEan13ParityTable[0], "AAAAAA");
  EXPECT_STREQ(kEan13ParityTable[5], "ABBAAB");
  EXPECT_STREQ(kEan13ParityTable[9], "ABBABA");
  // The first index is the number system, the second the check digit. System 1 swaps A and B:
  // BBBAAA becomes AAABBB for check 0.
  EXPECT_STREQ(kUpcEParityTable[0][0], "BBBAAA");
  EXPECT_STREQ(kUpcEParityTable[0][9], "BAABAB");
  EXPECT_STREQ(kUpcEParityTable[1][0], "AAABBB");
}

TEST(Code128TableTest, SpecialValuesAndPatterns) {
  struct Case {
    int value;
    int setA, setB;
    const char* widths;
  };
  // Both sets agree up to value 63; from 64 to 95 set A has control characters where set B has '`'
  // to DEL. From 96 on the entries are bytes of 0x80 and above, which cannot clash with ASCII
  // data.
  const Case cases[] = {
      {0, ' ', ' ', "212222"},    {33, 'A', 'A', "111323"},  {63, '_', '_', "111224"},
      {64, 0x00, '`', "111422"},  {95, 0x1F, 0x7F, "114113"}, {96, 0x83, 0x83, "114311"},
      {97, 0x82, 0x82, "411113"}, {98, 0x80, 0x80, "411311"}, {99, 0x92, 0x92, "113141"},
      {100, 0x91, 0x84, "114131"}, {101, 0x84, 0x90, "311141"}, {102, 0x81, 0x81, "411131"},
      {103, 0xA0, 0xA0, "211412"}, {104, 0xA1, 0xA1, "211214"}, {105, 0xA2, 0xA2, "211232"},
      {106, 0xC0, 0xC0, "2331112"},
  };
  for (const Case& c : cases) {
    const Code128Row& row = kCode128Table[c.value];
    EXPECT_EQ(row.setA, c.setA) << c.value;
    EXPECT_EQ(row.setB, c.setB) << c.value;
    EXPECT_EQ(RunWidths(row.pattern), c.widths) << c.value;
  }
}

TEST(Code128TableTest, ValueLookups) {
  // The second argument picks the set, 0 for A and 1 for B; other numbers give -1.
  EXPECT_EQ(FindCode128Value('A', 0), 33);
  EXPECT_EQ(FindCode128Value('a', 0), -1);
  EXPECT_EQ(FindCode128Value('a', 1), 65);
  EXPECT_EQ(FindCode128Value('\t', 0), 73);
  EXPECT_EQ(FindCode128Value('\t', 1), -1);
  EXPECT_EQ(FindCode128Value(0x84, 0), 101);  // FNC4 in set A
  EXPECT_EQ(FindCode128Value(0x84, 1), 100);  // FNC4 in set B
  EXPECT_EQ(FindCode128Value(0x90, 0), -1);
  EXPECT_EQ(FindCode128Value(0x90, 1), 101);  // CODE A
  EXPECT_EQ(FindCode128Value(0xC0, 1), 106);
  EXPECT_EQ(FindCode128Value('A', 2), -1);
  EXPECT_EQ(FindCode128Value('A', -1), -1);

  EXPECT_EQ(FindCode128PairValue("07"), 7);
  // Two characters are read and the rest ignored, so a pair can be looked up in the middle of a
  // longer digit string.
  EXPECT_EQ(FindCode128PairValue("99x"), 99);
  EXPECT_EQ(FindCode128PairValue("7"), -1);
  EXPECT_EQ(FindCode128PairValue(""), -1);
  EXPECT_EQ(FindCode128PairValue("a1"), -1);
  EXPECT_EQ(FindCode128PairValue("1a"), -1);
  EXPECT_EQ(FindCode128PairValue(nullptr), -1);
}

}  // namespace
