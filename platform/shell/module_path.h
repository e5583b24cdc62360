#pragma once
// The path of a loaded module: the running program or the shared library holding an address.
#include <string>

namespace platform::shell {

// address null: the running program (/proc/self/exe); otherwise the file of the module that
// holds the address (dladdr). "" when unknown.
std::string ModuleFilePath(const void* address = nullptr);

// The file of the shared platform library this process runs with. "" when unknown.
std::string PlatformLibraryPath();

}  // namespace platform::shell
