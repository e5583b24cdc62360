/*
 * Checks how a LabelDocument turns its state into command lines and back, through three stream
 * forms, text, a property bag and HTML parameters. A label is six settings lines followed by
 * element lines and data lines; element lines go to element objects, and data lines are handed to
 * the host. Most tests fill one document from text, save it, load the result into a second one and
 * compare the two as text. The host records events, object state and the modified flag, so the
 * tests also fix what is reported on success and on failure. Error cases pin down the line number
 * reported and which lines stay in effect.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "label_document/label_document.h"
#include "label_format_test_support.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/property_bag.h"
#include "platform/com/variant.h"

using namespace label_document;

namespace {

using label_format_test::Bytes;
using label_format_test::ElementAt;
using label_format_test::ElementClassesInstalled;
using label_format_test::MakePieceStream;
using label_format_test::MemoryStream;
using label_format_test::RecordingHost;
using label_format_test::StreamBytes;
using label_format_test::U;
using label_format_test::Utf8;
using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

// A document with its own recording host.
struct Label {
  // The document gets the host's address and the host gets the document's. SetDefaults asks the
  // host for values, so it runs after the two are linked.
  Label() : doc(&host) {
    host.document = &doc;
    doc.SetDefaults();
  }
  // The host is declared before the document, so it is built first and destroyed last, and the
  // pointer held by the document stays valid throughout the document's lifetime.
  RecordingHost host;
  LabelDocument doc;
};

// The label's state as its command text, with the load outcome.
std::string Dump(Label& l) {
  Bstr text;
  EXPECT_EQ(l.doc.get_TextCommands(text.Put()), S_OK);
  return text.Utf8() + "|state " + std::to_string(l.host.objectState) + "|error " +
         std::to_string(l.doc.Settings().misc.lastLoadError);
}

HRESULT SetText(Label& l, std::u16string_view text) {
  Bstr b(text);
  return l.doc.put_TextCommands(b.Get());
}

std::vector<BYTE> Save(Label& l, int form) {
  // The chosen form stays in the label's settings after the call, so a label saved several times
  // keeps the last form.
  l.doc.Settings().misc.saveFormat = form;
  auto s = MemoryStream();
  // A successful save to a stream returns S_FALSE and not S_OK.
  EXPECT_EQ(l.doc.SaveToStream(s.Get()), S_FALSE);
  return StreamBytes(s.Get());
}

// The last two parameters control in what portions the stream hands out its bytes. Their defaults
// are larger than any stream used here, so reads are not broken up.
HRESULT Load(Label& l, const std::vector<BYTE>& bytes, ULONG piece = 0xFFFFFFFF,
             ULONG split = 0xFFFFFFFF) {
  auto s = MakePieceStream(bytes);
  s->piece = piece;
  s->splitAt = split;
  return l.doc.LoadFromStream(s.Get());
}

// Every settings line with values off their defaults, three elements and the data lines.
std::u16string FullLabel(int codePage, std::u16string_view caption, std::u16string_view text) {
  return u"PINDREL:1,0:http://example.test/up?x=1\\cy,LabelUID=7,PUT:" + std::u16string(caption) +
         u"\r\n"
         u"LAYOUT:5000,3000,10,20,30,40:2,255,1,65280,3,16711680:5,1,2,3,4,6,0\r\n"
         u"PAGE:21000,29700,1,2,3,4,5,6\r\n"
         u"MISC:1,0,2,-1,77\r\n"
         u"EDIT:-1,0,-1,150,-1,0\r\n"
         u"TEXTDEFAULTS:0,1,Courier New,0,-1,0,-1,45," +
         U(std::to_string(codePage).c_str()) +
         u"\r\n"
         u"LABEL:First:10,20," + std::u16string(text) +
         u"\r\n"
         u"TEXT:Sec\\Cond:x\r\n"
         u"BARCODE:Third:12345\r\n"
         u"DATASOURCE:1,1,0:0,conn,query,user,\r\n"
         u"DATAFIELD:f1,3,4\r\n"
         u"FIRSTCACHEDATA:1,\r\n"
         u"CACHEDATA:2,\r\n";
}

class LabelDocumentTest : public ::testing::Test {
 protected:
  LabelDocumentTest() {
    // A fixed GUID makes the LabelUID in the default settings predictable, so it can be compared
    // with a literal and is the same in two documents.
    platform::com::SetGuidSourceForTesting(
        [] { return GUID{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}}; });
  }
  // The GUID source is global, so it has to be reset or it would leak into tests outside this
  // fixture.
  ~LabelDocumentTest() override { platform::com::SetGuidSourceForTesting(nullptr); }
  // Being a member, it is set up anew for each test, so a test may replace a registered class
  // without affecting the next one.
  ElementClassesInstalled classes_;
};

TEST_F(LabelDocumentTest, EveryFormRoundTripsByteForByte) {
  // The ANSI cases only use characters that exist in their code page. Records and UTF-16 also
  // carry a character outside the basic plane, and the UTF-16 case names code page 1251 although
  // its text would not fit in it.
  struct Case {
    const char* what;
    int form;
    int codePage;
    std::u16string caption;
    std::u16string text;
  } cases[] = {
      {"records", 1, 0, u"Caf\u00e9 \u0416", u"\u00e9\u20ac\u0416\U0001F600"},
      {"ANSI 1252", 2, 1252, u"Plain", u"\u00e9\u20ac\u00fc"},
      {"ANSI 1251", 2, 1251, u"Plain", u"\u0416\u0443\u043a"},
      {"UTF-16", 3, 1251, u"Caf\u00e9 \u0416", u"\u00e9\u20ac\u0416\U0001F600"},
  };
  for (const Case& c : cases) {
    Label a;
    ASSERT_EQ(SetText(a, FullLabel(c.codePage, c.caption, c.text)), S_OK) << c.what;
    const std::vector<BYTE> saved = Save(a, c.form);

    Label b;
    EXPECT_EQ(Load(b, saved), S_OK) << c.what;
    EXPECT_EQ(b.host.objectState, 4) << c.what;
    EXPECT_FALSE(b.host.modified) << c.what;
    // The completion event comes before the debug message, and the comparison also proves that
    // nothing else was reported.
    EXPECT_EQ(b.host.events, (std::vector<std::string>{"completed -1 1",
                                                       "debug Pindrel loaded data successfully."}))
        << c.what;
    ASSERT_EQ(b.doc.Elements().Count(), 3) << c.what;
    EXPECT_EQ(ElementAt(b.doc, 0)->line, u"LABEL:First:10,20," + c.text) << c.what;
    // The name is stored with its escape resolved, Sec\Cond becoming Sec:ond, while the element
    // itself receives the raw line.
    EXPECT_EQ(b.doc.Elements().At(1).name.GetText(), std::string("Sec:ond")) << c.what;
    EXPECT_EQ(b.host.dataLines.size(), 4u) << c.what;
    EXPECT_EQ(b.doc.Settings().stock.caption.View(), c.caption) << c.what;
    EXPECT_EQ(Save(b, c.form), saved) << c.what;
    // Filling a label from text and loading it from a stream need not leave the same object state,
    // so it is aligned here and the dumps compare the rest.
    b.host.objectState = a.host.objectState;
    EXPECT_EQ(Dump(b), Dump(a)) << c.what;
  }
}

TEST_F(LabelDocumentTest, SavedStreamsStartWithTheirSignatureAndLines) {
  Label a;
  ASSERT_EQ(SetText(a, u"PAGE:1,2,3,4,5,6,7,8\r\nLABEL:E:\u00e9\r\n"), S_OK);
  // Form 2 writes text in this code page; with 1252 the last letter becomes the single byte E9
  // checked below.
  a.doc.Settings().textDefaults.codePage = 1252;
  std::vector<BYTE> form2 = Save(a, 2);
  const std::string text(form2.begin(), form2.end());
  EXPECT_EQ(text.substr(0, 4), "PD01");
  EXPECT_NE(text.find("\r\nPAGE:1,2,3,4,5,6,7,8\r\n"), std::string::npos);
  // Eleven bytes: eight for LABEL:E:, one for the letter and two for the line end.
  EXPECT_EQ(text.substr(text.size() - 11), "LABEL:E:\xE9\r\n");

  const std::vector<BYTE> form1 = Save(a, 1);
  // Form 1 has a binary signature of five bytes, and its records follow directly.
  EXPECT_EQ(std::vector<BYTE>(form1.begin(), form1.begin() + 5),
            (std::vector<BYTE>{0, 0, 'P', 'D', 1}));
  const std::vector<BYTE> form3 = Save(a, 3);
  // Form 3 starts with the byte order mark FF FE and then PD01 in little-endian UTF-16, ten bytes
  // in all. The P after it already belongs to the first line.
  EXPECT_EQ(std::vector<BYTE>(form3.begin(), form3.begin() + 12),
            (std::vector<BYTE>{0xFF, 0xFE, 'P', 0, 'D', 0, '0', 0, '1', 0, 'P', 0}));
  EXPECT_EQ(std::vector<BYTE>(form3.end() - 6, form3.end()),
            (std::vector<BYTE>{0xE9, 0, '\r', 0, '\n', 0}));
}

TEST_F(LabelDocumentTest, TextDefaultsLineSwitchesTheDecodingOfLaterAnsiLines) {
  Label a;
  ASSERT_EQ(SetText(a, FullLabel(1251, u"\u0416\u0443\u043a", u"\u0416\u0443\u043a")), S_OK);
  const std::vector<BYTE> saved = Save(a, 2);

  Label b;
  b.doc.Settings().textDefaults.codePage = 1252;
  EXPECT_EQ(Load(b, saved), S_OK);
  // The caption came before TEXTDEFAULTS: read with 1252. The element came after: 1251.
  EXPECT_EQ(b.doc.Settings().stock.caption.View(), u"\u00c6\u00f3\u00ea");
  EXPECT_EQ(b.doc.Settings().textDefaults.codePage, 1251);
  EXPECT_EQ(ElementAt(b.doc, 0)->line, u"LABEL:First:10,20,\u0416\u0443\u043a");
}

TEST_F(LabelDocumentTest, EveryReadSizeAndSplitLoadsTheSameLabel) {
  Label a;
  ASSERT_EQ(SetText(a, FullLabel(1252, u"Cap", u"\u00e9x")), S_OK);
  for (int form = 1; form <= 3; ++form) {
    const std::vector<BYTE> saved = Save(a, form);
    Label whole;
    ASSERT_EQ(Load(whole, saved), S_OK);
    const std::string expected = Dump(whole);
    const ULONG size = static_cast<ULONG>(saved.size());
    // Small pieces break up the signature, record lengths, UTF-16 units and CR LF pairs, so a
    // reader that expects one read to deliver a full unit would fail here.
    for (ULONG piece = 1; piece <= size; ++piece) {
      Label b;
      EXPECT_EQ(Load(b, saved, piece), S_OK) << "form " << form << " piece " << piece;
      EXPECT_EQ(Dump(b), expected) << "form " << form << " piece " << piece;
    }
    // Runs from 0 to size inclusive, so a split before the first byte and one after the last are
    // tried as well.
    for (ULONG split = 0; split <= size; ++split) {
      Label b;
      EXPECT_EQ(Load(b, saved, 0xFFFFFFFF, split), S_OK) << "form " << form << " split " << split;
      EXPECT_EQ(Dump(b), expected) << "form " << form << " split " << split;
    }
  }
}

TEST_F(LabelDocumentTest, BadStreamsGiveTheirStateAndMessage) {
  const std::string unknown = "debug Pindrel cannot recognize the data format.";
  // Used when a line was read but its command failed; the lambda after it builds the message for a
  // line that could not be read at all.
  auto errorAt = [](int n) {
    return "debug Pindrel encountered error at line:" + std::to_string(n) +
           " of the received data.\n";
  };
  auto unreadable = [](int n) {
    return "debug Pindrel cannot read line:" + std::to_string(n) +
           " of the received data; it and the rest of the data were not loaded.\n";
  };
  std::vector<BYTE> form1 = {0, 0, 'P', 'D', 1};
  std::vector<BYTE> cutRecord = form1;
  for (int b : std::initializer_list<int>{10, 0, 0, 0, 'P', 0, 'A', 0, 'G', 0, 'E', 0, 0, 0, 20, 0, 0, 0, 'X', 0}) {
    cutRecord.push_back(static_cast<BYTE>(b));
  }
  std::vector<BYTE> emptyRecord = form1;
  for (int b : std::initializer_list<int>{2, 0, 0, 0, 0, 0, 4, 0, 0, 0, 'X', 0, 0, 0}) {
    emptyRecord.push_back(static_cast<BYTE>(b));
  }
  // The length bytes 02 10 00 00 announce 0x1002 = 4098 bytes.
  std::vector<BYTE> bigRecord = form1;
  for (BYTE b : {0x02, 0x10, 0, 0}) bigRecord.push_back(b);
  std::vector<BYTE> halfUnit = {0xFF, 0xFE, 'P', 0, 'D', 0, '0', 0, '1', 0, 'P', 0, 'A', 0,
                                'G', 0,    'E', 0,   '\n', 0, 'P'};
  // The two PAGE lines around the long one show at the end of the test which lines ran: the width
  // stays 5 and never becomes 6.
  std::string longLine = "PD01PAGE:5\r\n" + std::string(9000, 'x') + "\r\nPAGE:6\r\n";
  const std::vector<BYTE> nulUnit = {0xFF, 0xFE, 'P', 0, 'D', 0, '0', 0, '1', 0, 'P', 0,
                                     0,    0,    'G', 0, '\r', 0, '\n', 0};

  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
    HRESULT result;
    LONG state;
    LONG lastLoadError;
    std::string message;
    int elements;
  } cases[] = {
      {"no signature", Bytes("<?xml"), S_FALSE, 2, 0, unknown, 0},
      {"empty stream", {}, S_FALSE, 2, 0, unknown, 0},
      {"damaged signature", {0, 0, 'X', 'Y', 1}, S_FALSE, 2, 0, unknown, 0},
      {"form 2 version 2", Bytes("PD02PAGE:1\r\n"), S_FALSE, 2, 0, unknown, 0},
      {"form 1 version 2", {0, 0, 'P', 'D', 2}, S_FALSE, 2, 0, unknown, 0},
      {"unknown keyword on line 2", Bytes("PD01LABEL:E1:x\r\nBOGUS:1\r\nPAGE:1\r\n"), S_FALSE, 3,
       2, errorAt(2), 1},
      {"blank runs not counted", Bytes("PD01\r\n\r\n   \r\n\n\r#c\r\nPOLY:P:1\r\n"), S_FALSE, 3, 3,
       errorAt(3), 0},
      {"leading space in keyword", Bytes("PD01 LABEL:E:1\r\n"), S_FALSE, 3, 1, errorAt(1), 0},
      {"empty record not counted", emptyRecord, S_FALSE, 3, 1, errorAt(1), 0},
      {"record cut off", cutRecord, S_FALSE, 3, 2, unreadable(2), 0},
      {"record over its limit", bigRecord, S_FALSE, 3, 1, unreadable(1), 0},
      {"line over its limit", Bytes(longLine), S_FALSE, 3, 2, unreadable(2), 0},
      {"half a UTF-16 unit", halfUnit, S_FALSE, 3, 2, unreadable(2), 0},
      {"last line without break", Bytes("PD01LABEL:E:1\r\nlabel:F:2"), S_FALSE, 3, 2,
       unreadable(2), 1},
      {"NUL in a line", Bytes(std::string("PD01LABEL:E:1\r\nLABEL:F:\0\r\n", 24)), S_FALSE, 3,
       2, unreadable(2), 1},
      {"NUL in a UTF-16 line", nulUnit, S_FALSE, 3, 1, unreadable(1), 0},
  };
  for (const Case& c : cases) {
    Label l;
    // A leftover value that no case expects, so the load must be what sets the error, even to 0
    // for an unknown format.
    l.doc.Settings().misc.lastLoadError = 99;
    EXPECT_EQ(Load(l, c.bytes), c.result) << c.what;
    EXPECT_EQ(l.host.objectState, c.state) << c.what;
    EXPECT_EQ(l.doc.Settings().misc.lastLoadError, c.lastLoadError) << c.what;
    EXPECT_EQ(l.doc.Elements().Count(), c.elements) << c.what;
    // Stops the test here when the count is wrong, since the next lines index both events.
    ASSERT_EQ(l.host.events.size(), 2u) << c.what;
    EXPECT_EQ(l.host.events[0], c.state == 4 ? "completed -1 1" : "completed -1 0") << c.what;
    EXPECT_EQ(l.host.events[1], c.message) << c.what;
    EXPECT_EQ(l.host.modified, c.state != 4) << c.what;
  }
  // The lines before the failing one stay in effect; nothing after it runs.
  Label l;
  EXPECT_EQ(Load(l, Bytes(longLine)), S_FALSE);
  EXPECT_EQ(l.doc.Settings().page.width, 5);
}

// Where a saved stream of form may end and still be a whole label: behind its signature and
// behind each line (forms 2 and 3: behind each CR and each LF of a line end).
std::vector<bool> WholeEnds(const std::vector<BYTE>& bytes, int form) {
  // Indexed by the length of a prefix and not by a byte position, hence one entry more than there
  // are bytes.
  std::vector<bool> whole(bytes.size() + 1, false);
  // The signature takes 5 bytes in form 1, 4 in form 2 and 10 in form 3, where the byte order mark
  // adds two to four units of two bytes.
  const std::size_t start = form == 1 ? 5 : form == 2 ? 4 : 10;
  whole[start] = true;
  if (form == 1) {
    for (std::size_t at = start; at + 4 <= bytes.size();) {
      // Steps over the four length bytes and the text they announce. A length of 10, for example,
      // moves on by 14 bytes to the next record.
      at += 4 + (bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                 static_cast<std::size_t>(bytes[at + 3]) << 24);
      // A record that is cut off would lead past the end, so the position is checked before it is
      // used as an index.
      if (at <= bytes.size()) whole[at] = true;
    }
    return whole;
  }
  const std::size_t unit = form == 3 ? 2 : 1;
  for (std::size_t at = start; at + unit <= bytes.size(); at += unit) {
    // In form 3 the high byte must be zero too. Otherwise a character such as U+040A, whose low
    // byte is 0A, would be taken for a line feed.
    if ((bytes[at] == '\r' || bytes[at] == '\n') && (unit == 1 || bytes[at + 1] == 0)) {
      whole[at + unit] = true;
    }
  }
  return whole;
}

// The lines wholly inside the first n bytes of a saved stream.
int LinesBefore(const std::vector<BYTE>& bytes, int form, std::size_t n) {
  // Counts the marked positions up to n. A CR LF pair has two marks, so the text forms count only
  // the one behind the CR, while form 1 has a single mark for each record.
  const std::vector<bool> whole = WholeEnds(bytes, form);
  int lines = 0;
  for (std::size_t at = 1; at <= n; ++at) {
    // In the text forms a saved line ends with CR LF; its CR already ends it.
    if (whole[at] && (form == 1 || bytes[at - (form == 3 ? 2 : 1)] == '\r')) ++lines;
  }
  return form == 1 ? lines - 1 : lines;  // form 1: the signature's end is no line
}

TEST_F(LabelDocumentTest, CutStreamsAreErrorsWhereverTheyAreCut) {
  Label a;
  ASSERT_EQ(SetText(a, FullLabel(1252, u"Cap", u"\u00e9x")), S_OK);
  for (int form = 1; form <= 3; ++form) {
    const std::vector<BYTE> saved = Save(a, form);
    const std::vector<bool> whole = WholeEnds(saved, form);
    int cutsTried = 0;
    // Starts right behind the signature, because a shorter stream would be an unknown format and
    // not a damaged label.
    for (std::size_t n = form == 1 ? 5 : form == 2 ? 4 : 10; n < saved.size(); ++n) {
      const std::vector<BYTE> cut(saved.begin(), saved.begin() + static_cast<long>(n));
      Label b;
      const HRESULT hr = Load(b, cut);
      const int lines = LinesBefore(saved, form, n);
      // A cut at a line end looks just like a shorter label, so it has to load without an error.
      // Anywhere else the line that was begun is reported, one more than the number of complete
      // lines.
      if (whole[n]) {
        EXPECT_EQ(hr, S_OK) << "form " << form << " cut at " << n;
        EXPECT_EQ(b.host.objectState, 4) << "form " << form << " cut at " << n;
        continue;
      }
      ++cutsTried;
      EXPECT_EQ(hr, S_FALSE) << "form " << form << " cut at " << n;
      EXPECT_EQ(b.host.objectState, 3) << "form " << form << " cut at " << n;
      EXPECT_EQ(b.doc.Settings().misc.lastLoadError, lines + 1)
          << "form " << form << " cut at " << n;
      ASSERT_EQ(b.host.events.size(), 2u) << "form " << form << " cut at " << n;
      EXPECT_EQ(b.host.events[0], "completed -1 0");
      EXPECT_EQ(b.host.events[1], "debug Pindrel cannot read line:" + std::to_string(lines + 1) +
                                      " of the received data; it and the rest of the data "
                                      "were not loaded.\n")
          << "form " << form << " cut at " << n;
    }
    // Makes sure the loop really tried cuts inside lines; if WholeEnds marked too many positions,
    // the checks above would be passed over unnoticed.
    EXPECT_GT(cutsTried, 300) << form;
    // The whole stream, and the stream seven bytes short.
    Label full;
    EXPECT_EQ(Load(full, saved), S_OK) << form;
    EXPECT_EQ(LinesBefore(saved, form, saved.size()), 13) << form;
    Label shorter;
    EXPECT_EQ(Load(shorter, std::vector<BYTE>(saved.begin(), saved.end() - 7)), S_FALSE) << form;
    EXPECT_EQ(shorter.host.objectState, 3) << form;
    EXPECT_EQ(shorter.doc.Settings().misc.lastLoadError, 13) << form;
  }
}

TEST_F(LabelDocumentTest, AFailingReadIsAnError) {
  Label a;
  ASSERT_EQ(SetText(a, FullLabel(1252, u"Cap", u"x")), S_OK);
  for (int form = 1; form <= 3; ++form) {
    const std::vector<BYTE> saved = Save(a, form);
    Label b;
    auto s = MakePieceStream(saved);
    // Half way through lies well behind the first line, so the reported line must be greater than
    // 1.
    s->failAt = static_cast<ULONG>(saved.size() / 2);
    EXPECT_EQ(b.doc.LoadFromStream(s.Get()), S_FALSE) << form;
    EXPECT_EQ(b.host.objectState, 3) << form;
    EXPECT_GT(b.doc.Settings().misc.lastLoadError, 1) << form;
  }
  EXPECT_EQ(a.doc.LoadFromStream(nullptr), E_POINTER);
}

TEST_F(LabelDocumentTest, AnEmptyCaptionIsNamedAfterTheTickCount) {
  Label l;
  // A tick count above the signed range: it must appear as 4294967280, where a signed conversion
  // would give -16.
  l.host.tick = 0xFFFFFFF0;
  EXPECT_EQ(Load(l, Bytes("PD01PINDREL:1,0:a,b,c::\r\n")), S_OK);
  EXPECT_EQ(l.doc.Settings().stock.caption.Utf8(), "Label 4294967280");
  EXPECT_EQ(l.doc.Settings().transfer.dst.Utf8(), "a");
}

TEST_F(LabelDocumentTest, ElementLinesGoWholeToANewAttachedElement) {
  Label l;
  // The keyword is in lower case to show that case does not matter. The escape is resolved for the
  // entry's name only; the element gets the line exactly as written.
  Bstr line(u"label:Na\\cme:1,2,3");
  EXPECT_EQ(l.doc.ExecuteCommand(line.Get()), S_OK);
  ASSERT_EQ(l.doc.Elements().Count(), 1);
  const ElementRecord& entry = l.doc.Elements().At(0);
  EXPECT_EQ(entry.type, kElementLabel);
  EXPECT_EQ(std::string(entry.name.GetText()), "Na,me");
  {
    auto* e = ElementAt(l.doc, 0);
    EXPECT_EQ(e->line, u"label:Na\\cme:1,2,3");
    EXPECT_EQ(e->defaultsCalls, 1);
    // The owner has to be set before the element's defaults are applied, so that it can already
    // reach the host at that moment.
    EXPECT_TRUE(e->ownerAtDefaults);
    EXPECT_EQ(e->base.Owner(), &l.host);
  }
  // A failing Load is returned and adds no element.
  Bstr failing(u"SHAPE:S:FAIL");
  EXPECT_EQ(l.doc.ExecuteCommand(failing.Get()), E_FAIL);
  EXPECT_EQ(l.doc.Elements().Count(), 1);
  // POLY is never created; without a registered class the type is not implemented.
  Bstr poly(u"POLY:P:1");
  EXPECT_EQ(l.doc.ExecuteCommand(poly.Get()), E_INVALIDARG);
  // Passing null removes the registration. The type is then known but cannot be created, hence
  // E_NOTIMPL, in contrast to the E_INVALIDARG for POLY.
  RegisterElementClass(kElementImage, nullptr);
  Bstr image(u"IMAGE:I:1");
  EXPECT_EQ(l.doc.ExecuteCommand(image.Get()), E_NOTIMPL);
  EXPECT_EQ(l.doc.Elements().Count(), 1);
}

TEST_F(LabelDocumentTest, OtherLinesByKeyword) {
  Label l;
  // Comments, blank lines and a line with an empty keyword succeed without doing anything. A line
  // without a colon fails, and so does LABELS, since the keyword must match as a whole and not by
  // its beginning.
  struct Case {
    const char16_t* line;
    HRESULT result;
  } cases[] = {
      {u"# a comment:LABEL", S_OK}, {u"", S_OK},          {u" \t ", S_OK},
      {u"  :x", S_OK},              {u"X", E_FAIL},       {u"LABELS:x", E_FAIL},
      {u"edit:0,0,0,300", S_OK},    {u"DataField:f,3", S_OK}, {u"cachedata:1,", S_OK},
  };
  for (const Case& c : cases) {
    Bstr line(c.line);
    EXPECT_EQ(l.doc.ExecuteCommand(line.Get()), c.result) << Utf8(c.line);
  }
  EXPECT_EQ(l.doc.ExecuteCommand(nullptr), S_FALSE);
  EXPECT_EQ(l.doc.Settings().edit.zoom, 300);
  // Data lines reach the host unchanged, including the case of their keywords, and the host's
  // result is passed on as the result of the command.
  EXPECT_EQ(l.host.dataLines, (std::vector<std::u16string>{u"DataField:f,3", u"cachedata:1,"}));
  l.host.dataLineResult = E_UNEXPECTED;
  Bstr data(u"DATASOURCE:1");
  EXPECT_EQ(l.doc.ExecuteCommand(data.Get()), E_UNEXPECTED);
  EXPECT_EQ(l.doc.Elements().Count(), 0);
}

TEST_F(LabelDocumentTest, TextCommandsStopAtTheFirstFailingLine) {
  Label l;
  EXPECT_EQ(SetText(l, u"PAGE:1\r\n\r\nLABEL:A:1\nBOGUS\rPAGE:2\r\n"), DISP_E_EXCEPTION);
  EXPECT_EQ(l.host.events, (std::vector<std::string>{"error text Error on line 3"}));
  EXPECT_EQ(l.doc.Settings().misc.lastLoadError, 3);
  EXPECT_EQ(l.doc.Settings().page.width, 1);
  EXPECT_EQ(l.doc.Elements().Count(), 1);

  // Text after the last line end is a line too.
  EXPECT_EQ(SetText(l, u"PAGE:7"), S_OK);
  EXPECT_EQ(l.doc.Settings().page.width, 7);
  // A successful call clears the error number left by the failed one.
  EXPECT_EQ(l.doc.Settings().misc.lastLoadError, 0);
  EXPECT_EQ(l.doc.put_TextCommands(nullptr), E_POINTER);

  Bstr text;
  ASSERT_EQ(l.doc.get_TextCommands(text.Put()), S_OK);
  const std::string all = text.Utf8();
  EXPECT_EQ(all.substr(0, 8), "PINDREL:");
  EXPECT_NE(all.find("\r\nPAGE:7,0,1000,"), std::string::npos);
  // The element of the first call is still there, so setting text adds to the label and does not
  // empty it first.
  EXPECT_EQ(all.substr(all.size() - 11), "LABEL:A:1\r\n");
  EXPECT_EQ(l.doc.get_TextCommands(nullptr), E_POINTER);
}

TEST_F(LabelDocumentTest, TextFieldsCannotInjectLines) {
  // The fields contain line ends followed by text that looks like a command. Written without
  // escaping, they would create elements or fail when loaded again.
  Label a;
  a.doc.Settings().stock.caption = Bstr(u"c\r\nLABEL:evil:1");
  a.doc.Settings().transfer.dst = Bstr(u"d:\nBOGUS");
  a.doc.Settings().textDefaults.fontFace = Bstr(u"F,1\r\nLABEL:evil:2:");
  Bstr text;
  ASSERT_EQ(a.doc.get_TextCommands(text.Put()), S_OK);
  // Forms 1 to 3 go through a stream, and 4 stands for the plain text path.
  for (int form = 1; form <= 4; ++form) {
    Label b;
    if (form == 4) {
      EXPECT_EQ(b.doc.put_TextCommands(text.Get()), S_OK);
    } else {
      EXPECT_EQ(Load(b, Save(a, form)), S_OK);
    }
    EXPECT_EQ(b.doc.Elements().Count(), 0) << form;
    EXPECT_EQ(b.doc.Settings().stock.caption.View(), u"c\r\nLABEL:evil:1") << form;
    EXPECT_EQ(b.doc.Settings().transfer.dst.View(), u"d:\nBOGUS") << form;
    EXPECT_EQ(b.doc.Settings().textDefaults.fontFace.View(), u"F,1\r\nLABEL:evil:2:") << form;
    // The charset follows the font face on its line, so its default value shows that the comma and
    // colons in the face did not shift the later fields.
    EXPECT_EQ(b.doc.Settings().textDefaults.charset, 1) << form;
  }
}

// A bag that refuses the writes it is told to.
class RefusingBag : public platform::com::ComObject<IPropertyBag> {
 public:
  HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog*) override {
    auto it = values.find(name);
    if (it == values.end()) return E_INVALIDARG;
    return VariantCopy(value, &it->second);
  }
  HRESULT Write(LPCOLESTR name, VARIANT* value) override {
    // Refused attempts are counted as well, so exactly one write fails, and it leaves no entry in
    // the map.
    if (writes++ == refuse) return E_ACCESSDENIED;
    return VariantCopy(&values[name], value);
  }
  std::map<std::u16string, Variant> values;
  int writes = 0;
  int refuse = -1;
};

TEST_F(LabelDocumentTest, PropertyBagSavesOnlyCommandLinesAndLoadsThem) {
  Label a;
  ASSERT_EQ(SetText(a, FullLabel(1252, u"Cap", u"x")), S_OK);
  // Src is set but must not appear in the bag, which the count of 13 confirms. If it were saved,
  // loading the bag would start a download and ignore the commands.
  a.doc.Settings().transfer.src = Bstr(u"http://example.test/label");
  auto bag = ComPtr<RefusingBag>::Adopt(new RefusingBag());
  EXPECT_EQ(a.doc.SaveToPropertyBag(bag.Get()), S_OK);
  ASSERT_EQ(bag->values.size(), 13u);  // six settings, three elements, four data lines
  Bstr text;
  ASSERT_EQ(a.doc.get_TextCommands(text.Put()), S_OK);
  std::u16string joined;
  // The names run from CMD0 to CMD12 without a gap, in the same order as the lines of the text
  // form.
  for (int i = 0; i < 13; ++i) {
    const Variant& v = bag->values[u"CMD" + U(std::to_string(i).c_str())];
    ASSERT_EQ(v.vt, VT_BSTR);
    joined += std::u16string(v.bstrVal) + u"\r\n";
  }
  EXPECT_EQ(joined, text.View());

  Label b;
  // Set beforehand so that the load has to clear it. Unlike a stream load, a successful load from
  // a bag sends no debug message after the completion event.
  b.host.modified = true;
  EXPECT_EQ(b.doc.LoadFromPropertyBag(bag.Get()), S_OK);
  EXPECT_EQ(b.host.objectState, 4);
  EXPECT_FALSE(b.host.modified);
  EXPECT_EQ(b.host.events, (std::vector<std::string>{"completed -1 1"}));
  EXPECT_EQ(b.host.downloadsStarted, 0);
  b.host.objectState = a.host.objectState;
  EXPECT_EQ(Dump(b), Dump(a));

  // A refused write keeps the numbers contiguous and is reported.
  auto refusing = ComPtr<RefusingBag>::Adopt(new RefusingBag());
  // The third write is the PAGE line. It is lost, but saving goes on and the number 2 is used
  // again, so CMD2 holds the MISC line and the last name is CMD11.
  refusing->refuse = 2;
  EXPECT_EQ(a.doc.SaveToPropertyBag(refusing.Get()), E_ACCESSDENIED);
  EXPECT_EQ(refusing->values.size(), 12u);
  EXPECT_EQ(refusing->values.count(u"CMD12"), 0u);
  EXPECT_EQ(std::u16string(refusing->values[u"CMD2"].bstrVal).substr(0, 5), u"MISC:");
}

TEST_F(LabelDocumentTest, PropertyBagWithSrcStartsADownloadInstead) {
  ComPtr<IPropertyBag> bag;
  ASSERT_EQ(platform::com::CreateMemoryPropertyBag(bag.Put()), S_OK);
  Variant src = Variant::Str(u"http://example.test/a.tessary");
  Variant cmd = Variant::Str(u"PAGE:3");
  bag->Write(u"Src", &src);
  bag->Write(u"CMD0", &cmd);
  Label l;
  EXPECT_EQ(l.doc.LoadFromPropertyBag(bag.Get()), S_OK);
  EXPECT_EQ(l.host.downloadsStarted, 1);
  EXPECT_EQ(l.host.srcAtDownload, u"http://example.test/a.tessary");
  // CMD0 was not executed, otherwise the width would be 3. No completion event is sent here
  // either, as the load only started a download.
  EXPECT_EQ(l.doc.Settings().page.width, 0);
  EXPECT_TRUE(l.host.events.empty());

  // An empty Src replaces Src and the commands run; a failing one is reported, the rest run.
  Variant empty = Variant::Str(u"");
  Variant bad = Variant::Str(u"BOGUS");
  Variant number = Variant::I4(5);
  Variant last = Variant::Str(u"EDIT:0,0,0,200");
  bag->Write(u"Src", &empty);
  bag->Write(u"CMD1", &bad);
  bag->Write(u"CMD2", &number);
  bag->Write(u"CMD3", &last);
  Label m;
  m.doc.Settings().transfer.src = Bstr(u"old");
  EXPECT_EQ(m.doc.LoadFromPropertyBag(bag.Get()), S_OK);
  EXPECT_EQ(m.host.downloadsStarted, 0);
  EXPECT_EQ(m.doc.Settings().transfer.src.Length(), 0u);
  EXPECT_EQ(m.doc.Settings().page.width, 3);
  EXPECT_EQ(m.doc.Settings().edit.zoom, 200);
  EXPECT_EQ(m.host.objectState, 3);
  EXPECT_EQ(m.doc.Settings().misc.lastLoadError, 2);
  EXPECT_EQ(m.host.events,
            (std::vector<std::string>{
                "completed -1 0", "debug Pindrel encountered error at line:2 of the received data.\n"}));
  EXPECT_EQ(m.doc.LoadFromPropertyBag(nullptr), E_POINTER);
}

TEST_F(LabelDocumentTest, ObjectParamsIsEscapedHtml) {
  Label l;
  // The quote and angle brackets would end the attribute and open a tag if they were written as
  // they are; the expected VALUE has them as entities.
  ASSERT_EQ(SetText(l, u"LABEL:A:\"><script>&x\r\n"), S_OK);
  l.host.dataLines = {u"DATASOURCE:1,1,0:0,c,q,u,"};
  // The default caption and parameters depend on the tick count and a GUID, so both are replaced
  // to keep the expected text fixed.
  l.doc.Settings().stock.caption = Bstr(u"C");
  l.doc.Settings().transfer.postParams = Bstr(u"P");
  Bstr html;
  ASSERT_EQ(l.doc.get_ObjectParams(html.Put()), S_OK);
  EXPECT_EQ(html.Utf8(),
            "<OBJECT ID=\"Pindrel\"  CLASSID=\"CLSID:09A02CEE-410B-47BA-A837-E62C9C8D70BF\">\r\n"
            "  <PARAM NAME=\"CMD0\" VALUE=\"PINDREL:1,0:,P,POST:C\">\r\n"
            "  <PARAM NAME=\"CMD1\" VALUE=\"LAYOUT:12000,6000,200,200,200,200:-1,16777215,0,0,0,"
            "8388608:-1,789516,0,526344,0,8388608,1\">\r\n"
            "  <PARAM NAME=\"CMD2\" VALUE=\"PAGE:0,0,1000,1000,1000,1000,500,500\">\r\n"
            "  <PARAM NAME=\"CMD3\" VALUE=\"MISC:0,1,2,0,0\">\r\n"
            "  <PARAM NAME=\"CMD4\" VALUE=\"EDIT:0,1,0,100,0,0\">\r\n"
            "  <PARAM NAME=\"CMD5\" VALUE=\"TEXTDEFAULTS:1,-1,Arial,1,0,0,0,0,0\">\r\n"
            "  <PARAM NAME=\"CMD6\" VALUE=\"LABEL:A:&quot;&gt;&lt;script&gt;&amp;x\">\r\n"
            "  <PARAM NAME=\"CMD7\" VALUE=\"DATASOURCE:1,1,0:0,c,q,u,\">\r\n"
            "</OBJECT>");
  EXPECT_EQ(l.doc.get_ObjectParams(nullptr), E_POINTER);
}

TEST_F(LabelDocumentTest, SavesThatCannotWriteEverythingFail) {
  Label l;
  ASSERT_EQ(SetText(l, u"LABEL:A:1\r\n"), S_OK);
  // A short target.
  auto target = MakePieceStream({});
  // The target takes 40 bytes, less than the settings lines alone need.
  target->writeLimit = 40;
  EXPECT_EQ(l.doc.SaveToStream(target.Get()), STG_E_MEDIUMFULL);
  EXPECT_EQ(l.doc.SaveToStream(nullptr), E_POINTER);
  // A code page that cannot be converted to.
  l.doc.Settings().textDefaults.codePage = 12345;
  auto s = MemoryStream();
  EXPECT_EQ(l.doc.SaveToStream(s.Get()), E_FAIL);
  l.doc.Settings().textDefaults.codePage = 0;

  // An element that cannot save: nothing reaches the target.
  Label m;
  ASSERT_EQ(SetText(m, u"LABEL:A:SAVEFAIL\r\n"), S_OK);
  auto t = MemoryStream();
  EXPECT_EQ(m.doc.SaveToStream(t.Get()), E_FAIL);
  EXPECT_TRUE(StreamBytes(t.Get()).empty());
  Bstr text;
  EXPECT_EQ(m.doc.get_TextCommands(text.Put()), E_FAIL);

  // A line over the record limit: every path fails rather than dropping it.
  Label n;
  // Text commands accept a line of this length, but a record cannot hold its 6000 and more bytes.
  // The label is therefore valid in memory while each way of writing it out fails.
  ASSERT_EQ(SetText(n, u"LABEL:A:" + std::u16string(3000, u'x') + u"\r\nPAGE:9\r\n"), S_OK);
  auto u = MemoryStream();
  EXPECT_EQ(n.doc.SaveToStream(u.Get()), E_OUTOFMEMORY);
  EXPECT_EQ(n.doc.get_TextCommands(text.Put()), E_OUTOFMEMORY);
  EXPECT_EQ(n.doc.get_ObjectParams(text.Put()), E_OUTOFMEMORY);
  auto bag = ComPtr<RefusingBag>::Adopt(new RefusingBag());
  EXPECT_EQ(n.doc.SaveToPropertyBag(bag.Get()), E_OUTOFMEMORY);
}

TEST_F(LabelDocumentTest, SaveElementToStreamHoldsThatElementsRecords) {
  Label l;
  // The test element writes two records for TWO and fails to save for SAVEFAIL.
  ASSERT_EQ(SetText(l, u"LABEL:A:TWO\r\nTEXT:B:SAVEFAIL\r\n"), S_OK);
  ComPtr<IStream> s;
  ASSERT_EQ(l.doc.SaveElementToStream(0, s.Put()), S_OK);
  ByteBuffer unused;
  Bstr line;
  // The stream is positioned at its start and holds records without a signature, so it can be read
  // at once as form 1. The end of the data is reported as S_FALSE.
  EXPECT_EQ(l.doc.ReadCommandLine(s.Get(), line.Put(), 1, unused), S_OK);
  EXPECT_EQ(line.View(), u"LABEL:A:TWO");
  EXPECT_EQ(l.doc.ReadCommandLine(s.Get(), line.Put(), 1, unused), S_OK);
  EXPECT_EQ(line.View(), u"LABEL:A:TWO;2");
  EXPECT_EQ(l.doc.ReadCommandLine(s.Get(), line.Put(), 1, unused), S_FALSE);

  // An index below or beyond the elements is not an error; it gives an empty stream.
  for (int index : {-1, 2}) {
    ASSERT_EQ(l.doc.SaveElementToStream(index, s.Put()), S_OK);
    EXPECT_TRUE(StreamBytes(s.Get()).empty());
  }
  EXPECT_EQ(l.doc.SaveElementToStream(1, s.Put()), E_FAIL);
  // The pointer is null after a failed save, although the variable held a stream from the loop
  // before.
  EXPECT_FALSE(s);
  EXPECT_EQ(l.doc.SaveElementToStream(0, nullptr), E_POINTER);
}

TEST_F(LabelDocumentTest, SetDefaultsAsksTheHost) {
  Label l;
  l.host.tick = 77;
  // The two values are treated differently: the load error of 5 survives SetDefaults, while the
  // zoom goes back to 100.
  l.doc.Settings().misc.lastLoadError = 5;
  l.doc.Settings().edit.zoom = 33;
  l.doc.SetDefaults();
  EXPECT_EQ(l.doc.Settings().stock.caption.Utf8(), "New label 77");
  // Written in decimal these colours are 789516 and 526344, the numbers in the LAYOUT line that
  // ObjectParamsIsEscapedHtml expects.
  EXPECT_EQ(l.doc.Settings().stock.backColor, 0x0C0C0Cu);
  EXPECT_EQ(l.doc.Settings().stock.borderColor, 0x080808u);
  EXPECT_EQ(l.doc.Settings().transfer.postParams.Utf8(),
            "LabelUID={00000001-0002-0003-0405-060708090A0B}");
  EXPECT_EQ(l.doc.Settings().edit.zoom, 100);
  EXPECT_EQ(l.doc.Settings().misc.lastLoadError, 5);
  EXPECT_EQ(FormatLocale::View(l.doc.Locale().datePattern), u"Y-M-d");
}

}  // namespace
