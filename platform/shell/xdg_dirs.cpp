#include "platform/shell/xdg_dirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace platform::shell {

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  if (value && value[0] == '/') return value;
  return fallback;
}

}  // namespace

std::string HomeDirectory() {
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  struct passwd entry, *found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
  return {};
}

std::string HomeDirectoryOf(const std::string& user) {
  std::vector<char> buffer(16384);
  struct passwd entry, *found = nullptr;
  if (getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir)
    return found->pw_dir;
  return {};
}

std::string DataHome() { return EnvOr("XDG_DATA_HOME", HomeDirectory() + "/.local/share"); }

std::string ConfigHome() { return EnvOr("XDG_CONFIG_HOME", HomeDirectory() + "/.config"); }

std::string UserDirectory(const std::string& name, const std::string& home,
                          const std::string& configHome) {
  std::string fallback;
  if (name == "DESKTOP") fallback = "Desktop";
  else if (name == "DOCUMENTS") fallback = "Documents";
  else if (name == "TEMPLATES") fallback = "Templates";
  else if (name == "DOWNLOAD") fallback = "Downloads";
  else if (name == "MUSIC") fallback = "Music";
  else if (name == "PICTURES") fallback = "Pictures";
  else if (name == "VIDEOS") fallback = "Videos";
  else if (name == "PUBLICSHARE") fallback = "Public";
  if (home.empty()) return {};
  std::string result = fallback.empty() ? std::string() : home + "/" + fallback;

  std::ifstream file((configHome.empty() ? home + "/.config" : configHome) + "/user-dirs.dirs");
  std::string key = "XDG_" + name + "_DIR=";
  std::string line;
  while (std::getline(file, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    if (!value.empty() && value[0] == '/') result = value;
  }
  return result;
}

}  // namespace platform::shell
