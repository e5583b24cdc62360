#include "platform/fs/full_path.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace platform::fs {
namespace {

std::string CurrentDirectory() {
  std::vector<char> buf(256);
  for (;;) {
    if (getcwd(buf.data(), buf.size()) != nullptr) return std::string(buf.data());
    if (errno != ERANGE || buf.size() > (1u << 20)) return {};
    buf.resize(buf.size() * 2);
  }
}

}  // namespace

std::string FullPathName(std::string_view path) {
  if (path.empty()) return {};
  std::string joined;
  if (path.front() != '/') {
    joined = CurrentDirectory();
    if (joined.empty()) return {};
    joined += '/';
  }
  joined.append(path.data(), path.size());

  std::vector<std::string_view> parts;
  std::string_view rest(joined);
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  const bool trailingSlash = joined.back() == '/';
  std::string result;
  for (std::string_view part : parts) {
    result += '/';
    result.append(part.data(), part.size());
  }
  if (result.empty() || trailingSlash) result += '/';
  return result;
}

std::uint32_t GetFullPathNameA(const char* name, std::uint32_t bufLen, char* buf,
                               char** filePart) {
  if (filePart != nullptr) *filePart = nullptr;
  if (name == nullptr || *name == '\0') return 0;
  std::string full = FullPathName(name);
  if (full.empty()) return 0;
  if (buf == nullptr || full.size() + 1 > bufLen) {
    return static_cast<std::uint32_t>(full.size() + 1);
  }
  std::memcpy(buf, full.c_str(), full.size() + 1);
  if (filePart != nullptr && full.back() != '/') {
    *filePart = buf + full.rfind('/') + 1;
  }
  return static_cast<std::uint32_t>(full.size());
}

}  // namespace platform::fs
