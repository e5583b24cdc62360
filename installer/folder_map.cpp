#include "installer/folder_map.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>

#include "platform/shell/xdg_dirs.h"

namespace installer {

namespace {

std::string InstallRoot() {
  const char* root = std::getenv("TESSARY_INSTALL_ROOT");
  if (!root || root[0] != '/') return {};
  std::string text = root;
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

struct Homes {
  std::string home;        // the user's home
  std::string dataHome;    // XDG data
  std::string configHome;  // XDG config
};

Homes UserHomes(const std::string& root) {
  if (!root.empty()) {
    std::string home = root + "/home";
    return {home, home + "/.local/share", home + "/.config"};
  }
  return {platform::shell::HomeDirectory(), platform::shell::DataHome(),
          platform::shell::ConfigHome()};
}

// The home of the user who invoked a root installer (sudo), else root's own.
std::string InvokingUserHome(const std::string& root) {
  if (!root.empty()) return root + "/home";
  if (const char* user = std::getenv("SUDO_USER"); user && user[0]) {
    std::string home = platform::shell::HomeDirectoryOf(user);
    if (!home.empty()) return home;
  }
  return platform::shell::HomeDirectory();
}

std::string TempDirectory() {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = tmp && tmp[0] == '/' ? tmp : "/tmp";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

std::string Upper(std::string_view text) {
  std::string out;
  for (char c : text) out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

bool InstallsForAllUsers() { return geteuid() == 0; }

std::string FolderPath(Folder folder, bool allUsers) {
  const std::string root = InstallRoot();
  if (folder == Folder::kTemp) return TempDirectory();
  if (folder == Folder::kSendTo || folder == Folder::kFavorites) return {};
  if (allUsers) {
    auto machine = [&root](const char* path) { return root + path; };
    switch (folder) {
      case Folder::kProgramFiles: return machine("/opt");
      case Folder::kCommonFiles: return machine("/opt/common");
      case Folder::kSystem: return machine("/usr/local/lib");
      case Folder::kWindows: return machine("/var/lib/tessary/system");
      case Folder::kPrograms:
      case Folder::kStartMenu: return machine("/usr/share/applications");
      case Folder::kStartup: return machine("/etc/xdg/autostart");
      case Folder::kFonts: return machine("/usr/local/share/fonts");
      case Folder::kDesktop:
      case Folder::kDocuments:
      case Folder::kTemplates: {
        std::string home = InvokingUserHome(root);
        if (home.empty()) return {};
        const char* name = folder == Folder::kDesktop     ? "DESKTOP"
                           : folder == Folder::kDocuments ? "DOCUMENTS"
                                                          : "TEMPLATES";
        return platform::shell::UserDirectory(name, home);
      }
      default: return {};
    }
  }
  Homes homes = UserHomes(root);
  if (homes.home.empty()) return {};
  switch (folder) {
    case Folder::kProgramFiles: return homes.home + "/.local/opt";
    case Folder::kCommonFiles: return homes.home + "/.local/opt/common";
    case Folder::kSystem: return homes.home + "/.local/lib";
    case Folder::kWindows: return homes.dataHome + "/tessary/system";
    case Folder::kPrograms:
    case Folder::kStartMenu: return homes.dataHome + "/applications";
    case Folder::kStartup: return homes.configHome + "/autostart";
    case Folder::kFonts: return homes.dataHome + "/fonts";
    case Folder::kDesktop:
      return platform::shell::UserDirectory("DESKTOP", homes.home, homes.configHome);
    case Folder::kDocuments:
      return platform::shell::UserDirectory("DOCUMENTS", homes.home, homes.configHome);
    case Folder::kTemplates:
      return platform::shell::UserDirectory("TEMPLATES", homes.home, homes.configHome);
    default: return {};
  }
}

std::string FolderPath(Folder folder) { return FolderPath(folder, InstallsForAllUsers()); }

bool FolderForMacro(std::string_view macro, Folder* folder) {
  if (macro.size() >= 2 && macro.front() == '%' && macro.back() == '%')
    macro = macro.substr(1, macro.size() - 2);
  else if (macro.size() >= 3 && macro.substr(0, 2) == "$(" && macro.back() == ')')
    macro = macro.substr(2, macro.size() - 3);
  std::string name = Upper(macro);
  Folder found;
  if (name == "PROGRAMFILES") found = Folder::kProgramFiles;
  else if (name == "COMMONFILES") found = Folder::kCommonFiles;
  else if (name == "SYSDIR") found = Folder::kSystem;
  else if (name == "WINDIR") found = Folder::kWindows;
  else if (name == "TEMPDIR") found = Folder::kTemp;
  else return false;
  if (folder) *folder = found;
  return true;
}

std::string GetSpecialFolderPath(int csidl) {
  bool allUsers = InstallsForAllUsers();
  switch (csidl) {
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: return FolderPath(Folder::kDesktop, allUsers);
    case CSIDL_PROGRAMS: return FolderPath(Folder::kPrograms, allUsers);
    case CSIDL_STARTMENU: return FolderPath(Folder::kStartMenu, allUsers);
    case CSIDL_STARTUP: return FolderPath(Folder::kStartup, allUsers);
    case CSIDL_PERSONAL: return FolderPath(Folder::kDocuments, allUsers);
    case CSIDL_TEMPLATES: return FolderPath(Folder::kTemplates, allUsers);
    case CSIDL_FONTS: return FolderPath(Folder::kFonts, allUsers);
    case CSIDL_WINDOWS: return FolderPath(Folder::kWindows, allUsers);
    case CSIDL_SYSTEM: return FolderPath(Folder::kSystem, allUsers);
    case CSIDL_PROGRAM_FILES: return FolderPath(Folder::kProgramFiles, allUsers);
    case CSIDL_PROGRAM_FILES_COMMON: return FolderPath(Folder::kCommonFiles, allUsers);
    case CSIDL_COMMON_STARTMENU: return FolderPath(Folder::kStartMenu, true);
    case CSIDL_COMMON_PROGRAMS: return FolderPath(Folder::kPrograms, true);
    case CSIDL_COMMON_STARTUP: return FolderPath(Folder::kStartup, true);
    case CSIDL_COMMON_DESKTOPDIRECTORY: return FolderPath(Folder::kDesktop, true);
    case CSIDL_COMMON_TEMPLATES: return FolderPath(Folder::kTemplates, true);
    case CSIDL_COMMON_DOCUMENTS: return FolderPath(Folder::kDocuments, true);
    default: return {};
  }
}

bool IsProtectedFolder(std::string_view path) {
  std::string text(path);
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  if (text.empty() || text == "/") return true;
  const std::string root = InstallRoot();
  if (!root.empty() && text == root) return true;
  if (text == UserHomes(root).home || text == InvokingUserHome(root)) return true;
  for (int f = static_cast<int>(Folder::kProgramFiles); f <= static_cast<int>(Folder::kFavorites);
       ++f) {
    for (bool allUsers : {false, true}) {
      std::string folder = FolderPath(static_cast<Folder>(f), allUsers);
      if (!folder.empty() && folder == text) return true;
    }
  }
  return false;
}

}  // namespace installer
