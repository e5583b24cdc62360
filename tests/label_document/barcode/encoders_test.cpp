// Encoders against values worked out by hand from the published symbology tables.
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>

#include "label_document/barcode/barcode_encoder.h"
#include "label_document/barcode/barcode_symbology.h"
#include "label_document/base/ansi_string.h"
#include "tests/label_document/barcode/barcode_test_util.h"

using namespace label_document;

namespace {

std::string Join(std::initializer_list<const char*> parts, const char* gap = "") {
  std::string out;
  for (const char* p : parts) {
    if (!out.empty()) out += gap;
    out += p;
  }
  return out;
}

constexpr unsigned kAppend = kBarcodeAppendChecksum;

// Code 39 characters (bar/space, wide upper/lower case) from the published table.
constexpr const char* k39Star = "NwNnWnWnN";

struct EncodeCase {
  const char* name;
  int code;
  const char* value;
  unsigned flags;
  std::string expected;  // the pattern, or its run widths when runs is set
  bool runs;
  const char* text;
  char start = 'A';
  char stop = 'B';
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

class EncodeTest : public testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeTest, PatternAndText) {
  const EncodeCase& c = GetParam();
  AnsiString text(c.value);
  BarcodePattern pattern = EncodeBarcode(c.code, c.value, text, c.flags, c.start, c.stop);
  ASSERT_TRUE(pattern) << c.value;
  EXPECT_EQ(c.runs ? RunWidths(pattern) : PatternText(pattern), c.expected);
  EXPECT_STREQ(text.GetText(), c.text);
}

const EncodeCase kEncodeCases[] = {
    // Code 39: "*", data with a narrow gap after each character, "*".
    {"Code39A", kBarcodeCode39, "A", 0, "NwNnWnWnNnWnNnNwNnWnNwNnWnWnN", false, "A"},
    {"Code39LowerCaseIsUpper", kBarcodeCode39, "a", 0, "NwNnWnWnNnWnNnNwNnWnNwNnWnWnN", false,
     "a"},
    {"Code39CheckAppended", kBarcodeCode39, "A1", 1 | kAppend,
     Join({k39Star, "WnNnNwNnW", "WnNwNnNnW", "NnWnNwNnW", k39Star}, "n"), false, "A1b"},
    {"Code39CheckNotShown", kBarcodeCode39, "A1", 1,
     Join({k39Star, "WnNnNwNnW", "WnNwNnNnW", "NnWnNwNnW", k39Star}, "n"), false, "A1"},
    {"Code39CheckCount256IsNone", kBarcodeCode39, "A", 256 | kAppend,
     "NwNnWnWnNnWnNnNwNnWnNwNnWnWnN", false, "A"},
    // "CODE 39": values 12+24+13+14+38+3+9 = 113, 113 mod 43 = 27 = "R".
    {"Code39Mod43", kBarcodeCode39, "CODE 39", 1 | kAppend,
     Join({k39Star, "WnWnNwNnN", "WnNnWnNwN", "NnNnWwNnW", "WnNnWwNnN", "NwWnNnWnN", "WnWwNnNnN",
           "NnWwNnWnN", "WnNnNnWwN", k39Star},
          "n"),
     false, "CODE 39r"},

    // Codabar: start, data, stop, a narrow gap between characters.
    {"CodabarOne", kBarcodeCodabar, "1", 0, "NnWwNwNnNnNnWwNnNwNwNnW", false, "1"},
    {"CodabarEmptyLowerCaseStartStop", kBarcodeCodabar, "", 0, "NnNwWwNnNnNwNwW", false, "",
     'd', 'c'},
    {"CodabarLettersInData", kBarcodeCodabar, "$a", 0,
     Join({"NnWwNwN", "NnWwNnN", "NnWwNwN", "NwNwNnW"}, "n"), false, "$a"},

    // Interleaved 2 of 5: "NnNn", pairs (bars of the first, spaces of the second), "WnN".
    {"ItfPair", kBarcodeInterleaved2of5, "12", 0, "NnNnWnNwNnNnWwWnN", false, "12"},
    {"ItfCheckAppended", kBarcodeInterleaved2of5, "12345", 1 | kAppend,
     Join({"NnNn", "WnNwNnNnWw", "WnWnNwNnNw", "WnNnWnNwNw", "WnN"}), false, "123457"},
    {"ItfCheckNotShown", kBarcodeInterleaved2of5, "12345", 1,
     Join({"NnNn", "WnNwNnNnWw", "WnWnNwNnNw", "WnNnWnNwNw", "WnN"}), false, "12345"},

    // Code 93 run widths: start, data, C, K, stop with its termination bar.
    {"Code93Test93", kBarcodeCode93, "TEST93", kAppend,
     Join({"111141", "211221", "221211", "211122", "211221", "141111", "111411", "113121",
           "121311", "1111411"}),
     true, "TEST93+6"},
    {"Code93ChecksNotShown", kBarcodeCode93, "TEST93", 0,
     Join({"111141", "211221", "221211", "211122", "211221", "141111", "111411", "113121",
           "121311", "1111411"}),
     true, "TEST93"},
    // "a" is (+)A: values 46 10; C = 10 + 2*46 = 102 mod 47 = 8; K = 8 + 2*10 + 3*46 = 166 mod
    // 47 = 25 ("P").
    {"Code93FullAscii", kBarcodeCode93, "a", 2 | kAppend,
     Join({"111141", "122211", "211113", "131211", "131121", "1111411"}), true, "a8P"},

    // UPC-A: long bars in the guards and the first and last digits.
    {"UpcACheckComputed", kBarcodeUpcA, "03600029145", 0,
     Join({"L0L", "000LL0L", "0111101", "0101111", "0001101", "0001101", "0001101", "0L0L0",
           "1101100", "1110100", "1100110", "1011100", "1001110", "LL0LL00", "L0L"}),
     false, "036000291452"},
    {"UpcACheckGiven", kBarcodeUpcA, "036000291452", 0,
     Join({"L0L", "000LL0L", "0111101", "0101111", "0001101", "0001101", "0001101", "0L0L0",
           "1101100", "1110100", "1100110", "1011100", "1001110", "LL0LL00", "L0L"}),
     false, "036000291452"},

    // EAN-13 400638133393, check 1; first digit 4 sets the parity ABAABB.
    {"Ean13", kBarcodeEan13, "400638133393", 0,
     Join({"L0L", "0001101", "0100111", "0101111", "0111101", "0001001", "0110011", "0L0L0",
           "1000010", "1000010", "1000010", "1110100", "1000010", "1100110", "L0L"}),
     false, "4006381333931"},

    {"Ean8", kBarcodeEan8, "9638507", 0,
     "L0L00010110101111011110101101110L0L01001110111001010001001011100L0L", false, "96385074"},
    {"Ean8CheckGiven", kBarcodeEan8, "96385074", 0,
     "L0L00010110101111011110101101110L0L01001110111001010001001011100L0L", false, "96385074"},

    // UPC-E: six digits in the parity of (number system, check digit), then 0L0L0L.
    {"UpcEFromUpcA", kBarcodeUpcE, "04210000526", 0,
     "L0L0011101001001101110010011011010111100110010L0L0L", false, "04252614"},
    // 012345000065 compresses by the last rule to 01234565: parity BAABBA.
    {"UpcEFromUpcAWithCheck", kBarcodeUpcE, "012345000065", 0,
     Join({"L0L", "0110011", "0010011", "0111101", "0011101", "0111001", "0101111", "0L0L0L"}),
     false, "01234565"},
    {"UpcEItself", kBarcodeUpcE, "01234565", 0,
     Join({"L0L", "0110011", "0010011", "0111101", "0011101", "0111001", "0101111", "0L0L0L"}),
     false, "01234565"},
    // Number system 1, check 2: parity AABBAB.
    {"UpcENumberSystem1", kBarcodeUpcE, "11234500006", 0,
     Join({"L0L", "0011001", "0010011", "0100001", "0011101", "0110001", "0000101", "0L0L0L"}),
     false, "11234562"},

    // Code 128 run widths: start, data, check, stop (2331112).
    {"Code128BAb", kBarcodeCode128B, "Ab", 0,
     Join({"211214", "111323", "121421", "111224", "2331112"}), true, "Ab"},
    // 103 + 33 + 2*73 = 282 mod 103 = 76.
    {"Code128AControl", kBarcodeCode128A, "A\t", 0,
     Join({"211412", "111323", "142112", "221114", "2331112"}), true, "A\t"},
    // The FNC1 byte enters value 102: 104 + 102 + 2*17 = 240 mod 103 = 34.
    {"Code128BFnc1Byte", kBarcodeCode128B, "\x81" "1", 0,
     Join({"211214", "411131", "123221", "131123", "2331112"}), true, "\x81" "1"},
    {"Code128C12", kBarcodeCode128C, "12", 0, Join({"211232", "112232", "122231", "2331112"}),
     true, "12"},
    // UCC/EAN-128: FNC1 after the start takes weight 1.
    {"UccEan128A", kBarcodeUccEan128A, "A", 0,
     Join({"211412", "411131", "111323", "121124", "2331112"}), true, "A"},
    // 104 + 102 + 2*33 + 3*66 = 470 mod 103 = 58.
    {"UccEan128B", kBarcodeUccEan128B, "Ab", 0,
     Join({"211214", "411131", "111323", "121421", "312311", "2331112"}), true, "Ab"},
    // 105 + 102 + 2*12 = 231 mod 103 = 25.
    {"UccEan128C", kBarcodeUccEan128C, "12", 0,
     Join({"211232", "411131", "112232", "321122", "2331112"}), true, "12"},

    // Code 11: start/stop, characters each followed by a narrow space, start/stop.
    {"Code11OneCheck", kBarcodeCode11, "1", 1, "1011001011010110110101101011001", false, "1"},
    // C = 71 mod 11 = 5, K = 101 mod 11 = 2.
    {"Code11TwoChecks", kBarcodeCode11, "123-45", 2 | kAppend,
     Join({"11221", "21112", "12112", "22111", "11211", "11212", "21211", "21211", "12112",
           "11221"},
          "1"),
     true, "123-4552"},
    {"Code11OneCheckAppended", kBarcodeCode11, "123-45", 1 | kAppend,
     Join({"11221", "21112", "12112", "22111", "11211", "11212", "21211", "21211", "11221"}, "1"),
     true, "123-455"},

    // Standard 2 of 5: narrow bar 1 module, wide bar 3, narrow spaces.
    {"Standard2of5", kBarcodeStandard2of5, "12", 0,
     Join({"11011010", "11101010101110", "10111010101110", "1101011"}), false, "12"},
    // Check over 12: 2*3 + 1 = 7, check 3.
    {"Standard2of5Check", kBarcodeStandard2of5, "12", 1 | kAppend,
     Join({"11011010", "11101010101110", "10111010101110", "11101110101010", "1101011"}), false,
     "123"},
};

INSTANTIATE_TEST_SUITE_P(Symbologies, EncodeTest, testing::ValuesIn(kEncodeCases),
                         [](const testing::TestParamInfo<EncodeCase>& info) {
                           return std::string(info.param.name);
                         });

// ITF-14 and GTIN-14 + 5 are Interleaved 2 of 5 of the digits with their check digits.
std::string Itf(const char* digits) {
  AnsiString unused;
  return PatternText(EncodeInterleaved2of5(digits, unused, 0));
}

TEST(Itf14Test, CheckDigitAndGroups) {
  for (const char* value : {"1234567890123", "12345678901231"}) {
    AnsiString text(value);
    BarcodePattern pattern = EncodeBarcode(kBarcodeItf14, value, text, 0, 'A', 'B');
    EXPECT_EQ(PatternText(pattern), Itf("12345678901231")) << value;
    EXPECT_STREQ(text.GetText(), "1 23 45678 90123 1") << value;
  }
}

TEST(Gtin14Plus5Test, BothChecksAndSpacing) {
  AnsiString text("123456789012312345");
  BarcodePattern pattern = EncodeBarcode(kBarcodeGtin14Plus5, "123456789012312345", text, 0, 0, 0);
  EXPECT_EQ(PatternText(pattern), Itf("12345678901231") +
                                      "000000000000000000001111100000000000000000000" +
                                      Itf("123458"));
  EXPECT_STREQ(text.GetText(), "1 23 45678 90123 1      12345 8");
}

struct RefusedCase {
  int code;
  const char* value;
  unsigned flags;
  char start = 'A';
  char stop = 'B';
};

// Every refused value gives null and leaves the text as it was.
TEST(EncodeRefusedTest, NullAndTextUnchanged) {
  const RefusedCase cases[] = {
      {kBarcodeCustom, "1n1", 0},
      {19, "1", 0},
      {-1, "1", 0},
      {kBarcodeCode39, "A*", 0},
      {kBarcodeCode39, "#", 1 | kAppend},
      {kBarcodeCode39, "\xC4", 0},
      {kBarcodeCodabar, "1", 0, 'E', 'B'},
      {kBarcodeCodabar, "1", 0, 'A', '\0'},
      {kBarcodeCodabar, "1E", 0},
      {kBarcodeInterleaved2of5, "123", 0},
      {kBarcodeInterleaved2of5, "1234", 1},
      {kBarcodeInterleaved2of5, "12a4", 0},
      {kBarcodeInterleaved2of5, "12a", 1 | kAppend},
      {kBarcodeInterleaved2of5, "12", 256 + 1},  // low byte 1: a check needs an odd count
      {kBarcodeCode93, "\x80", kAppend},
      {kBarcodeCode93, "AB\xFF", 0},
      {kBarcodeUpcA, "0360002914", 0},
      {kBarcodeUpcA, "036000291453", 0},
      {kBarcodeUpcA, "0360002914a", 0},
      {kBarcodeUpcA, "0360002914521", 0},
      {kBarcodeEan13, "4006381333932", 0},
      {kBarcodeEan13, "40063813339", 0},
      {kBarcodeEan13, "40063813339a", 0},
      {kBarcodeUpcE, "01230000145", 0},
      {kBarcodeUpcE, "24252614", 0},
      {kBarcodeUpcE, "04252615", 0},  // wrong check digit
      {kBarcodeUpcE, "0425261a", 0},
      {kBarcodeUpcE, "042526145", 0},
      {kBarcodeUpcE, "042100005261", 0},  // check of 04210000526 is 4
      {kBarcodeUpcE, "24210000526", 0},
      {kBarcodeEan8, "96385075", 0},
      {kBarcodeEan8, "963850", 0},
      {kBarcodeEan8, "963850a", 0},
      {kBarcodeCode128A, "Ab", 0},
      {kBarcodeCode128B, "A\t", 0},
      {kBarcodeCode128C, "123", 0},
      {kBarcodeCode128C, "1a", 0},
      {kBarcodeCode11, "12a", 1 | kAppend},
      {kBarcodeCode11, "+", 0},
      {kBarcodeStandard2of5, "12a", 1 | kAppend},
      {kBarcodeItf14, "123456789012", 0},
      {kBarcodeItf14, "12345678901234", 0},
      {kBarcodeItf14, "123456789012a", 0},
      {kBarcodeGtin14Plus5, "12345678901231234", 0},
      {kBarcodeGtin14Plus5, "1234567890123123456", 0},
      {kBarcodeGtin14Plus5, "12345678901231234a", 0},
      {kBarcodeUccEan128A, "a", 0},
      {kBarcodeUccEan128B, "\t", 0},
      {kBarcodeUccEan128C, "123", 0},
  };
  for (const RefusedCase& c : cases) {
    AnsiString text(c.value);
    EXPECT_FALSE(EncodeBarcode(c.code, c.value, text, c.flags, c.start, c.stop))
        << "code " << c.code << " value " << c.value;
    EXPECT_STREQ(text.GetText(), c.value) << "code " << c.code;
  }
}

TEST(EncodeRefusedTest, NullValue) {
  for (int code = 0; code <= 18; ++code) {
    AnsiString text;
    EXPECT_FALSE(EncodeBarcode(code, nullptr, text, 0, 'A', 'B')) << code;
  }
}

}  // namespace
