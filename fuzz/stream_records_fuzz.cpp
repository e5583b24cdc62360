// Record reader and signature detection over arbitrary bytes in a memory stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "label_document/base/stream_records.h"
#include "platform/com/bstr.h"
#include "platform/com/hresult.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"

using namespace label_document;

namespace {

using platform::com::ComPtr;

ComPtr<IStream> Open(const std::uint8_t* data, std::size_t size) {
  ComPtr<IStream> s;
  if (platform::com::CreateMemoryStream(s.Put(), data, size) != S_OK) std::abort();
  return s;
}

ULONGLONG Position(IStream* s) {
  ULARGE_INTEGER pos{};
  if (s->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &pos) != S_OK) std::abort();
  return pos.QuadPart;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Signature: a detected form leaves the stream behind its version field.
  {
    ComPtr<IStream> s = Open(data, size);
    const int supported = size ? data[0] % 4 : 1;
    const int form = DetectLabelSignature(s.Get(), supported);
    const ULONGLONG behind[] = {0, 5, 4, 10};
    if (form < -2 || form > 3) std::abort();
    if (form > 0 && Position(s.Get()) != behind[form]) std::abort();
  }

  // Records: read until anything but S_OK; every string read writes back to the same bytes.
  ComPtr<IStream> in = Open(data, size);
  ComPtr<IStream> out = Open(nullptr, 0);
  BSTR text = nullptr;
  ULONGLONG consumed = 0;
  std::size_t records = 0;
  HRESULT hr = S_OK;
  while ((hr = ReadLengthPrefixedString(&text, in.Get(), kMaxRecordBytes)) == S_OK) {
    if (text == nullptr || text[SysStringLen(text)] != 0) std::abort();
    if (WriteLengthPrefixedString(text, out.Get()) != S_OK) std::abort();
    consumed = Position(in.Get());
    if (++records > size) std::abort();  // every record takes at least 6 bytes
  }
  if (text != nullptr) std::abort();
  if (hr != S_FALSE && hr != E_FAIL && hr != E_OUTOFMEMORY) std::abort();
  std::vector<BYTE> rewritten;
  if (!platform::com::GetMemoryStreamBytes(out.Get(), &rewritten)) std::abort();
  if (rewritten.size() != consumed ||
      (consumed && std::memcmp(rewritten.data(), data, consumed) != 0)) {
    std::abort();
  }
  return 0;
}
