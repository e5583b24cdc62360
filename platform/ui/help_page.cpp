#include "platform/ui/help_page.h"

#include <sys/stat.h>

#include "platform/shell/open_document.h"
#include "platform/text/code_page.h"
#include "platform/ui/message_box.h"

namespace platform::ui {

bool ShowHelpPage(HWND owner, const std::string& path) {
  struct stat info {};
  std::u16string text;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    text = u"The help page " + platform::text::ToWide(path, 65001) + u" is missing.";
  } else if (!platform::shell::OpenDocument(path)) {
    text = u"Cannot open the help page " + platform::text::ToWide(path, 65001) +
           u": no program to open documents was found. Install xdg-open (package xdg-utils) "
           u"or open the page in a web browser.";
  } else {
    return true;
  }
  MessageBoxW(owner, text.c_str(), u"Help", MB_OK | MB_ICONWARNING);
  return false;
}

bool ShowWebAddress(HWND owner, const std::string& address) {
  if (platform::shell::OpenDocument(address)) return true;
  const std::u16string text =
      u"Cannot open " + platform::text::ToWide(address, 65001) +
      u": no program to open addresses was found. Install xdg-open (package xdg-utils) or open "
      u"the address in a web browser.";
  MessageBoxW(owner, text.c_str(), u"Help", MB_OK | MB_ICONWARNING);
  return false;
}

}  // namespace platform::ui
