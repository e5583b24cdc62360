/*
 * These tests feed hand-built byte sequences to the label line reader and compare the lines and
 * the ending HRESULT, then check the writer's exact output bytes and the signature detector. Form
 * 1 is a length-prefixed UTF-16 record, form 2 is text in a code page and form 3 is little-endian
 * UTF-16 text. Most reader tests go through ReadAll, which calls ReadLabelLine with one stream and
 * one buffer until the result is not S_OK. S_FALSE marks a clean end and any other code a failure,
 * so tests check the ending as well as the lines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "label_document/base/byte_buffer.h"
#include "label_document/base/stream_records.h"
#include "label_document/label_format_lines.h"
#include "label_format_test_support.h"
#include "platform/com/bstr.h"
#include "platform/com/hresult.h"

using namespace label_document;

namespace {

using label_format_test::Bytes;
using label_format_test::MakePieceStream;
using label_format_test::MemoryStream;
using label_format_test::StreamBytes;
using label_format_test::U;
using platform::com::Bstr;
using namespace std::string_view_literals;

struct ReadResult {
  std::vector<std::u16string> lines;
  HRESULT end = S_OK;  // the result that ended reading
};

// Reads every line of form from bytes, each Read delivering at most piece bytes and none
// crossing splitAt.
ReadResult ReadAll(const std::vector<BYTE>& bytes, int form, unsigned codePage = 1252,
                   ULONG piece = 0xFFFFFFFF, ULONG splitAt = 0xFFFFFFFF) {
  auto stream = MakePieceStream(bytes);
  stream->piece = piece;
  stream->splitAt = splitAt;
  // One buffer serves all calls for a stream. A new one per line would no longer test how the
  // reader carries on from one call to the next.
  ByteBuffer buffer(kLineBufferSizeHint, kLineBufferBlock);
  ReadResult result;
  Bstr line;
  // The bound turns a reader that keeps returning S_OK into a test failure instead of a hang.
  for (int guard = 0; guard < 100000; ++guard) {
    const HRESULT hr = ReadLabelLine(stream.Get(), line.Put(), form, buffer, codePage);
    if (hr != S_OK) {
      result.end = hr;
      // Whatever ended the reading, the output string must be null, even though the same Bstr held
      // the previous line.
      EXPECT_EQ(line.Get(), nullptr);
      return result;
    }
    // The text is copied because the next pass reuses line for its output.
    result.lines.emplace_back(line.View());
  }
  ADD_FAILURE() << "reader never ended";
  return result;
}

// Writes the low byte first and no byte order mark, so U+0416 becomes 16 04.
std::vector<BYTE> Utf16Bytes(std::u16string_view text) {
  std::vector<BYTE> out;
  for (char16_t c : text) {
    out.push_back(static_cast<BYTE>(c & 0xFF));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  return out;
}

// Builds form 1 input with the production writer, so a writer error shows up here as a failed
// expectation. "AB" gives 6,0,0,0 and then A, B and a zero terminator as 16-bit units: the count
// is in bytes and includes the terminator.
std::vector<BYTE> Records(const std::vector<std::u16string>& lines) {
  auto s = MemoryStream();
  for (const auto& l : lines) {
    Bstr b(l);
    EXPECT_EQ(WriteLengthPrefixedString(b.Get(), s.Get()), S_OK);
  }
  return StreamBytes(s.Get());
}

TEST(LabelLineReader, TextFormsSplitAtRunsOfLineEnds) {
  const std::u16string text = u"\r\nA:1\r\n\r\n\n  \rB:2\n\rC:3\n";
  // Mixed CR and LF runs count as one separator, and a leading run yields no line. The line of two
  // spaces is kept, because only line ends are skipped.
  const std::vector<std::u16string> expected = {u"A:1", u"  ", u"B:2", u"C:3"};
  // Narrowing each unit to a byte is lossless here because the text is all ASCII.
  std::vector<BYTE> ansi(text.begin(), text.end());
  for (int form : {2, 3}) {
    const std::vector<BYTE> bytes = form == 2 ? ansi : Utf16Bytes(text);
    const ReadResult r = ReadAll(bytes, form);
    EXPECT_EQ(r.lines, expected) << "form " << form;
    EXPECT_EQ(r.end, S_FALSE);
  }
}

TEST(LabelLineReader, EveryPieceSizeAndSplitGivesTheSameLines) {
  // The last line holds two non-ASCII characters that take two bytes each in UTF-8, so small
  // pieces and splits also land inside a character.
  const std::u16string text = u"PINDREL:1,0:\\C,b,POST:Cap\r\nLAYOUT:1,2\r\n\r\nEDIT:0,1\rX:\u0416\u00e9\r\n";
  const std::vector<BYTE> forms[] = {
      Records({u"PINDREL:1,0:\\C,b,POST:Cap", u"LAYOUT:1,2", u"", u"EDIT:0,1", u"X:\u0416\u00e9"}),
      Bytes(platform::com::Utf16ToUtf8(text)), Utf16Bytes(text)};
  for (int form = 1; form <= 3; ++form) {
    const std::vector<BYTE>& bytes = forms[form - 1];
    const ReadResult whole = ReadAll(bytes, form, 65001);
    ASSERT_EQ(whole.end, S_FALSE);
    // Records keep the empty fourth line that the text forms swallow in their run of line ends,
    // hence 5 against 4.
    ASSERT_EQ(whole.lines.size(), form == 1 ? 5u : 4u);
    for (ULONG piece = 1; piece <= bytes.size(); ++piece) {
      const ReadResult r = ReadAll(bytes, form, 65001, piece);
      EXPECT_EQ(r.lines, whole.lines) << "form " << form << " piece " << piece;
      EXPECT_EQ(r.end, S_FALSE);
    }
    for (ULONG split = 0; split <= bytes.size(); ++split) {
      const ReadResult r = ReadAll(bytes, form, 65001, 0xFFFFFFFF, split);
      EXPECT_EQ(r.lines, whole.lines) << "form " << form << " split " << split;
    }
  }
}

TEST(LabelLineReader, TextFormLineLimitsHoldWhateverTheReadSizes) {
  struct Case {
    int form;
    // Length of the first line in bytes without its line end. The limit is 8191 characters in both
    // text forms: 16382 bytes is 8191 UTF-16 units and fits, 16384 is 8192 units and fails.
    std::size_t lineBytes;
    bool fits;
  } cases[] = {{2, 8191, true}, {2, 8192, false}, {2, 9000, false},
               {3, 16382, true}, {3, 16384, false}};
  for (const Case& c : cases) {
    std::vector<BYTE> bytes;
    if (c.form == 2) {
      bytes.assign(c.lineBytes, 'x');
      for (char ch : std::string("\r\nNEXT\r\n")) bytes.push_back(static_cast<BYTE>(ch));
    } else {
      bytes = Utf16Bytes(std::u16string(c.lineBytes / 2, u'x') + u"\r\nNEXT\r\n");
    }
    for (ULONG piece : {ULONG{1000}, ULONG{4096}, ULONG{0xFFFFFFFF}}) {
      const ReadResult r = ReadAll(bytes, c.form, 1252, piece);
      if (c.fits) {
        // ASSERT rather than EXPECT, since the next check indexes the first line.
        ASSERT_EQ(r.lines.size(), 2u) << c.lineBytes;
        EXPECT_EQ(r.lines[0].size() * (c.form == 3 ? 2 : 1), c.lineBytes);
        EXPECT_EQ(r.end, S_FALSE);
      } else {
        EXPECT_TRUE(r.lines.empty()) << c.lineBytes;
        // An overlong line ends reading with an error; it is neither truncated nor skipped to
        // reach NEXT.
        EXPECT_EQ(r.end, E_FAIL) << c.lineBytes;
      }
    }
  }
}

TEST(LabelLineReader, DamagedDataIsAnErrorNeverTheEnd) {
  std::vector<BYTE> record = Records({u"AB"});
  struct Case {
    const char* what;
    int form;
    std::vector<BYTE> bytes;
    HRESULT end;
    // Lines delivered before the error. In the half-unit case "A" is complete and comes out first,
    // then the lone byte fails. The count over the limit is 0x1002, or 4098 bytes, and gives
    // E_OUTOFMEMORY instead of E_FAIL.
    std::size_t lines;
  } cases[] = {
      {"count cut off", 1, {6, 0}, E_FAIL, 0},
      {"text cut off", 1, {6, 0, 0, 0, 'A', 0, 'B'}, E_FAIL, 0},
      {"odd count", 1, {3, 0, 0, 0, 'A', 0, 0}, E_FAIL, 0},
      {"terminator missing", 1, {4, 0, 0, 0, 'A', 0, 'B', 0}, E_FAIL, 0},
      {"count over the limit", 1, {0x02, 0x10, 0, 0}, E_OUTOFMEMORY, 0},
      {"half a unit at the end", 3, {'A', 0, '\r', 0, '\n', 0, 'B'}, E_FAIL, 1},
  };
  for (const Case& c : cases) {
    const ReadResult r = ReadAll(c.bytes, c.form);
    EXPECT_EQ(r.end, c.end) << c.what;
    EXPECT_EQ(r.lines.size(), c.lines) << c.what;
  }
  // A null record reads as an empty line; reading goes on behind it.
  std::vector<BYTE> withNull = {0, 0, 0, 0};
  // The record behind the zero count proves that a null record consumes just its four count bytes.
  withNull.insert(withNull.end(), record.begin(), record.end());
  const ReadResult r = ReadAll(withNull, 1);
  EXPECT_EQ(r.lines, (std::vector<std::u16string>{u"", u"AB"}));
  EXPECT_EQ(r.end, S_FALSE);
}

// A text line that lost its line end, or holds a NUL, cannot be read: the lines before it
// are delivered, then E_FAIL, however the bytes arrive.
TEST(LabelLineReader, CutAndNulTextLinesAreErrors) {
  struct Case {
    const char* what;
    // The cases with a NUL are built from sv literals, which carry their length; a plain pointer
    // would cut the text at the NUL.
    std::u16string text;
    std::size_t lines;  // delivered before the error
  } cases[] = {
      {"last line without line end", u"A:1\r\nB:2", 1},
      {"only line without line end", u"A", 0},
      {"blank tail without line end", u"A:1\r\n  ", 1},
      {"NUL inside a line", std::u16string(u"A:1\r\nB:\0:2\r\nC:3\r\n"sv), 1},
      {"NUL alone on a line", std::u16string(u"A:1\r\n\0\r\n"sv), 1},
      {"NUL at the end", std::u16string(u"A:1\r\nB\0"sv), 1},
  };
  for (const Case& c : cases) {
    for (int form : {2, 3}) {
      const std::vector<BYTE> bytes =
          form == 2 ? std::vector<BYTE>(c.text.begin(), c.text.end()) : Utf16Bytes(c.text);
      // Pieces of 1 and 3 bytes also cut UTF-16 units in half, which must not change the result.
      for (ULONG piece : {ULONG{1}, ULONG{3}, ULONG{0xFFFFFFFF}}) {
        const ReadResult r = ReadAll(bytes, form, 1252, piece);
        EXPECT_EQ(r.end, E_FAIL) << c.what << " form " << form << " piece " << piece;
        EXPECT_EQ(r.lines.size(), c.lines) << c.what << " form " << form << " piece " << piece;
      }
    }
  }
  // A line end of CR alone, or of LF alone, still ends the line.
  for (const char16_t* text : {u"A:1\r", u"A:1\n"}) {
    const std::u16string t(text);
    EXPECT_EQ(ReadAll(std::vector<BYTE>(t.begin(), t.end()), 2).end, S_FALSE);
    EXPECT_EQ(ReadAll(Utf16Bytes(t), 3).end, S_FALSE);
  }
}

TEST(LabelLineReader, AFailingReadIsReturned) {
  const std::vector<BYTE> bytes = Bytes("A:1\r\nB:2\r\nC:3\r\n");
  for (int form : {1, 2}) {
    const std::vector<BYTE> data = form == 1 ? Records({u"A:1", u"B:2"}) : bytes;
    auto stream = MakePieceStream(data);
    stream->failAt = 8;
    stream->piece = 4;
    ByteBuffer buffer(kLineBufferSizeHint, kLineBufferBlock);
    Bstr line;
    HRESULT hr = S_OK;
    int lines = 0;
    while ((hr = ReadLabelLine(stream.Get(), line.Put(), form, buffer, 1252)) == S_OK) ++lines;
    EXPECT_EQ(hr, STG_E_READFAULT) << form;
    // One line may come out before the fault, since the first text line is complete within its
    // first five bytes.
    EXPECT_LE(lines, 1) << form;
  }
}

TEST(LabelLineReader, AnsiLinesDecodeWithTheGivenCodePage) {
  const std::vector<BYTE> bytes = {'T', ':', 0xC6, 0xE9, '\r', '\n'};
  // The same two bytes, C6 E9, give different letters under 1252 and 1251, so the code page
  // argument must reach the decoder. An unknown page gives E_FAIL, an unknown form E_INVALIDARG.
  EXPECT_EQ(ReadAll(bytes, 2, 1252).lines, (std::vector<std::u16string>{u"T:\u00c6\u00e9"}));
  EXPECT_EQ(ReadAll(bytes, 2, 1251).lines, (std::vector<std::u16string>{u"T:\u0416\u0439"}));
  EXPECT_EQ(ReadAll(bytes, 2, 12345).end, E_FAIL);
  EXPECT_EQ(ReadAll(bytes, 4).end, E_INVALIDARG);
}

TEST(LabelLineWriter, WritesEachFormAndRefusesLinesThatWouldSplit) {
  struct Case {
    int form;
    const char16_t* line;
    unsigned codePage;
    HRESULT result;
    // Expected stream content, empty for each refused line, so a refusal must leave nothing
    // written. Only form 1 accepts CR or LF inside a line, because its count marks the end: four
    // units plus terminator make 10 bytes. An empty line in form 2 is written as a bare CR LF,
    // which the reader skips.
    std::vector<BYTE> bytes;
  } cases[] = {
      {1, u"AB", 1252, S_OK, {6, 0, 0, 0, 'A', 0, 'B', 0, 0, 0}},
      {2, u"A\u00e9", 1252, S_OK, {'A', 0xE9, '\r', '\n'}},
      {2, u"A\u0416", 1251, S_OK, {'A', 0xC6, '\r', '\n'}},
      {2, u"", 1252, S_OK, {'\r', '\n'}},
      {3, u"A\u0416", 1252, S_OK, {'A', 0, 0x16, 0x04, '\r', 0, '\n', 0}},
      {1, u"A\r\nB", 1252, S_OK, {10, 0, 0, 0, 'A', 0, '\r', 0, '\n', 0, 'B', 0, 0, 0}},
      {2, u"A\nB", 1252, E_INVALIDARG, {}},
      {3, u"A\rB", 1252, E_INVALIDARG, {}},
      {2, u"A", 12345, E_FAIL, {}},
      {0, u"A", 1252, E_INVALIDARG, {}},
  };
  for (const Case& c : cases) {
    auto s = MemoryStream();
    Bstr line(c.line);
    EXPECT_EQ(WriteLabelLine(s.Get(), line.Get(), c.form, c.codePage), c.result)
        << label_format_test::Utf8(c.line);
    EXPECT_EQ(StreamBytes(s.Get()), c.bytes) << label_format_test::Utf8(c.line);
  }
}

TEST(LabelLineWriter, AShortWriteFails) {
  auto s = MakePieceStream({});
  // "ABCD" with its CR LF needs six bytes, more than this limit.
  s->writeLimit = 3;
  Bstr line(u"ABCD");
  EXPECT_EQ(WriteLabelLine(s.Get(), line.Get(), 2, 1252), STG_E_MEDIUMFULL);
}

TEST(LabelSignature, PiecesOfOneByteAreJoined) {
  for (const std::vector<BYTE>& sig : {std::vector<BYTE>{0, 0, 'P', 'D', 1},
                                       Bytes("PD01"),
                                       std::vector<BYTE>{0xFF, 0xFE, 'P', 0, 'D', 0, '0', 0, '1', 0}}) {
    auto s = MakePieceStream(sig);
    // With one byte per read, no signature arrives whole, so the detector has to keep reading. The
    // check asks only for a positive result, not which form was recognised.
    s->piece = 1;
    EXPECT_GT(DetectLabelSignatureInPieces(s.Get(), 1), 0);
  }
}

}  // namespace
