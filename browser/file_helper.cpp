/*
 * Backs an IStream with a POSIX file descriptor and turns system error numbers into storage
 * HRESULTs. The factory functions at the end create a FileHelper, run one of its open methods, and
 * either hand the object to the caller or release it, so a stream whose open failed never gets
 * out. The stream methods depend on the descriptor, which stays -1 until an open method succeeds.
 * Clone goes through OpenClone and yields a second object on the same open file. The descriptor is
 * closed, and a delete-on-release file removed, only in the destructor.
 */
#include "browser/file_helper.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

#include "browser/app_module.h"
#include "platform/dispatch/dispatch_driver.h"
#include "platform/text/code_page.h"

namespace browser {
namespace {

// Paths are kept whole: a longer one is refused, never cut.
constexpr std::size_t kPathMax = PATH_MAX - 1;
// Size of the stack buffer in CopyTo: 2500 bytes from a regular file go as 1024, 1024 and 452.
constexpr std::size_t kCopyChunk = 1024;

class FileHelper final : public platform::com::RefCountedObject<false, IStream> {
 public:
  // One module lock per object, clones included, given back in the destructor even when no open
  // succeeded.
  FileHelper() { Module().Lock(); }
  ~FileHelper() override {
    // A failed open leaves fd_ at -1, so an existing file is not unlinked on its account.
    // OpenClone does not copy the delete flag, so dropping a clone keeps the name.
    if (fd_ >= 0) {
      ::close(fd_);
      if (deleteOnRelease_) ::unlink(path_.c_str());
    }
    Module().Unlock();
  }

  HRESULT Open(const std::string& path, DWORD mode, bool create) {
    int flags = 0;
    // The low two bits choose the access; 3 is no valid access and is refused.
    switch (mode & 3) {
      case 0: flags = O_RDONLY; break;
      case 1: flags = O_WRONLY; break;
      case 2: flags = O_RDWR; break;
      default: return STG_E_INVALIDFLAG;
    }
    // The sharing field must be present: mode 0x12 has share 0x10 and passes, while a bare 0x02
    // has share 0 and is refused, as is 0x50.
    const DWORD share = mode & 0x70;
    if (share < 0x10 || share > 0x40) return STG_E_INVALIDFLAG;
    if ((mode & (STGM_PRIORITY | STGM_TRANSACTED | 0x100000 | 0x200000)) != 0)
      return STG_E_INVALIDFUNCTION;
    // An over-long path is refused, never cut to another name.
    if (path.empty() || path.size() > kPathMax) return STG_E_INVALIDPARAMETER;
    // Either the mode flag or the argument is enough to empty an existing file.
    if ((mode & STGM_CREATE) != 0 || create) flags |= O_CREAT | O_TRUNC;
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return FileErrorToHresult(errno);
    // Members are set only after the system open has succeeded, so each refusal above leaves the
    // object closed.
    fd_ = fd;
    path_ = path;
    mode_ = mode;
    deleteOnRelease_ = (mode & STGM_DELETEONRELEASE) != 0;
    return S_OK;
  }

  // A new file only: an existing name, a symbolic link among them, fails with
  // STG_E_FILEALREADYEXISTS and nothing is opened.
  HRESULT OpenNew(const std::string& path) {
    // O_CREAT with O_EXCL makes the existence test and the creation one step, so no other process
    // can create the name in between.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return FileErrorToHresult(errno);
    fd_ = fd;
    path_ = path;
    mode_ = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    return S_OK;
  }

  // A clone shares the file and its position (a duplicated descriptor) and never truncates.
  HRESULT OpenClone(int fd, const std::string& path, DWORD mode) {
    // The new descriptor can be closed on its own, but a seek or read through either one moves the
    // position of both.
    const int copy = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return FileErrorToHresult(errno);
    fd_ = copy;
    path_ = path;
    mode_ = mode;
    return S_OK;
  }

  // Repeats only a call interrupted by a signal. A short read is still S_OK, so callers must look
  // at the count; S_FALSE means end of file, except that a request for 0 bytes gives S_OK.
  HRESULT Read(void* buffer, ULONG n, ULONG* read) override {
    if (fd_ < 0) return STG_E_INVALIDHANDLE;
    if (buffer == nullptr) return E_POINTER;
    ssize_t got = 0;
    do {
      got = ::read(fd_, buffer, n);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return E_FAIL;
    if (read != nullptr) *read = static_cast<ULONG>(got);
    if (n == 0) return S_OK;
    return got == 0 ? S_FALSE : S_OK;
  }

  // One system write, which may take fewer than n bytes and still give S_OK; the count in written
  // tells.
  HRESULT Write(const void* buffer, ULONG n, ULONG* written) override {
    if (fd_ < 0) return STG_E_INVALIDHANDLE;
    if (buffer == nullptr) return E_POINTER;
    ssize_t put = 0;
    do {
      put = ::write(fd_, buffer, n);
    } while (put < 0 && errno == EINTR);
    if (put < 0) return E_FAIL;
    if (written != nullptr) *written = static_cast<ULONG>(put);
    if (n == 0) return S_OK;
    return put == 0 ? S_FALSE : S_OK;
  }

  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    if (fd_ < 0) return STG_E_INVALIDHANDLE;
    int whence = 0;
    switch (origin) {
      case STREAM_SEEK_SET: whence = SEEK_SET; break;
      case STREAM_SEEK_CUR: whence = SEEK_CUR; break;
      case STREAM_SEEK_END: whence = SEEK_END; break;
      default: return STG_E_INVALIDFUNCTION;
    }
    const off_t at = ::lseek(fd_, static_cast<off_t>(move.QuadPart), whence);
    if (at < 0) return STG_E_INVALIDFUNCTION;
    if (position != nullptr) position->QuadPart = static_cast<ULONGLONG>(at);
    return S_OK;
  }

  HRESULT SetSize(ULARGE_INTEGER size) override {
    if (fd_ < 0) return STG_E_INVALIDHANDLE;
    // off_t is signed: a size with the top bit set would become negative.
    if ((size.QuadPart >> 63) != 0) return STG_E_INVALIDFUNCTION;
    const off_t at = ::lseek(fd_, 0, SEEK_CUR);
    const int done = ::ftruncate(fd_, static_cast<off_t>(size.QuadPart));
    // Saved now, because the lseek that puts the position back may overwrite errno.
    const int error = errno;
    if (at >= 0) ::lseek(fd_, at, SEEK_SET);
    if (done != 0) return error == ENOSPC || error == EFBIG ? STG_E_MEDIUMFULL : STG_E_INVALIDFUNCTION;
    return S_OK;
  }

  // Stops after n bytes, at the end of this file, or when the target takes nothing; all three give
  // S_OK, so the totals tell them apart. A failed read or write returns at once and leaves both
  // totals unset.
  HRESULT CopyTo(IStream* target, ULARGE_INTEGER n, ULARGE_INTEGER* read,
                 ULARGE_INTEGER* written) override {
    if (fd_ < 0) return STG_E_INVALIDHANDLE;
    if (target == nullptr) return STG_E_INVALIDPOINTER;
    BYTE chunk[kCopyChunk];
    ULONGLONG left = n.QuadPart, totalRead = 0, totalWritten = 0;
    while (left > 0) {
      const ULONG want = static_cast<ULONG>(left < kCopyChunk ? left : kCopyChunk);
      ULONG got = 0;
      HRESULT hr = Read(chunk, want, &got);
      if (FAILED(hr)) return hr;
      if (got == 0) break;
      totalRead += got;
      ULONG put = 0;
      hr = target->Write(chunk, got, &put);
      if (FAILED(hr)) return hr;
      totalWritten += put;
      if (put == 0) break;
      left -= got;
    }
    if (read != nullptr) read->QuadPart = totalRead;
    if (written != nullptr) written->QuadPart = totalWritten;
    return S_OK;
  }

  HRESULT Commit(DWORD) override {
    if (fd_ < 0) return STG_E_INVALIDHANDLE;
    return ::fsync(fd_) == 0 ? S_OK : STG_E_INVALIDFUNCTION;
  }
  // Writes go straight to the file and Open refuses transacted modes, so there is nothing to roll
  // back.
  HRESULT Revert() override { return fd_ < 0 ? STG_E_INVALIDHANDLE : S_OK; }

  HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER n, DWORD type) override {
    return Lock(offset, n, type, true);
  }
  HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER n, DWORD type) override {
    return Lock(offset, n, type, false);
  }
  HRESULT Stat(STATSTG*, DWORD) override { return fd_ < 0 ? STG_E_INVALIDHANDLE : E_NOTIMPL; }

  HRESULT Clone(IStream** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (fd_ < 0) return STG_E_INVALIDHANDLE;
    auto* clone = new (std::nothrow) FileHelper();
    if (clone == nullptr) return E_OUTOFMEMORY;
    const HRESULT hr = clone->OpenClone(fd_, path_, mode_);
    if (FAILED(hr)) {
      clone->Release();
      return hr;
    }
    *out = clone;
    return S_OK;
  }

 private:
  HRESULT Lock(ULARGE_INTEGER offset, ULARGE_INTEGER n, DWORD type, bool lock) {
    if (fd_ < 0) return STG_E_INVALIDHANDLE;
    if (type == 1) return STG_E_INVALIDFUNCTION;  // LOCK_WRITE
    struct flock region {};
    // A write lock needs a descriptor open for writing, so a read-only stream takes a shared read
    // lock instead.
    region.l_type = lock ? ((mode_ & 3) == 0 ? F_RDLCK : F_WRLCK) : F_UNLCK;
    region.l_whence = SEEK_SET;
    region.l_start = static_cast<off_t>(offset.QuadPart);
    region.l_len = static_cast<off_t>(n.QuadPart);
    // F_SETLK does not wait: a region held by another process fails at once. A length of 0 reaches
    // to the end of the file, however far it grows.
    return ::fcntl(fd_, F_SETLK, &region) == 0 ? S_OK : STG_E_LOCKVIOLATION;
  }

  int fd_ = -1;
  std::string path_;
  DWORD mode_ = 0;
  bool deleteOnRelease_ = false;
};

}  // namespace

// Several system errors share one result, and an unlisted one becomes E_FAIL. EEXIST is what
// OpenNew meets when the name is taken.
HRESULT FileErrorToHresult(int error) {
  switch (error) {
    case EINVAL:
    case ENOSYS: return STG_E_INVALIDFUNCTION;
    case ENOENT:
    case ENOTDIR: return STG_E_FILENOTFOUND;
    case EMFILE:
    case ENFILE: return STG_E_TOOMANYOPENFILES;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return STG_E_ACCESSDENIED;
    case ENOMEM:
    case EFAULT: return STG_E_INSUFFICIENTMEMORY;
    case EEXIST: return STG_E_FILEALREADYEXISTS;
    default: return E_FAIL;
  }
}

HRESULT CreateFileHelper(BSTR path, DWORD mode, bool create, IStream** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  auto* helper = new (std::nothrow) FileHelper();
  if (helper == nullptr) return E_OUTOFMEMORY;
  if (path == nullptr) {
    helper->Release();
    return STG_E_INVALIDPARAMETER;
  }
  // The converted text is a malloc block; it is copied into a string and freed before Open runs,
  // so no return path has to free it.
  char* ansi = platform::com::BstrToAnsiCp(path, platform::text::CP_ACP);
  const std::string text = ansi != nullptr ? ansi : "";
  std::free(ansi);
  const HRESULT hr = helper->Open(text, mode, create);
  if (FAILED(hr)) {
    helper->Release();
    return hr;
  }
  *out = helper;
  return S_OK;
}

HRESULT CreateNewFileHelper(const std::string& path, IStream** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  auto* helper = new (std::nothrow) FileHelper();
  if (helper == nullptr) return E_OUTOFMEMORY;
  // After a failure Release runs the destructor, which finds no descriptor and only gives back the
  // module lock.
  const HRESULT hr = helper->OpenNew(path);
  if (FAILED(hr)) {
    helper->Release();
    return hr;
  }
  *out = helper;
  return S_OK;
}

}  // namespace browser
