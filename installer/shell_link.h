#pragma once
// The installer's shell operations: shell links as .desktop files and the folder chooser.
// (Special folders: folder_map.h; Internet shortcuts: setup_helpers.h.)
#include <string>

#include "platform/com/hresult.h"
#include "platform/ui/ui_types.h"

namespace installer {

// Writes an application link at exactly linkFile (a .desktop file, Type=Application): Exec is
// the quoted target and the arguments (split by the Windows command-line rules), Path the
// working directory, Comment the description, Icon the icon file when it is not empty; the hot
// key, the show command (5) and the icon index are kept as comments. A target that exists and
// is no program (not an executable file) is a document: Exec opens it with xdg-open. name (may
// be null or empty) is the entry's Name, else the link file's name. E_INVALIDARG for a target
// or link file that is not absolute.
HRESULT CreateShellLink(const char* target, const char* linkFile, const char* workingDirectory,
                        const char* arguments, const char* description, unsigned hotKey,
                        const char* iconFile, int iconIndex, const char* name = nullptr);

// Lets the user choose a directory (title null: "Browse ..."); false when cancelled.
bool BrowseForFolder(HWND owner, const char* title, std::string* folder);

}  // namespace installer
