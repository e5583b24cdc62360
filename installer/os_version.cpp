/*
 * Fills the version record from the kernel release that uname reports, or from given figures, and
 * reads numbers out of it. A failed uname leaves size_ at 0, so the figures read 0.
 */
#include "installer/os_version.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstdlib>

namespace installer {

namespace {

// "6.1.12-amd64" -> 6, 1, 12: the leading numbers of the kernel release.
void ParseRelease(const char* text, std::uint32_t* parts, int count) {
  const char* p = text;
  for (int i = 0; i < count; ++i) {
    char* end = nullptr;
    unsigned long value = std::strtoul(p, &end, 10);
    // Parts not reached keep the caller's zeros: "6.1-rc2" gives 6, 1 and 0.
    if (end == p) return;
    parts[i] = static_cast<std::uint32_t>(value);
    if (*end != '.') return;
    p = end + 1;
  }
}

}  // namespace

OsVersion::OsVersion() {
  struct utsname info;
  if (uname(&info) != 0) return;
  std::uint32_t parts[3] = {0, 0, 0};
  ParseRelease(info.release, parts, 3);
  major_ = parts[0];
  minor_ = parts[1];
  build_ = parts[2];
  platformId_ = kPlatformNt;
  // Marks the record valid, so it is set only after uname succeeded.
  size_ = sizeof(*this);
}

OsVersion::OsVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                     std::uint32_t platformId, std::string servicePack)
    : size_(sizeof(*this)),
      major_(major),
      minor_(minor),
      build_(build),
      platformId_(platformId),
      servicePack_(std::move(servicePack)) {}

std::uint32_t OsVersion::Build() const {
  if (!IsValid()) return 0;
  return IsNT() ? build_ : (build_ & 0xFFFFu);
}

int OsVersion::ServicePack() const {
  if (!IsValid()) return 0;
  char words[129];
  int number = 0;
  // "Service Pack 3" gives 3; 128 characters and the terminator fill words.
  if (std::sscanf(servicePack_.c_str(), "%128[^0123456789]%i", words, &number) != 2) return 0;
  return number;
}

}  // namespace installer
