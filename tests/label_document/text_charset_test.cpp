// Non-ASCII text in every character set, as text labels and as a barcode's human-readable
// text, under the UTF-8, 1252 and 1251 ANSI code pages: what is drawn, and what reads back
// from a printed PDF with pdftotext, is the text as written (less what TextDefaults.CodePage
// cannot hold).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "element_test_host.h"
#include "label_document/barcode_element.h"
#include "label_document/label_printing.h"
#include "label_document/text_label.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/recording_dc.h"
#include "platform/print/printer.h"
#include "platform/text/code_page.h"
#include "tests/support/tool_output.h"

using namespace label_document;

namespace {

using test_support::ShellOutput;

namespace fs = std::filesystem;
using element_test::PutByName;
using element_test::TestHost;
using element_test::Utf8;
using platform::com::ComPtr;
using platform::com::Variant;
using platform::gdi::PrimitiveKind;
using platform::gdi::RecordingDC;

// A text with the character set it is shown in. readBack stays null where pdftotext returns the
// text itself.
struct Written {
  BYTE charset;
  const char16_t* text;
  const char* fontLanguage;  // fc-list's name of the script, for the PDF check
  // What pdftotext gives back when it is not the text itself: the shaped forms of Arabic.
  const char16_t* readBack = nullptr;
};

// One text of each character set, in its own script.
const Written kEverySet[] = {
    {DEFAULT_CHARSET, u"Grüße € 4,99", "de"},
    {ANSI_CHARSET, u"Grüße € 4,99", "de"},
    {SYMBOL_CHARSET, u"Grüße € 4,99", "de"},
    {EASTEUROPE_CHARSET, u"Łódź, Žluťoučký kůň", "pl"},
    {RUSSIAN_CHARSET, u"Привет, мир", "ru"},
    {GREEK_CHARSET, u"Καλημέρα κόσμε", "el"},
    {TURKISH_CHARSET, u"Günaydın Iğdır", "tr"},
    {BALTIC_CHARSET, u"Ąžuolas ir eglė", "lt"},
    {HEBREW_CHARSET, u"שלום", "he"},
    {ARABIC_CHARSET, u"مرحبا", "ar", u"\uFEE3\uFEAE\uFEA3\uFE92\uFE8E"},
    {THAI_CHARSET, u"สวัสดี", "th"},
    {SHIFTJIS_CHARSET, u"日本語のテキスト", "ja"},
    {HANGUL_CHARSET, u"안녕하세요", "ko"},
    {GB2312_CHARSET, u"你好世界", "zh-cn"},
    {CHINESEBIG5_CHARSET, u"繁體中文", "zh-tw"},
};

// The texts a page shows under an ANSI code page, with the TextDefaults.CodePage in force.
struct PageCase {
  unsigned ansiPage;
  LONG textCodePage;  // 0: the ANSI page
  std::vector<Written> texts;
};

// Each case lists only texts that its page can hold, so nothing may be lost in them. Under 1252
// and 1251 one text comes back with several character sets, to show that the Charset of an element
// does not alter its characters. The last case has Cyrillic text under ANSI page 1252, which works
// only if the text page 1251 takes precedence.
std::vector<PageCase> PageCases() {
  return {
      {65001, 0, std::vector<Written>(std::begin(kEverySet), std::end(kEverySet))},
      {1252, 0,
       {{DEFAULT_CHARSET, u"Grüße € 4,99", "de"},
        {ANSI_CHARSET, u"Grüße € 4,99", "de"},
        {SYMBOL_CHARSET, u"Grüße € 4,99", "de"},
        {RUSSIAN_CHARSET, u"Grüße € 4,99", "de"}}},
      {1251, 0,
       {{DEFAULT_CHARSET, u"Привет € 4,99", "ru"},
        {RUSSIAN_CHARSET, u"Привет € 4,99", "ru"},
        {ANSI_CHARSET, u"Привет € 4,99", "ru"}}},
      // A label page of its own under another ANSI page.
      {1252, 1251, {{RUSSIAN_CHARSET, u"Привет € 4,99", "ru"}}},
  };
}

// A line without the embedding marks pdftotext puts around right-to-left text.
std::string WithoutEmbeddings(const std::string& line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Each mark takes three bytes in UTF-8, E2 80 and then AA to AE. The length test comes before
    // the third byte is read, and i moves on by two because the loop adds the third step.
    const bool mark = line.compare(i, 2, "\xE2\x80") == 0 && i + 2 < line.size() &&
                      static_cast<unsigned char>(line[i + 2]) >= 0xAA &&
                      static_cast<unsigned char>(line[i + 2]) <= 0xAE;  // U+202A-U+202E
    if (mark) {
      i += 2;
    } else {
      out += line[i];
    }
  }
  return out;
}

// Empty output counts as no font, which also covers a system without fc-list.
bool HasFontFor(const char* language) {
  return !ShellOutput(std::string("fc-list :lang=") + language + " family 2>/dev/null").empty();
}

// The ANSI code page belongs to the whole process. It is saved before Build changes it and
// restored after the test, so that later tests do not run under 1252 or 1251.
class TextCharsetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTextLabelClass();
    RegisterBarcodeClasses();
    ansiBefore = platform::text::GetAnsiCodePage();
    LabelSettings& s = host.Mutable();
    s.data.useDataSource = FALSE;
    s.misc.units = 2;  // 0.1 mm
    // In units of 0.1 mm the label is 190 by 270 mm, and the 10 mm page margins bring it to 210 by
    // 290 mm, which fits on an A4 sheet.
    s.layout.width = 1900;
    s.layout.height = 2700;
    s.layout.leftMargin = s.layout.topMargin = s.layout.rightMargin = s.layout.bottomMargin = 0;
    s.page.leftMargin = s.page.topMargin = s.page.rightMargin = s.page.bottomMargin = 100;
    s.textDefaults.fontFace = platform::com::Bstr(u"DejaVu Sans");
    s.textDefaults.fontSize = 50;
  }
  void TearDown() override { platform::text::SetAnsiCodePage(ansiBefore); }

  // A text label and a barcode showing the text as its alternate, one pair a line.
  void Build(const PageCase& c) {
    platform::text::SetAnsiCodePage(c.ansiPage);
    host.Mutable().textDefaults.codePage = c.textCodePage;
    LONG y = 50;
    for (const Written& w : c.texts) {
      ComPtr<IDispatch> label = host.Create(kElementLabel);
      ASSERT_EQ(PutByName(label.Get(), u"Text", Variant::Str(w.text)), S_OK);
      ASSERT_EQ(PutByName(label.Get(), u"Charset", Variant::I4(w.charset)), S_OK);
      ASSERT_EQ(PutByName(label.Get(), u"X", Variant::I4(50)), S_OK);
      ASSERT_EQ(PutByName(label.Get(), u"Y", Variant::I4(y)), S_OK);
      ComPtr<IDispatch> code = host.Create(kElementBarCode);
      ASSERT_EQ(PutByName(code.Get(), u"Value", Variant::Str(u"123")), S_OK);
      ASSERT_EQ(PutByName(code.Get(), u"Code", Variant::I4(1)), S_OK);  // Code 39
      // The bars encode 123, which Code 39 can hold, and the text under test is shown beneath them
      // as the alternate.
      ASSERT_EQ(PutByName(code.Get(), u"AlternateValue", Variant::Str(w.text)), S_OK);
      ASSERT_EQ(PutByName(code.Get(), u"ShowAlternate", Variant::Bool(true)), S_OK);
      ASSERT_EQ(PutByName(code.Get(), u"Charset", Variant::I4(w.charset)), S_OK);
      ASSERT_EQ(PutByName(code.Get(), u"Narrow", Variant::I4(3)), S_OK);
      ASSERT_EQ(PutByName(code.Get(), u"Wide", Variant::I4(6)), S_OK);
      ASSERT_EQ(PutByName(code.Get(), u"Height", Variant::I4(30)), S_OK);
      ASSERT_EQ(PutByName(code.Get(), u"X", Variant::I4(1000)), S_OK);
      ASSERT_EQ(PutByName(code.Get(), u"Y", Variant::I4(y)), S_OK);
      y += 150;
    }
  }

  TestHost host;
  unsigned ansiBefore = 0;
};

TEST_F(TextCharsetTest, DrawnTextIsTheTextAsWritten) {
  for (const PageCase& c : PageCases()) {
    SCOPED_TRACE("ANSI page " + std::to_string(c.ansiPage) + ", text page " +
                 std::to_string(c.textCodePage));
    // One host serves all the cases, so the elements of the case before have to go first or they
    // would be drawn again.
    host.List().ClearElements();
    Build(c);
    RecordingDC dc(254, DT_RASPRINTER);
    SetMapMode(&dc, MM_LOMETRIC);
    // The bottom is negative because y grows upwards in MM_LOMETRIC.
    label_printing::DrawLabel(host.Document(), &dc, RECT{0, 0, 1900, -2700}, 100);
    std::vector<std::u16string> drawn;
    for (const auto& p : dc.Primitives())
      if (p.kind == PrimitiveKind::kText) drawn.push_back(p.text);
    // Each text must come out as two whole pieces, one from the label and one from the barcode.
    // The count is asserted first because the loop reads entries 2 * i and 2 * i + 1.
    ASSERT_EQ(drawn.size(), 2 * c.texts.size());
    for (std::size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(Utf8(drawn[2 * i]), Utf8(c.texts[i].text)) << "label, set " << int(c.texts[i].charset);
      EXPECT_EQ(Utf8(drawn[2 * i + 1]), Utf8(c.texts[i].text))
          << "barcode, set " << int(c.texts[i].charset);
    }
  }
}

// What TextDefaults.CodePage cannot hold is lost the same way in both elements.
TEST_F(TextCharsetTest, CharactersTheTextPageLacksBecomeQuestionMarks) {
  // The text page 0 falls back to the ANSI page 1252, which has the space and the euro sign but no
  // Cyrillic. The six letters therefore turn into six question marks.
  Build(PageCase{1252, 0, {{RUSSIAN_CHARSET, u"Привет €", "ru"}}});
  RecordingDC dc(254, DT_RASPRINTER);
  SetMapMode(&dc, MM_LOMETRIC);
  label_printing::DrawLabel(host.Document(), &dc, RECT{0, 0, 1900, -2700}, 100);
  std::vector<std::string> drawn;
  for (const auto& p : dc.Primitives())
    if (p.kind == PrimitiveKind::kText) drawn.push_back(Utf8(p.text));
  EXPECT_EQ(drawn, (std::vector<std::string>{"?????? €", "?????? €"}));
}

TEST_F(TextCharsetTest, PrintedPdfReadsBackAsWritten) {
  if (ShellOutput("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
  // The process id in the name keeps test runs at the same time from writing to each other's
  // files.
  const fs::path dir = fs::temp_directory_path() /
                       ("tessary-charset-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  int page = 0;
  for (const PageCase& c : PageCases()) {
    SCOPED_TRACE("ANSI page " + std::to_string(c.ansiPage) + ", text page " +
                 std::to_string(c.textCodePage));
    host.List().ClearElements();
    Build(c);
    const fs::path pdf = dir / ("page" + std::to_string(++page) + ".pdf");
    // The default printer is chosen through the environment, here a PDF file of its own for each
    // case. The variable is removed after the loop so that later tests do not print into this
    // directory.
    setenv(platform::print::kDefaultPrinterVariable, ("pdf:" + pdf.string()).c_str(), 1);
    ASSERT_EQ(label_printing::Print(host, host.Document(), true, 1, nullptr), S_OK);
    // Each text once from the label and once under the barcode, a line each.
    std::istringstream lines(
        ShellOutput("pdftotext -nopgbrk '" + pdf.string() + "' - 2>/dev/null"));
    std::vector<std::string> read;
    std::string all;
    for (std::string line; std::getline(lines, line);) {
      // Blank lines are dropped before comparing, while the raw output is kept whole for the
      // failure message.
      if (!line.empty()) read.push_back(WithoutEmbeddings(line));
      all += line + "\n";
    }
    for (const Written& w : c.texts) {
      if (!HasFontFor(w.fontLanguage)) {
        std::printf("no font for %s: its text is not read back\n", w.fontLanguage);
        continue;
      }
      const std::string text = Utf8(w.readBack ? w.readBack : w.text);
      const auto same = [&](const Written& o) { return o.text == std::u16string_view(w.text); };
      // A text may stand in several sets of one case, and the lines read back do not tell which
      // set they came from. The German text is in three sets under UTF-8, so it is expected 2 * 3
      // = 6 times.
      const auto times = 2 * std::count_if(c.texts.begin(), c.texts.end(), same);
      EXPECT_EQ(std::count(read.begin(), read.end(), text), times)
          << "set " << int(w.charset) << ": " << text << "\nread:\n" << all;
    }
  }
  unsetenv(platform::print::kDefaultPrinterVariable);
  // With an error code remove_all does not throw, so a file that cannot be deleted does not fail
  // the test.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
