#include "installer/shell_link.h"

#include "platform/shell/desktop_entry.h"
#include "platform/ui/folder_dialog.h"

namespace installer {

HRESULT CreateShellLink(const char* target, const char* linkFile, const char* workingDirectory,
                        const char* arguments, const char* description, unsigned hotKey,
                        const char* iconFile, int iconIndex) {
  if (!target || target[0] != '/' || !linkFile || linkFile[0] != '/') return E_INVALIDARG;
  platform::shell::ApplicationLink link;
  link.target = target;
  if (arguments) link.arguments = platform::shell::SplitCommandLine(arguments);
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
