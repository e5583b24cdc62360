#include "installer/shell_link.h"

#include <sys/stat.h>

#include "platform/shell/desktop_entry.h"
#include "platform/ui/folder_dialog.h"

namespace installer {

HRESULT CreateShellLink(const char* target, const char* linkFile, const char* workingDirectory,
                        const char* arguments, const char* description, unsigned hotKey,
                        const char* iconFile, int iconIndex, const char* name) {
  if (!target || target[0] != '/' || !linkFile || linkFile[0] != '/') return E_INVALIDARG;
  platform::shell::ApplicationLink link;
  link.target = target;
  struct stat info;
  if (::stat(target, &info) == 0 && (!S_ISREG(info.st_mode) || (info.st_mode & 0111) == 0)) {
    // A document opens in the program the desktop chose for it.
    link.target = "xdg-open";
    link.arguments.push_back(target);
  }
  if (name) link.name = name;
  if (arguments) {
    for (std::string& argument : platform::shell::SplitCommandLine(arguments))
      link.arguments.push_back(std::move(argument));
  }
  if (workingDirectory) link.workingDirectory = workingDirectory;
  if (description) link.description = description;
  if (iconFile) link.iconFile = iconFile;
  link.iconIndex = iconIndex;
  link.hotKey = hotKey;
  link.showCommand = 5;
  return platform::shell::WriteDesktopEntry(linkFile,
                                            platform::shell::ApplicationLinkText(link, linkFile))
             ? S_OK
             : E_FAIL;
}

bool BrowseForFolder(HWND owner, const char* title, std::string* folder) {
  return platform::ui::BrowseForFolder(owner, title, folder);
}

}  // namespace installer
