#pragma once
// XDG base and user directories.
#include <string>

namespace platform::shell {

// The home directory: $HOME, else the password database's; "" when unknown.
std::string HomeDirectory();
// The home directory of a named user from the password database; "" when unknown.
std::string HomeDirectoryOf(const std::string& user);

// $XDG_DATA_HOME or home/.local/share; $XDG_CONFIG_HOME or home/.config. With an explicit
// home the environment is not read.
std::string DataHome();
std::string ConfigHome();

// A user directory of home's user-dirs.dirs ("DESKTOP", "DOCUMENTS", "TEMPLATES", ...): the
// file's value with $HOME replaced, else home + the usual English name (Desktop, Documents,
// Templates). configHome: where user-dirs.dirs lives (empty: home/.config).
std::string UserDirectory(const std::string& name, const std::string& home,
                          const std::string& configHome = {});

}  // namespace platform::shell
