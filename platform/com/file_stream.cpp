#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "platform/com/bstr.h"
#include "platform/com/platform_object.h"
#include "platform/com/stream.h"
#include "platform/com/stream_copy.h"

namespace {

constexpr std::uint64_t kMaxOffset = std::numeric_limits<off_t>::max();

// The open file shared by a stream and its clones; each keeps its own position.
struct OpenFile {
  int fd = -1;
  std::string path;
  DWORD mode = 0;
  bool readable = false;
  bool writable = false;
  bool deleteOnClose = false;
  ~OpenFile() {
    if (fd < 0) return;
    ::close(fd);
    if (deleteOnClose) ::unlink(path.c_str());
  }
};

HRESULT OpenError(int err, bool creating) {
  switch (err) {
    case ENOENT: return creating ? STG_E_PATHNOTFOUND : STG_E_FILENOTFOUND;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return STG_E_PATHNOTFOUND;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: return STG_E_ACCESSDENIED;
    case EMFILE: case ENFILE: return STG_E_TOOMANYOPENFILES;
    case ENOMEM: return STG_E_INSUFFICIENTMEMORY;
    case ENOSPC: case EDQUOT: return STG_E_MEDIUMFULL;
    default: return E_FAIL;
  }
}

HRESULT IoError(int err, bool writing) {
  switch (err) {
    case ENOSPC: case EDQUOT: case EFBIG: return STG_E_MEDIUMFULL;
    case EBADF: case EACCES: case EPERM: case EROFS: return STG_E_ACCESSDENIED;
    default: return writing ? STG_E_WRITEFAULT : STG_E_READFAULT;
  }
}

FILETIME ToFileTime(const timespec& t) {
  // 100-nanosecond ticks since 1601-01-01.
  constexpr std::int64_t kEpochDelta = 11644473600LL;
  std::uint64_t ticks = static_cast<std::uint64_t>(t.tv_sec + kEpochDelta) * 10000000ULL +
                        static_cast<std::uint64_t>(t.tv_nsec) / 100;
  return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

class FileStream final : public platform::com::PlatformObject<IStream> {
 public:
  FileStream(std::shared_ptr<OpenFile> file, std::uint64_t position)
      : file_(std::move(file)), position_(position) {}

  HRESULT Read(void* buffer, ULONG n, ULONG* read) override {
    if (read) *read = 0;
    if (buffer == nullptr && n != 0) return STG_E_INVALIDPOINTER;
    if (!file_->readable) return STG_E_ACCESSDENIED;
    ULONG total = 0;
    while (total < n) {
      ssize_t got = ::pread(file_->fd, static_cast<char*>(buffer) + total, n - total,
                            static_cast<off_t>(position_));
      if (got < 0) {
        if (errno == EINTR) continue;
        if (read) *read = total;
        return IoError(errno, false);
      }
      if (got == 0) break;  // end of file
      total += static_cast<ULONG>(got);
      position_ += static_cast<std::uint64_t>(got);
    }
    if (read) *read = total;
    return S_OK;
  }

  HRESULT Write(const void* buffer, ULONG n, ULONG* written) override {
    if (written) *written = 0;
    if (buffer == nullptr && n != 0) return STG_E_INVALIDPOINTER;
    if (!file_->writable) return STG_E_ACCESSDENIED;
    if (position_ + n > kMaxOffset) return STG_E_MEDIUMFULL;
    ULONG total = 0;
    while (total < n) {
      ssize_t put = ::pwrite(file_->fd, static_cast<const char*>(buffer) + total, n - total,
                             static_cast<off_t>(position_));
      if (put < 0) {
        if (errno == EINTR) continue;
        if (written) *written = total;
        return IoError(errno, true);
      }
      if (put == 0) {
        if (written) *written = total;
        return STG_E_WRITEFAULT;
      }
      total += static_cast<ULONG>(put);
      position_ += static_cast<std::uint64_t>(put);
    }
    if (written) *written = total;
    return S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) override {
    std::int64_t base;
    switch (origin) {
      case STREAM_SEEK_SET: base = 0; break;
      case STREAM_SEEK_CUR: base = static_cast<std::int64_t>(position_); break;
      case STREAM_SEEK_END: {
        struct stat st;
        if (::fstat(file_->fd, &st) != 0) return STG_E_SEEKERROR;
        base = st.st_size;
        break;
      }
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
    if (size.QuadPart > kMaxOffset) return STG_E_INVALIDFUNCTION;
    if (!file_->writable) return STG_E_ACCESSDENIED;
    while (::ftruncate(file_->fd, static_cast<off_t>(size.QuadPart)) != 0) {
      if (errno != EINTR) return IoError(errno, true);
    }
    return S_OK;
  }

  HRESULT CopyTo(IStream* target, ULARGE_INTEGER n, ULARGE_INTEGER* read,
                 ULARGE_INTEGER* written) override {
    return platform::com::detail::CopyStreamRange(this, target, n, read, written);
  }

  HRESULT Commit(DWORD) override {
    if (file_->writable && ::fsync(file_->fd) != 0 && errno != EINVAL)
      return IoError(errno, true);
    return S_OK;
  }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override {
    return STG_E_INVALIDFUNCTION;
  }

  HRESULT Stat(STATSTG* stat, DWORD flags) override {
    if (stat == nullptr) return STG_E_INVALIDPOINTER;
    struct stat st;
    if (::fstat(file_->fd, &st) != 0) return STG_E_ACCESSDENIED;
    std::memset(stat, 0, sizeof *stat);
    stat->type = STGTY_STREAM;
    stat->cbSize.QuadPart = static_cast<std::uint64_t>(st.st_size);
    stat->mtime = ToFileTime(st.st_mtim);
    stat->ctime = ToFileTime(st.st_ctim);
    stat->atime = ToFileTime(st.st_atim);
    stat->grfMode = file_->mode;
    if (!(flags & STATFLAG_NONAME)) {
      std::u16string name = platform::com::Utf8ToUtf16(file_->path);
      auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR)));
      if (out == nullptr) return STG_E_INSUFFICIENTMEMORY;
      std::memcpy(out, name.c_str(), (name.size() + 1) * sizeof(OLECHAR));
      stat->pwcsName = out;
    }
    return S_OK;
  }

  HRESULT Clone(IStream** out) override {
    if (out == nullptr) return STG_E_INVALIDPOINTER;
    *out = new (std::nothrow) FileStream(file_, position_);
    return *out ? S_OK : E_OUTOFMEMORY;
  }

 private:
  std::shared_ptr<OpenFile> file_;
  std::uint64_t position_;
};

}  // namespace

namespace platform::com {

HRESULT CreateFileStream(const std::string& path, DWORD mode, IStream** out) {
  if (out == nullptr) return STG_E_INVALIDPOINTER;
  *out = nullptr;
  if (path.empty() || path.find('\0') != std::string::npos) return STG_E_INVALIDPARAMETER;
  if (mode & (STGM_TRANSACTED | STGM_PRIORITY)) return STG_E_INVALIDFUNCTION;
  const DWORD access = mode & 3;
  const bool create = (mode & STGM_CREATE) != 0;
  int flags = O_CLOEXEC;
  switch (access) {
    case STGM_READ: flags |= O_RDONLY; break;
    case STGM_WRITE: flags |= O_WRONLY; break;
    case STGM_READWRITE: flags |= O_RDWR; break;
    default: return STG_E_INVALIDFLAG;
  }
  if (create) {
    if (access == STGM_READ) return STG_E_INVALIDFLAG;
    flags |= O_CREAT | O_TRUNC;
  }
  auto file = std::make_shared<OpenFile>();
  file->path = path;
  file->mode = mode;
  file->readable = access != STGM_WRITE;
  file->writable = access != STGM_READ;
  do {
    file->fd = ::open(path.c_str(), flags, 0666);
  } while (file->fd < 0 && errno == EINTR);
  if (file->fd < 0) return OpenError(errno, create);
  struct stat st;
  if (::fstat(file->fd, &st) != 0) return E_FAIL;
  if (S_ISDIR(st.st_mode)) return STG_E_ACCESSDENIED;
  file->deleteOnClose = (mode & STGM_DELETEONRELEASE) != 0;
  *out = new (std::nothrow) FileStream(std::move(file), 0);
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace platform::com
