#include "platform/fs/file_copy.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <vector>

namespace platform::fs {

namespace {

std::string DirectoryOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool SameFile(const struct stat& a, const std::string& other) {
  struct stat b;
  return stat(other.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

bool IsFileLocked(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  bool locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (!locked) flock(fd, LOCK_UN);
  close(fd);
  return locked;
}

CopyResult CopyFileReplacing(const std::string& source, const std::string& target,
                             bool failIfExists) {
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return CopyResult::kFailed;
  struct stat info;
  if (fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(in);
    return CopyResult::kFailed;
  }
  struct stat existing;
  if (lstat(target.c_str(), &existing) == 0) {
    if (SameFile(info, target)) {
      close(in);
      return CopyResult::kSame;
    }
    if (failIfExists) {
      close(in);
      return CopyResult::kExists;
    }
    if (IsFileLocked(target)) {
      close(in);
      return CopyResult::kLocked;
    }
  }
  static std::atomic<unsigned> counter{0};
  std::string temp = DirectoryOf(target) + "/." +
                     target.substr(target.find_last_of('/') + 1) + ".tmp" +
                     std::to_string(getpid()) + "_" + std::to_string(counter++);
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (out < 0) {
    close(in);
    return CopyResult::kFailed;
  }
  bool ok = true;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t n = read(in, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  close(in);
  if (ok && fchmod(out, info.st_mode & 07777) != 0) ok = false;
  struct timespec times[2] = {info.st_atim, info.st_mtim};
  if (ok && futimens(out, times) != 0) ok = false;
  if (ok && fsync(out) != 0) ok = false;
  if (close(out) != 0) ok = false;
  if (!ok) {
    unlink(temp.c_str());
    return CopyResult::kFailed;
  }
  if (failIfExists) {
    // No replacing: link() refuses an existing target.
    if (link(temp.c_str(), target.c_str()) != 0) {
      int error = errno;
      unlink(temp.c_str());
      return error == EEXIST ? CopyResult::kExists : CopyResult::kFailed;
    }
    unlink(temp.c_str());
    return CopyResult::kDone;
  }
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    int error = errno;
    unlink(temp.c_str());
    return error == EBUSY || error == ETXTBSY ? CopyResult::kLocked : CopyResult::kFailed;
  }
  return CopyResult::kDone;
}

CopyResult MoveFileReplacing(const std::string& source, const std::string& target,
                             bool failIfExists) {
  struct stat info;
  if (lstat(source.c_str(), &info) != 0) return CopyResult::kFailed;
  struct stat existing;
  if (lstat(target.c_str(), &existing) == 0) {
    if (existing.st_dev == info.st_dev && existing.st_ino == info.st_ino) return CopyResult::kSame;
    if (failIfExists) return CopyResult::kExists;
    if (IsFileLocked(target)) return CopyResult::kLocked;
  }
  if (std::rename(source.c_str(), target.c_str()) == 0) return CopyResult::kDone;
  if (errno == EBUSY || errno == ETXTBSY) return CopyResult::kLocked;
  if (errno != EXDEV || !S_ISREG(info.st_mode)) return CopyResult::kFailed;
  CopyResult copied = CopyFileReplacing(source, target, failIfExists);
  if (copied != CopyResult::kDone) return copied;
  return unlink(source.c_str()) == 0 ? CopyResult::kDone : CopyResult::kFailed;
}

}  // namespace platform::fs
