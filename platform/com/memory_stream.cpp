#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>

#include "platform/com/platform_object.h"
#include "platform/com/stream.h"
#include "platform/com/stream_copy.h"

namespace {

// A memory stream holds at most 4 GiB - 1 bytes, as a global-memory stream does.
constexpr std::uint64_t kMaxSize = std::numeric_limits<ULONG>::max();

class MemoryStream final : public platform::com::PlatformObject<IStream> {
 public:
  explicit MemoryStream(std::shared_ptr<std::vector<BYTE>> data, std::uint64_t position = 0)
      : data_(std::move(data)), position_(position) {}

  const std::vector<BYTE>& Data() const { return *data_; }

  HRESULT Read(void* buffer, ULONG n, ULONG* read) override {
    if (read) *read = 0;
    if (buffer == nullptr && n != 0) return STG_E_INVALIDPOINTER;
    const std::uint64_t size = data_->size();
    ULONG count = 0;
    if (position_ < size) count = static_cast<ULONG>(std::min<std::uint64_t>(n, size - position_));
    if (count != 0) std::memcpy(buffer, data_->data() + position_, count);
    position_ += count;
    if (read) *read = count;
    return S_OK;
  }

  HRESULT Write(const void* buffer, ULONG n, ULONG* written) override {
    if (written) *written = 0;
    if (n == 0) return S_OK;
    if (buffer == nullptr) return STG_E_INVALIDPOINTER;
    const std::uint64_t end = position_ + n;
    if (position_ > kMaxSize || end > kMaxSize) return STG_E_MEDIUMFULL;
    const auto* src = static_cast<const BYTE*>(buffer);
    if (end > data_->size()) {
      // A source inside this stream's own block could move when the block grows.
      const BYTE* begin = data_->data();
      if (!data_->empty() && std::less_equal<>()(begin, src) &&
          std::less<>()(src, begin + data_->size())) {
        std::vector<BYTE> copy(src, src + n);
        if (!Resize(end)) return STG_E_MEDIUMFULL;
        std::memcpy(data_->data() + position_, copy.data(), n);
      } else {
        if (!Resize(end)) return STG_E_MEDIUMFULL;
        std::memcpy(data_->data() + position_, src, n);
      }
    } else {
      std::memmove(data_->data() + position_, buffer, n);
    }
    position_ = end;
    if (written) *written = n;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    std::int64_t base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
      case STREAM_SEEK_END: base = static_cast<std::int64_t>(data_->size()); break;
      default: return STG_E_INVALIDFUNCTION;
    }
    std::int64_t target;
    if (__builtin_add_overflow(base, move.QuadPart, &target) || target < 0)
      return STG_E_INVALIDFUNCTION;
    position_ = static_cast<std::uint64_t>(target);
    if (newPosition) newPosition->QuadPart = position_;
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER size) override {
    if (size.QuadPart > kMaxSize) return STG_E_MEDIUMFULL;
    return Resize(size.QuadPart) ? S_OK : STG_E_MEDIUMFULL;
  }

  HRESULT CopyTo(IStream* target, ULARGE_INTEGER n, ULARGE_INTEGER* read,
                 ULARGE_INTEGER* written) override {
    return platform::com::detail::CopyStreamRange(this, target, n, read, written);
  }

  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }

  HRESULT Stat(STATSTG* stat, DWORD) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = data_->size();
    stat->grfMode = STGM_READWRITE;
    return S_OK;
  }

  HRESULT Clone(IStream** out) override {
    if (out == nullptr) return STG_E_INVALIDPOINTER;
    *out = new (std::nothrow) MemoryStream(data_, position_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  bool Resize(std::uint64_t size) {
    try {
      data_->resize(static_cast<std::size_t>(size));
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  std::shared_ptr<std::vector<BYTE>> data_;
  std::uint64_t position_;
};

}  // namespace

namespace platform::com {

HRESULT CreateMemoryStream(IStream** out, const void* initial, std::size_t size) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (size > kMaxSize || (size != 0 && initial == nullptr)) return E_INVALIDARG;
  try {
    const auto* bytes = static_cast<const BYTE*>(initial);
    auto data = std::make_shared<std::vector<BYTE>>(bytes, bytes + size);
    *out = new MemoryStream(std::move(data));
  } catch (const std::exception&) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

bool GetMemoryStreamBytes(IStream* stream, std::vector<BYTE>* out) {
  auto* memory = dynamic_cast<MemoryStream*>(stream);
  if (memory == nullptr || out == nullptr) return false;
  *out = memory->Data();
  return true;
}

}  // namespace platform::com
