/*
 * Moves label lines between BSTRs and the bytes of an IStream. Reading starts in ReadLabelLine,
 * which empties the caller's line and picks a reader by form. The record reader takes one record
 * straight from the stream; the text reader reads ahead and leaves the surplus in the caller's
 * ByteBuffer, so the same buffer has to go with the stream from call to call. Writing keeps no
 * such state: a text line is encoded whole in memory and handed over in one write.
 */
#include "label_document/label_format_lines.h"

#include <cstring>
#include <string>

#include "label_document/base/stream_records.h"
#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/text/code_page.h"

namespace label_document {

namespace {

// Reads until n bytes arrived, a Read delivers nothing or returns S_FALSE (S_FALSE), or fails.
HRESULT ReadFully(IStream* stream, void* bytes, ULONG n, ULONG* got) {
  *got = 0;
  BYTE* p = static_cast<BYTE*>(bytes);
  while (*got < n) {
    ULONG read = 0;
    const HRESULT hr = stream->Read(p + *got, n - *got, &read);
    if (FAILED(hr)) return hr;
    // Caps a count larger than the request, so that *got cannot pass n and the test for a full
    // read below stays exact.
    if (read > n - *got) read = n - *got;
    *got += read;
    if (read == 0 || hr == S_FALSE) return *got == n ? S_OK : S_FALSE;
  }
  return S_OK;
}

HRESULT WriteAllBytes(IStream* stream, const void* bytes, ULONG n) {
  ULONG written = 0;
  const HRESULT hr = stream->Write(bytes, n, &written);
  if (FAILED(hr)) return hr;
  return written == n ? S_OK : E_FAIL;
}

// Takes a little-endian byte count, then that many bytes of UTF-16 with a closing NUL. For AB the
// prefix is 06 00 00 00, so chars is (6 - 2) / 2 = 2 and the third unit is the terminator. Counts
// 0 and 2 both give an empty line.
HRESULT ReadRecordLine(IStream* stream, BSTR* line) {
  BYTE prefix[4] = {};
  ULONG got = 0;
  HRESULT hr = ReadFully(stream, prefix, sizeof prefix, &got);
  if (FAILED(hr)) return hr;
  // No byte at all is the regular end between two records; one to three bytes are a record cut
  // off.
  if (got == 0) return S_FALSE;
  if (got != sizeof prefix) return E_FAIL;
  const ULONG count = ULONG{prefix[0]} | ULONG{prefix[1]} << 8 | ULONG{prefix[2]} << 16 |
                      ULONG{prefix[3]} << 24;
  if (count > kMaxRecordBytes) return E_OUTOFMEMORY;
  if (count == 0) {
    *line = SysAllocStringLen(nullptr, 0);
    return *line ? S_OK : E_OUTOFMEMORY;
  }
  if (count < 2 || count % 2 != 0) return E_FAIL;
  const UINT chars = (count - 2) / 2;
  BSTR text = SysAllocStringLen(nullptr, chars);
  if (text == nullptr) return E_OUTOFMEMORY;
  // Reads the terminator too, into the extra unit SysAllocStringLen reserves beyond chars. The
  // test for a short read comes before the look at text[chars], which has to come from the stream.
  hr = ReadFully(stream, text, count, &got);
  if (FAILED(hr) || got != count || text[chars] != 0) {
    SysFreeString(text);
    return FAILED(hr) ? hr : E_FAIL;
  }
  *line = text;
  return S_OK;
}

// The caller makes sure a whole unit lies at this offset. In UTF-16 the high byte must be zero, or
// U+010A, stored as 0A 01, would pass for a line feed.
bool IsLineEndAt(const BYTE* data, UINT at, bool unicode) {
  if (unicode && data[at + 1] != 0) return false;
  return data[at] == '\r' || data[at] == '\n';
}

// A NUL byte (or UTF-16 unit) never stands in a line of text: such data cannot be read.
bool HoldsNul(const BYTE* data, UINT n, bool unicode) {
  if (!unicode) return std::memchr(data, 0, n) != nullptr;
  // Steps by whole units: 41 00 00 01 has two zero bytes side by side but no NUL unit.
  for (UINT i = 0; i + 1 < n; i += 2) {
    if (data[i] == 0 && data[i + 1] == 0) return true;
  }
  return false;
}

HRESULT MakeLine(const BYTE* data, UINT n, bool unicode, UINT codePage, BSTR* line) {
  if (HoldsNul(data, n, unicode)) return E_FAIL;
  if (unicode) {
    const UINT chars = n / 2;
    BSTR text = SysAllocStringLen(nullptr, chars);
    if (text == nullptr) return E_OUTOFMEMORY;
    for (UINT i = 0; i < chars; ++i) {
      text[i] = static_cast<OLECHAR>(data[2 * i] | data[2 * i + 1] << 8);
    }
    *line = text;
    return S_OK;
  }
  const char* bytes = reinterpret_cast<const char*>(data);
  const int length = static_cast<int>(n);
  // The explicit length keeps a terminator out of needed; SysAllocStringLen adds one. ReadTextLine
  // has stripped leading line ends, so n is above 0 and a result of 0 means failure.
  const int needed =
      platform::text::MultiByteToWideChar(codePage, 0, bytes, length, nullptr, 0);
  if (needed <= 0) return E_FAIL;
  BSTR text = SysAllocStringLen(nullptr, static_cast<UINT>(needed));
  if (text == nullptr) return E_OUTOFMEMORY;
  if (platform::text::MultiByteToWideChar(codePage, 0, bytes, length, text, needed) != needed) {
    SysFreeString(text);
    return E_FAIL;
  }
  *line = text;
  return S_OK;
}

// Each pass drops line ends at the front, looks for the next one and, if there is none, reads a
// chunk. A complete line already in the buffer is delivered without touching the stream.
HRESULT ReadTextLine(IStream* stream, BSTR* line, bool unicode, ByteBuffer& buffer,
                     UINT codePage) {
  const UINT unit = unicode ? 2 : 1;
  const UINT chunk = unicode ? 8192 : 4096;
  const UINT limit = unicode ? kMaxUnicodeLineBytes : kMaxAnsiLineBytes;
  UINT searched = 0;  // bytes at the front known to hold no line end
  bool ended = false;
  for (;;) {
    // A run of line ends split between two reads leaves its tail at the front.
    UINT lead = 0;
    while (lead + unit <= buffer.GetSize() && IsLineEndAt(buffer.GetData(), lead, unicode)) {
      lead += unit;
    }
    if (lead != 0) {
      buffer.Consume(lead);
      searched = 0;
    }

    const BYTE* data = buffer.GetData();
    const UINT size = buffer.GetSize();
    // Resumes where the last search stopped. In UTF-16 this stays on an even offset, and an odd
    // trailing byte waits for its other half.
    UINT end = searched;
    while (end + unit <= size && !IsLineEndAt(data, end, unicode)) end += unit;
    if (end + unit <= size) {
      if (end > limit) return E_FAIL;
      const HRESULT hr = MakeLine(data, end, unicode, codePage, line);
      if (FAILED(hr)) return hr;
      UINT next = end;
      while (next + unit <= size && IsLineEndAt(data, next, unicode)) next += unit;
      buffer.Consume(next);
      return S_OK;
    }
    searched = end;
    // With 8191 ANSI bytes and no line end another read is allowed, as the line end may come next;
    // at 8192 the line is too long whatever follows.
    if (size > limit) return E_FAIL;
    if (ended) {
      // Text without its line end is a line cut off: the data ended early.
      return size == 0 ? S_FALSE : E_FAIL;
    }

    BYTE* room = buffer.GetWritePointer(chunk);
    if (room == nullptr) return E_FAIL;
    ULONG got = 0;
    const HRESULT hr = stream->Read(room, chunk, &got);
    if (FAILED(hr)) return hr;
    if (got > chunk) got = chunk;
    buffer.Commit(got);
    // The loop runs once more after the end, so that a line completed by the last chunk is still
    // delivered.
    if (got == 0 || hr == S_FALSE) ended = true;
  }
}

bool HoldsLineEnd(BSTR line) {
  const UINT n = SysStringLen(line);
  for (UINT i = 0; i < n; ++i) {
    if (line[i] == u'\r' || line[i] == u'\n') return true;
  }
  return false;
}

// Forwards to a stream, reading each request to its end.
class PieceJoiningStream final : public IStream {
 public:
  explicit PieceJoiningStream(IStream* inner) : inner_(inner) {}
  HRESULT QueryInterface(REFIID, void** out) override {
    if (out != nullptr) *out = nullptr;
    return E_NOINTERFACE;
  }
  // The object borrows inner and lives on its creator's stack, so references are not counted.
  ULONG AddRef() override { return 1; }
  ULONG Release() override { return 1; }
  HRESULT Read(void* buffer, ULONG n, ULONG* read) override {
    ULONG got = 0;
    const HRESULT hr = ReadFully(inner_, buffer, n, &got);
    if (read != nullptr) *read = got;
    return hr;
  }
  HRESULT Write(const void* buffer, ULONG n, ULONG* written) override {
    return inner_->Write(buffer, n, written);
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    return inner_->Seek(move, origin, position);
  }
  HRESULT SetSize(ULARGE_INTEGER size) override { return inner_->SetSize(size); }
  HRESULT CopyTo(IStream* target, ULARGE_INTEGER n, ULARGE_INTEGER* read,
                 ULARGE_INTEGER* written) override {
    return inner_->CopyTo(target, n, read, written);
  }
  HRESULT Commit(DWORD flags) override { return inner_->Commit(flags); }
  HRESULT Revert() override { return inner_->Revert(); }
  HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER n, DWORD type) override {
    return inner_->LockRegion(offset, n, type);
  }
  HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER n, DWORD type) override {
    return inner_->UnlockRegion(offset, n, type);
  }
  HRESULT Stat(STATSTG* stat, DWORD flags) override { return inner_->Stat(stat, flags); }
  HRESULT Clone(IStream** out) override { return inner_->Clone(out); }

 private:
  IStream* inner_;
};

}  // namespace

HRESULT ReadLabelLine(IStream* stream, BSTR* line, int form, ByteBuffer& buffer,
                      UINT codePage) {
  if (line == nullptr) return E_POINTER;
  // Freed before the other checks, so *line must hold null or a valid BSTR on entry.
  SysFreeString(*line);
  *line = nullptr;
  if (stream == nullptr) return E_POINTER;
  switch (form) {
    case kFormRecords: return ReadRecordLine(stream, line);
    case kFormAnsiLines: return ReadTextLine(stream, line, false, buffer, codePage);
    case kFormUnicodeLines: return ReadTextLine(stream, line, true, buffer, codePage);
    default: return E_INVALIDARG;
  }
}

HRESULT WriteLabelLine(IStream* stream, BSTR line, int form, UINT codePage) {
  if (stream == nullptr) return E_POINTER;
  if (form == kFormRecords) return WriteLengthPrefixedString(line, stream);
  if (form != kFormAnsiLines && form != kFormUnicodeLines) return E_INVALIDARG;
  // A null or empty line passes and writes just its line end.
  if (HoldsLineEnd(line)) return E_INVALIDARG;

  const UINT chars = SysStringLen(line);
  if (form == kFormUnicodeLines) {
    // The zero fill supplies the high bytes of CR and LF: A becomes 41 00 0D 00 0A 00, which is 1
    // * 2 + 4 bytes.
    std::string bytes(static_cast<std::size_t>(chars) * 2 + 4, '\0');
    for (UINT i = 0; i < chars; ++i) {
      bytes[2 * i] = static_cast<char>(line[i] & 0xFF);
      bytes[2 * i + 1] = static_cast<char>(line[i] >> 8);
    }
    bytes[2 * chars] = '\r';
    bytes[2 * chars + 2] = '\n';
    return WriteAllBytes(stream, bytes.data(), static_cast<ULONG>(bytes.size()));
  }

  std::string bytes;
  // WideCharToMultiByte fails for a length of 0, so an empty line skips the conversion.
  if (chars != 0) {
    const int length = static_cast<int>(chars);
    const int needed = platform::text::WideCharToMultiByte(codePage, 0, line, length, nullptr,
                                                           0, nullptr, nullptr);
    if (needed <= 0) return E_FAIL;
    bytes.resize(static_cast<std::size_t>(needed));
    if (platform::text::WideCharToMultiByte(codePage, 0, line, length, bytes.data(), needed,
                                            nullptr, nullptr) != needed) {
      return E_FAIL;
    }
  }
  bytes += "\r\n";
  return WriteAllBytes(stream, bytes.data(), static_cast<ULONG>(bytes.size()));
}

int DetectLabelSignatureInPieces(IStream* stream, int supportedVersion) {
  if (stream == nullptr) return E_POINTER;
  PieceJoiningStream joined(stream);
  return DetectLabelSignature(&joined, supportedVersion);
}

}  // namespace label_document
