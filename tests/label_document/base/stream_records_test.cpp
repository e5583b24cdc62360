/*
 * Checks two byte formats on a stream: text records and the signature that can precede them. A
 * record is a four-byte little-endian count, the UTF-16 text and a two-byte NUL that is included
 * in the count; a null string is a count of 0 and nothing else. A signature has one of three
 * forms, chosen on writing and recognised on reading. ScriptedStream produces short transfers and
 * errors on demand, while memory streams serve for byte comparisons and round trips.
 */
#include "label_document/base/stream_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

using namespace label_document;

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;
using Bytes = std::vector<BYTE>;

// A stream over bytes that can deliver short reads, fail, or take fewer bytes than written.
class ScriptedStream final : public IStream {
 public:
  explicit ScriptedStream(Bytes data = {}) : data_(std::move(data)) {}
  virtual ~ScriptedStream() = default;

  // These fields script the stream: the limits cut a transfer, and the result fields decide what a
  // cut or a full one reports. ~0 means no limit. They are set before the stream goes to the
  // function under test.
  ULONG readChunk = ~0u;            // the most bytes one Read delivers
  HRESULT shortReadResult = S_OK;   // returned when a Read delivers fewer bytes than asked
  HRESULT fullReadResult = S_OK;    // returned when a Read delivers every byte asked
  std::size_t failReadsFrom = ~std::size_t{0};  // Reads starting here fail with readError
  HRESULT readError = STG_E_READFAULT;
  std::size_t writeCapacity = ~std::size_t{0};  // bytes accepted in all
  HRESULT fullWriteResult = S_OK;   // returned when a Write cannot store everything

  std::size_t position() const { return pos_; }
  const Bytes& written() const { return written_; }

  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != IUnknown::kIid && iid != ISequentialStream::kIid && iid != IStream::kIid) {
      return E_NOINTERFACE;
    }
    *out = static_cast<IStream*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs_; }
  ULONG Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT Read(void* buffer, ULONG n, ULONG* read) override {
    if (read) *read = 0;
    // The test looks at where a Read starts, so a Read that begins before failReadsFrom still
    // delivers bytes beyond it. With 4, a record's count is read and its text fails.
    if (pos_ >= failReadsFrom) return readError;
    const std::size_t k = std::min<std::size_t>({n, readChunk, data_.size() - pos_});
    if (k) std::memcpy(buffer, data_.data() + pos_, k);
    pos_ += k;
    if (read) *read = static_cast<ULONG>(k);
    // A short transfer returns S_OK by default, so a caller has to compare the byte count as well
    // as the result.
    return k < n ? shortReadResult : fullReadResult;
  }
  HRESULT Write(const void* buffer, ULONG n, ULONG* written) override {
    // written_ holds at most writeCapacity bytes, so the subtraction cannot wrap as long as the
    // capacity is not lowered after writing.
    const std::size_t k = std::min<std::size_t>(n, writeCapacity - written_.size());
    const auto* bytes = static_cast<const BYTE*>(buffer);
    written_.insert(written_.end(), bytes, bytes + k);
    if (written) *written = static_cast<ULONG>(k);
    return k < n ? fullWriteResult : S_OK;
  }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override {
    return E_NOTIMPL;
  }
  HRESULT Commit(DWORD) override { return E_NOTIMPL; }
  HRESULT Revert() override { return E_NOTIMPL; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }

 private:
  // Starts at 1 for the creator. Scripted hands that reference to Adopt without an AddRef, and the
  // last Release deletes the object.
  ULONG refs_ = 1;
  Bytes data_;
  std::size_t pos_ = 0;
  Bytes written_;
};

ComPtr<ScriptedStream> Scripted(Bytes data = {}) {
  return ComPtr<ScriptedStream>::Adopt(new ScriptedStream(std::move(data)));
}

ComPtr<IStream> Memory(const Bytes& data = {}) {
  ComPtr<IStream> s;
  EXPECT_EQ(platform::com::CreateMemoryStream(s.Put(), data.data(), data.size()), S_OK);
  return s;
}

// When ASSERT_EQ fails it leaves only this helper, not the calling test, and it needs a function
// that returns void.
void Rewind(IStream* s) { ASSERT_EQ(s->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr), S_OK); }

// Gives the whole contents wherever the stream position stands, so written bytes can be compared
// without rewinding.
Bytes Contents(IStream* s) {
  Bytes out;
  EXPECT_TRUE(platform::com::GetMemoryStreamBytes(s, &out));
  return out;
}

Bytes Count(ULONG n) {
  return {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8), static_cast<BYTE>(n >> 16),
          static_cast<BYTE>(n >> 24)};
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes Utf16(std::u16string_view text) {
  Bytes out;
  for (char16_t c : text) {
    out.push_back(static_cast<BYTE>(c));
    out.push_back(static_cast<BYTE>(c >> 8));
  }
  return out;
}

// ---- records: writing ----

TEST(RecordWrite, BytesOfTheRecord) {
  struct Case {
    const char* name;
    BSTR text;
    Bytes want;
  };
  // The table borrows these strings, so they have to outlive it. AB takes 4 bytes of text and 2 of
  // terminator, hence count 6; an empty string still has count 2, which keeps it apart from a null
  // one.
  Bstr ab(u"AB"), empty(u""), nul(std::u16string_view(u"a\0b", 3));
  const Case cases[] = {
      {"AB", ab.Get(), {0x06, 0, 0, 0, 0x41, 0, 0x42, 0, 0, 0}},
      {"empty line", empty.Get(), {0x02, 0, 0, 0, 0, 0}},
      {"null string", nullptr, {0, 0, 0, 0}},
      {"embedded NUL kept", nul.Get(), Count(8) + Utf16(std::u16string_view(u"a\0b\0", 4))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ComPtr<IStream> s = Memory();
    EXPECT_EQ(WriteLengthPrefixedString(c.text, s.Get()), S_OK);
    EXPECT_EQ(Contents(s.Get()), c.want);
  }
}

TEST(RecordWrite, FailuresAreReported) {
  Bstr ab(u"AB");
  struct Case {
    const char* name;
    std::size_t capacity;
    HRESULT fullResult;
    HRESULT want;
  };
  // The record for AB is 10 bytes: 4 of count, 4 of text and 2 of terminator, and the capacities
  // cut it inside each part. A write that stores too little but returns S_OK must give E_FAIL,
  // while an error from the stream is passed on unchanged.
  const Case cases[] = {
      {"count cut short", 2, S_OK, E_FAIL},
      {"text cut short", 7, S_OK, E_FAIL},
      {"terminator cut short", 9, S_OK, E_FAIL},
      {"write error on the count", 0, STG_E_MEDIUMFULL, STG_E_MEDIUMFULL},
      {"write error on the text", 4, STG_E_WRITEFAULT, STG_E_WRITEFAULT},
      {"room for all", 10, STG_E_MEDIUMFULL, S_OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Scripted();
    s->writeCapacity = c.capacity;
    s->fullWriteResult = c.fullResult;
    EXPECT_EQ(WriteLengthPrefixedString(ab.Get(), s.Get()), c.want);
  }
  EXPECT_EQ(WriteLengthPrefixedString(ab.Get(), nullptr), E_POINTER);
}

TEST(RecordWrite, OddByteLengthIsRefusedBeforeWriting) {
  // Three bytes are no whole number of UTF-16 units. The check comes before the count is written,
  // so a refused string leaves no partial record behind.
  BSTR odd = SysAllocStringByteLen("abc", 3);
  auto s = Scripted();
  EXPECT_EQ(WriteLengthPrefixedString(odd, s.Get()), E_INVALIDARG);
  EXPECT_TRUE(s->written().empty());
  SysFreeString(odd);
}

// ---- records: reading ----

struct ReadCase {
  const char* name;
  Bytes stream;
  ULONG limit;
  HRESULT want;
  const char16_t* text;  // null: no string
  std::size_t position;  // stream position afterwards
};

// S_FALSE marks the end only when no byte of the count is there; a count cut after two bytes is
// E_FAIL. The limit applies to the count, terminator included, and is tested before the text is
// read, so a count of 4097 leaves the position at 4. Odd counts are refused at the same point.
TEST(RecordRead, Results) {
  const Bytes ab = {0x06, 0, 0, 0, 0x41, 0, 0x42, 0, 0, 0};
  const std::u16string longest(2047, u'x');  // count 4096: at the limit
  const ReadCase cases[] = {
      {"AB", ab + Bytes{0x99}, 4096, S_OK, u"AB", 10},
      {"empty line", Count(2) + Bytes{0, 0}, 4096, S_OK, u"", 6},
      {"at the limit", Count(4096) + Utf16(longest) + Bytes{0, 0}, 4096, S_OK, longest.c_str(),
       4100},
      {"over the limit", Count(4097) + Bytes(4097, 0), 4096, E_OUTOFMEMORY, nullptr, 4},
      {"huge count", Bytes{0xFF, 0xFF, 0xFF, 0xFF}, 4096, E_OUTOFMEMORY, nullptr, 4},
      {"count 0", Count(0) + ab, 4096, S_FALSE, nullptr, 4},
      {"end of the records", {}, 4096, S_FALSE, nullptr, 0},
      {"count cut short", {0x06, 0}, 4096, E_FAIL, nullptr, 2},
      {"text cut short", Count(6) + Bytes{0x41, 0, 0x42}, 4096, E_FAIL, nullptr, 7},
      {"terminator missing", Count(6) + Bytes{0x41, 0, 0x42, 0}, 4096, E_FAIL, nullptr, 8},
      {"count 1", Count(1) + Bytes{0, 0, 0}, 4096, E_FAIL, nullptr, 4},
      {"odd count", Count(5) + Bytes{0x41, 0, 0x42, 0, 0}, 4096, E_FAIL, nullptr, 4},
      {"terminator not NUL", Count(6) + Bytes{0x41, 0, 0x42, 0, 0x43, 0}, 4096, E_FAIL, nullptr,
       10},
      {"terminator half NUL", Count(4) + Bytes{0x41, 0, 0, 0x01}, 4096, E_FAIL, nullptr, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Scripted(c.stream);
    // out starts with a string, so a null afterwards must have been set by the call.
    BSTR out = SysAllocString(u"previous");
    EXPECT_EQ(ReadLengthPrefixedString(&out, s.Get(), c.limit), c.want);
    if (c.text) {
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(std::u16string_view(out, SysStringLen(out)), c.text);
      EXPECT_EQ(out[SysStringLen(out)], 0);
    } else {
      EXPECT_EQ(out, nullptr);
    }
    EXPECT_EQ(s->position(), c.position);
    SysFreeString(out);
  }
}

// A read succeeds only with S_OK and the full number of bytes. S_FALSE is a failure even when the
// bytes arrived, and a short read is not continued: with chunks of 5 the 4-byte count gets
// through, but the 6 bytes of text do not. An empty stream that answers S_FALSE gives E_FAIL,
// where one that answers S_OK with no bytes gives S_FALSE.
TEST(RecordRead, ReadResultsOfTheStream) {
  const Bytes ab = {0x06, 0, 0, 0, 0x41, 0, 0x42, 0, 0, 0};
  struct Case {
    const char* name;
    Bytes stream;
    ULONG chunk;
    HRESULT shortResult;
    HRESULT fullResult;
    std::size_t failFrom;
    HRESULT want;
  };
  const Case cases[] = {
      {"S_FALSE at the end of the text", {0x06, 0, 0, 0, 0x41, 0}, ~0u, S_FALSE, S_OK, ~0u,
       E_FAIL},
      {"S_FALSE at the end of the count", {0x06, 0}, ~0u, S_FALSE, S_OK, ~0u, E_FAIL},
      {"S_FALSE on an empty stream", {}, ~0u, S_FALSE, S_OK, ~0u, E_FAIL},
      {"S_FALSE with every byte", ab, ~0u, S_OK, S_FALSE, ~0u, E_FAIL},
      {"short read inside the record", ab, 5, S_OK, S_OK, ~0u, E_FAIL},
      {"error on the count", ab, ~0u, S_OK, S_OK, 0, STG_E_READFAULT},
      {"error on the text", ab, ~0u, S_OK, S_OK, 4, STG_E_READFAULT},
      {"all delivered", ab, 10, S_FALSE, S_OK, ~0u, S_OK},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Scripted(c.stream);
    s->readChunk = c.chunk;
    s->shortReadResult = c.shortResult;
    s->fullReadResult = c.fullResult;
    s->failReadsFrom = c.failFrom;
    BSTR out = nullptr;
    EXPECT_EQ(ReadLengthPrefixedString(&out, s.Get(), 4096), c.want);
    EXPECT_EQ(out != nullptr, c.want == S_OK);
    SysFreeString(out);
  }
  BSTR out = nullptr;
  EXPECT_EQ(ReadLengthPrefixedString(&out, nullptr, 4096), E_POINTER);
  EXPECT_EQ(ReadLengthPrefixedString(nullptr, Memory(ab).Get(), 4096), E_POINTER);
}

TEST(RecordRead, RoundTripThroughAMemoryStream) {
  // The long text makes a count of 4096, which kMaxRecordBytes must allow. The last character of
  // the third text is a surrogate pair and has to come back as two units.
  const std::u16string texts[] = {u"LABEL:Name,1,2:3", u"", u"\u00e9\u4e2d\U0001F600",
                                  std::u16string(2047, u'z'), u"PINDREL:1,0:,,:"};
  ComPtr<IStream> s = Memory();
  for (const auto& t : texts) {
    Bstr b(t);
    ASSERT_EQ(WriteLengthPrefixedString(b.Get(), s.Get()), S_OK);
  }
  ASSERT_EQ(WriteLengthPrefixedString(nullptr, s.Get()), S_OK);
  Rewind(s.Get());
  for (const auto& t : texts) {
    Bstr b;
    ASSERT_EQ(ReadLengthPrefixedString(b.Put(), s.Get(), kMaxRecordBytes), S_OK);
    EXPECT_EQ(b.View(), t);
  }
  // A null record and the end of the stream both give S_FALSE, so the result alone does not tell
  // them apart.
  Bstr b;
  EXPECT_EQ(ReadLengthPrefixedString(b.Put(), s.Get(), kMaxRecordBytes), S_FALSE);  // null
  EXPECT_EQ(ReadLengthPrefixedString(b.Put(), s.Get(), kMaxRecordBytes), S_FALSE);  // end
}

// ---- signature ----

TEST(SignatureWrite, BytesOfEachForm) {
  struct Case {
    int form;
    int version;
    Bytes want;
  };
  // Form 1 is two zero bytes, PD and the version as a raw byte. Form 2 is PD and two ASCII digits.
  // Form 3 is the UTF-16 byte-order mark followed by the same four characters in UTF-16.
  const Case cases[] = {
      {1, 1, {0x00, 0x00, 'P', 'D', 0x01}},
      {1, 99, {0x00, 0x00, 'P', 'D', 99}},
      {2, 1, {'P', 'D', '0', '1'}},
      {2, 42, {'P', 'D', '4', '2'}},
      {3, 1, {0xFF, 0xFE, 'P', 0, 'D', 0, '0', 0, '1', 0}},
      {3, 99, {0xFF, 0xFE, 'P', 0, 'D', 0, '9', 0, '9', 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "form " << c.form << " version " << c.version);
    ComPtr<IStream> s = Memory();
    EXPECT_EQ(WriteLabelSignature(s.Get(), c.form, c.version), S_OK);
    EXPECT_EQ(Contents(s.Get()), c.want);
  }
}

TEST(SignatureWrite, BadArgumentsAndShortWrites) {
  struct Case {
    int form;
    int version;
    HRESULT want;
  };
  // Forms run from 1 to 3 and versions from 1 to 99, the most that two digits hold. The check
  // precedes the first write.
  const Case cases[] = {{0, 1, E_INVALIDARG}, {4, 1, E_INVALIDARG}, {1, 0, E_INVALIDARG},
                        {2, 100, E_INVALIDARG}, {3, -1, E_INVALIDARG}};
  for (const auto& c : cases) {
    auto s = Scripted();
    EXPECT_EQ(WriteLabelSignature(s.Get(), c.form, c.version), c.want);
    EXPECT_TRUE(s->written().empty());
  }
  EXPECT_EQ(WriteLabelSignature(nullptr, 1, 1), E_POINTER);

  struct ShortCase {
    const char* name;
    int form;
    std::size_t capacity;
    HRESULT fullResult;
    HRESULT want;
  };
  // The version is written after the rest of the signature. In form 3 the first part is 6 bytes,
  // so a capacity of 8 cuts the version. A stream error on the first part becomes E_FAIL, while
  // one on the version is returned as it is.
  const ShortCase shorts[] = {
      {"signature cut", 3, 3, S_OK, E_FAIL},
      {"signature write error", 1, 0, STG_E_MEDIUMFULL, E_FAIL},
      {"version cut", 3, 8, S_OK, E_FAIL},
      {"version write error", 2, 2, STG_E_WRITEFAULT, STG_E_WRITEFAULT},
  };
  for (const auto& c : shorts) {
    SCOPED_TRACE(c.name);
    auto s = Scripted();
    s->writeCapacity = c.capacity;
    s->fullWriteResult = c.fullResult;
    EXPECT_EQ(WriteLabelSignature(s.Get(), c.form, 1), c.want);
  }
}

// 1 to 3 name the form, 0 means no signature or one cut short, -1 a start of form 1 or 3 with
// wrong letters, and -2 a version above the supported one. The first two bytes choose the form, so
// the position is 2 when they match none.
TEST(SignatureDetect, FormsAndPositions) {
  struct Case {
    const char* name;
    Bytes stream;
    int supported;
    int want;
    std::size_t position;
  };
  // The version byte counts as unsigned: 0xFF is 255 and so newer, not -1. In form 3, plain ASCII
  // letters behind the mark put a '0' where the low byte of D belongs, which gives -1.
  const Case cases[] = {
      {"form 1", {0, 0, 'P', 'D', 1, 0x06}, 1, 1, 5},
      {"form 1 version 0", {0, 0, 'P', 'D', 0}, 1, 1, 5},
      {"form 1 newer version", {0, 0, 'P', 'D', 2}, 1, -2, 5},
      {"form 1 newer version supported", {0, 0, 'P', 'D', 2}, 2, 1, 5},
      {"form 1 version byte above 127", {0, 0, 'P', 'D', 0xFF}, 1, -2, 5},
      {"form 1 other letters", {0, 0, 'X', 'Y', 1}, 1, -1, 5},
      {"form 1 cut short", {0, 0, 'P', 'D'}, 1, 0, 4},
      {"0 then not 0", {0, 1, 'P', 'D', 1}, 1, 0, 2},
      {"form 2", {'P', 'D', '0', '1', 'L'}, 1, 2, 4},
      {"form 2 version 10", {'P', 'D', '1', '0'}, 1, -2, 4},
      {"form 2 version 10 supported", {'P', 'D', '1', '0'}, 10, 2, 4},
      {"form 2 digits not checked", {'P', 'D', ' ', ' '}, 1, 2, 4},
      {"form 2 cut short", {'P', 'D', '0'}, 1, 0, 3},
      {"form 3", {0xFF, 0xFE, 'P', 0, 'D', 0, '0', 0, '1', 0, 'L', 0}, 1, 3, 10},
      {"form 3 high bytes not examined", {0xFF, 0xFE, 'P', 0, 'D', 0, '0', 9, '1', 9}, 1, 3, 10},
      {"form 3 newer version", {0xFF, 0xFE, 'P', 0, 'D', 0, '0', 0, '2', 0}, 1, -2, 10},
      {"form 3 damaged", {0xFF, 0xFE, 'P', 0, 'X', 0, '0', 0, '1', 0}, 1, -1, 10},
      {"form 3 ANSI letters", {0xFF, 0xFE, 'P', 'D', '0', '1', 0, 0, 0, 0}, 1, -1, 10},
      {"form 3 cut short", {0xFF, 0xFE, 'P', 0, 'D', 0, '0', 0, '1'}, 1, 0, 9},
      {"XML", {'<', '?', 'x', 'm', 'l'}, 1, 0, 2},
      {"byte-order mark only half", {0xFF, 0x00, 'P', 0}, 1, 0, 2},
      {"one byte", {'P'}, 1, 0, 1},
      {"empty", {}, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Scripted(c.stream);
    EXPECT_EQ(DetectLabelSignature(s.Get(), c.supported), c.want);
    EXPECT_EQ(s->position(), c.position);
  }
  EXPECT_EQ(DetectLabelSignature(nullptr, 1), static_cast<int>(E_POINTER));
}

TEST(SignatureDetect, FailingReadsGiveNoSignature) {
  // This signature is valid, so a 0 below comes from the scripted read. Read errors are not passed
  // on: the caller sees the same 0 as for a stream without a signature.
  const Bytes form1 = {0, 0, 'P', 'D', 1};
  struct Case {
    const char* name;
    ULONG chunk;
    HRESULT fullResult;
    std::size_t failFrom;
  };
  const Case cases[] = {
      {"error at once", ~0u, S_OK, 0},
      {"error after the first bytes", ~0u, S_OK, 2},
      {"short read", 1, S_OK, ~0u},
      {"S_FALSE with every byte", ~0u, S_FALSE, ~0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = Scripted(form1);
    s->readChunk = c.chunk;
    s->fullReadResult = c.fullResult;
    s->failReadsFrom = c.failFrom;
    EXPECT_EQ(DetectLabelSignature(s.Get(), 1), 0);
  }
}

TEST(SignatureDetect, WrittenSignaturesAreDetectedAndRecordsFollow) {
  for (int form = 1; form <= 3; ++form) {
    SCOPED_TRACE(form);
    ComPtr<IStream> s = Memory();
    ASSERT_EQ(WriteLabelSignature(s.Get(), form, kLabelFormatVersion), S_OK);
    Bstr line(u"PAGE:1,2");
    ASSERT_EQ(WriteLengthPrefixedString(line.Get(), s.Get()), S_OK);
    Rewind(s.Get());
    // Detection leaves the position right behind the signature, so the first record is read
    // without a seek. Records have the same layout whichever form precedes them.
    EXPECT_EQ(DetectLabelSignature(s.Get(), kLabelFormatVersion), form);
    Bstr back;
    EXPECT_EQ(ReadLengthPrefixedString(back.Put(), s.Get(), kMaxRecordBytes), S_OK);
    EXPECT_EQ(back.View(), u"PAGE:1,2");
  }
}

}  // namespace
