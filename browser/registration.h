#pragma once
// The browser's registration: its two classes and the label file types in the classes root,
// and the desktop's file association (a .desktop entry with the label MIME type and a
// shared-mime-info package) under the user's XDG data directory.
#include <string>

#include "platform/com/types.h"

namespace browser {

HRESULT RegisterBrowser(const std::string& modulePath);
// Removes what registration added; the control's own ProgID keys stay.
HRESULT UnregisterBrowser(const std::string& modulePath);

// $XDG_DATA_HOME, else $HOME/.local/share.
std::string UserDataDir();
// The files the association writes.
std::string DesktopFilePath();
std::string MimePackagePath();

// The Exec= value of the desktop entry: the program path quoted by the entry's rules, then %u
// (a file or an address).
std::string DesktopExecLine(const std::string& modulePath);
// The program's icon, shipped beside the program.
std::string ProgramIconPath(const std::string& modulePath);

}  // namespace browser
