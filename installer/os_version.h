#pragma once
// OsVersion: the operating-system version record. The family is always NT; major, minor and
// build are the kernel's; the service-pack text is empty.
#include <cstdint>
#include <string>

namespace installer {

class OsVersion {
 public:
  static constexpr std::uint32_t kPlatformWin9x = 1;
  static constexpr std::uint32_t kPlatformNt = 2;

  OsVersion();
  // A record from given figures (tests, and the requirement checks of a configuration).
  OsVersion(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
            std::uint32_t platformId, std::string servicePack);

  // False when the query failed; every figure then reads 0 and neither family matches.
  bool IsValid() const { return size_ != 0; }
  bool IsNT() const { return IsValid() && platformId_ == kPlatformNt; }
  bool IsWin9x() const { return IsValid() && platformId_ == kPlatformWin9x; }
  std::uint32_t MajorVersion() const { return IsValid() ? major_ : 0; }
  std::uint32_t MinorVersion() const { return IsValid() ? minor_ : 0; }
  std::uint32_t Build() const;
  // The number after the leading words of the service-pack text; 0 for an empty text or one
  // that begins with a digit.
  int ServicePack() const;
  const std::string& ServicePackText() const { return servicePack_; }

 private:
  std::uint32_t size_ = 0;
  std::uint32_t major_ = 0, minor_ = 0, build_ = 0, platformId_ = 0;
  std::string servicePack_;
};

}  // namespace installer
