#include "installer/text_file_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/shell/module_path.h"

namespace installer {

bool TextFileBuffer::ReadFile(const char* name) {
  Consume(GetSize());
  if (!name || !name[0]) return false;
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info;
  bool ok = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
            static_cast<unsigned long long>(info.st_size) + 2 <= GetLimit();
  const UINT size = ok ? static_cast<UINT>(info.st_size) : 0;
  BYTE* target = ok ? GetWritePointer(size + 2) : nullptr;
  UINT done = 0;
  while (target && done < size) {
    ssize_t n = read(fd, target + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<UINT>(n);
  }
  close(fd);
  if (!target || done != size) return false;
  target[size] = 0;
  Commit(size + 1);
  return true;
}

bool TextFileBuffer::ReadFileBesideModule(const char* name, const void* address) {
  if (!name || !name[0] || name[0] == '/') return false;
  std::string module = platform::shell::ModuleFilePath(address);
  std::size_t slash = module.find_last_of('/');
  if (slash == std::string::npos) return false;
  return ReadFile((module.substr(0, slash + 1) + name).c_str());
}

}  // namespace installer
