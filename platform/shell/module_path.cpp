#include "platform/shell/module_path.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

namespace platform::shell {
namespace {

const char kLibraryAnchor = 0;

}  // namespace

std::string ModuleFilePath(const void* address) {
  if (address) {
    Dl_info info{};
    if (dladdr(address, &info) != 0 && info.dli_fname && info.dli_fname[0]) {
      char resolved[PATH_MAX];
      if (realpath(info.dli_fname, resolved)) return resolved;
      return info.dli_fname;
    }
    return {};
  }
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  return std::string(path, static_cast<std::size_t>(n));
}

std::string PlatformLibraryPath() { return ModuleFilePath(&kLibraryAnchor); }

}  // namespace platform::shell
