#pragma once
// The folder map: where each folder macro and special folder of a configuration lives, per user
// or for all users (running as root). With TESSARY_INSTALL_ROOT=DIR every folder lives under
// DIR: the all-users folders at DIR + their path, the per-user ones under DIR/home as the home
// directory (the environment's XDG settings are then not read). TEMPDIR stays $TMPDIR or /tmp.
#include <string>
#include <string_view>

namespace installer {

enum class Folder {
  kProgramFiles,  // PROGRAMFILES
  kCommonFiles,   // COMMONFILES
  kSystem,        // SYSDIR: shared libraries
  kWindows,       // WINDIR: system data
  kTemp,          // TEMPDIR
  kDesktop,
  kPrograms,      // also the start menu
  kStartMenu,
  kStartup,
  kDocuments,
  kTemplates,
  kFonts,
  kSendTo,        // never resolves
  kFavorites,     // never resolves
};

// Special-folder numbers the configurations use (the Windows CSIDL values).
constexpr int CSIDL_DESKTOP = 0x0000;
constexpr int CSIDL_PROGRAMS = 0x0002;
constexpr int CSIDL_PERSONAL = 0x0005;
constexpr int CSIDL_FAVORITES = 0x0006;
constexpr int CSIDL_STARTUP = 0x0007;
constexpr int CSIDL_SENDTO = 0x0009;
constexpr int CSIDL_STARTMENU = 0x000b;
constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
constexpr int CSIDL_FONTS = 0x0014;
constexpr int CSIDL_TEMPLATES = 0x0015;
constexpr int CSIDL_COMMON_STARTMENU = 0x0016;
constexpr int CSIDL_COMMON_PROGRAMS = 0x0017;
constexpr int CSIDL_COMMON_STARTUP = 0x0018;
constexpr int CSIDL_COMMON_DESKTOPDIRECTORY = 0x0019;
constexpr int CSIDL_WINDOWS = 0x0024;
constexpr int CSIDL_SYSTEM = 0x0025;
constexpr int CSIDL_PROGRAM_FILES = 0x0026;
constexpr int CSIDL_PROGRAM_FILES_COMMON = 0x002b;
constexpr int CSIDL_COMMON_TEMPLATES = 0x002d;
constexpr int CSIDL_COMMON_DOCUMENTS = 0x002e;

// True when the installer works for all users (the effective user is root).
bool InstallsForAllUsers();

// The folder's absolute path without a trailing '/'; "" when it cannot be resolved.
std::string FolderPath(Folder folder, bool allUsers);
std::string FolderPath(Folder folder);

// The folder of a macro name (PROGRAMFILES, COMMONFILES, SYSDIR, WINDIR, TEMPDIR; any case,
// with or without the surrounding '%' or '$(' ')'); false for any other name.
bool FolderForMacro(std::string_view macro, Folder* folder);

// A special folder by number: "" when the map has none (send-to, favorites, unknown numbers).
// The COMMON_ numbers give the all-users column.
std::string GetSpecialFolderPath(int csidl);

// True for "/", the install root, the home directory and every folder of the map (both
// columns): none of them is ever deleted.
bool IsProtectedFolder(std::string_view path);

}  // namespace installer
