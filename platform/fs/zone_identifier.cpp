#include "platform/fs/zone_identifier.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform::fs {

namespace {

constexpr char kAttribute[] = "user.Zone.Identifier";

bool Unsupported(int error) { return error == ENOTSUP || error == EOPNOTSUPP; }

}  // namespace

ZoneResult WriteZoneIdentifier(const std::string& path, int zone) {
  std::string text = "[ZoneTransfer]\nZoneId=" + std::to_string(zone) + "\n";
  if (lsetxattr(path.c_str(), kAttribute, text.data(), text.size(), 0) == 0) return ZoneResult::kDone;
  return Unsupported(errno) ? ZoneResult::kUnsupported : ZoneResult::kFailed;
}

ZoneResult RemoveZoneIdentifier(const std::string& path) {
  if (lremovexattr(path.c_str(), kAttribute) == 0) return ZoneResult::kDone;
  return Unsupported(errno) ? ZoneResult::kUnsupported : ZoneResult::kFailed;
}

int ReadZoneIdentifier(const std::string& path) {
  char buffer[256];
  ssize_t n = lgetxattr(path.c_str(), kAttribute, buffer, sizeof buffer - 1);
  if (n < 0) return -1;
  buffer[n] = '\0';
  const char* key = std::strstr(buffer, "ZoneId=");
  if (!key) return -1;
  char* end = nullptr;
  long zone = std::strtol(key + 7, &end, 10);
  if (end == key + 7 || zone < 0 || zone > 0x7fffffff) return -1;
  return static_cast<int>(zone);
}

}  // namespace platform::fs
