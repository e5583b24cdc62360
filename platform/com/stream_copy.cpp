#include "platform/com/stream_copy.h"

#include <algorithm>
#include <vector>

namespace platform::com::detail {

HRESULT CopyStreamRange(IStream* from, IStream* to, ULARGE_INTEGER n, ULARGE_INTEGER* read,
                        ULARGE_INTEGER* written) {
  constexpr std::uint64_t kChunk = 64 * 1024;
  if (to == nullptr) return STG_E_INVALIDPOINTER;
  std::uint64_t totalRead = 0, totalWritten = 0;
  std::vector<BYTE> chunk;
  while (totalRead < n.QuadPart) {
    const auto want = static_cast<ULONG>(std::min(kChunk, n.QuadPart - totalRead));
    chunk.resize(want);
    ULONG got = 0;
    HRESULT hr = from->Read(chunk.data(), want, &got);
    if (FAILED(hr)) return hr;
    if (got == 0) break;
    totalRead += got;
    ULONG put = 0;
    hr = to->Write(chunk.data(), got, &put);
    if (FAILED(hr)) return hr;
    totalWritten += put;
    if (put < got) break;
  }
  if (read) read->QuadPart = totalRead;
  if (written) written->QuadPart = totalWritten;
  return S_OK;
}

}  // namespace platform::com::detail
