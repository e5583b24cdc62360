#include "installer/install_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace installer {

namespace {

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& StoredPath() {
  static std::string path;
  return path;
}

}  // namespace

void SetLogPath(std::string path) {
  std::lock_guard<std::mutex> lock(LogMutex());
  StoredPath() = std::move(path);
}

std::string LogPath() {
  std::lock_guard<std::mutex> lock(LogMutex());
  return StoredPath();
}

void LogMessage(const char* format, ...) {
  if (!format) return;
  std::lock_guard<std::mutex> lock(LogMutex());
  const std::string& path = StoredPath();
  if (path.empty()) return;
  char line[1025];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n < 0) return;
  // A link in the log's place is never followed.
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) return;
  std::FILE* file = ::fdopen(fd, "a");
  if (!file) {
    ::close(fd);
    return;
  }
  std::fputs(line, file);
  std::fputc('\n', file);
  std::fclose(file);
}

}  // namespace installer
