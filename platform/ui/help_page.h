#pragma once
// Help pages (local HTML files) and web addresses, opened with the desktop's handler for
// documents. The user always hears of one that cannot be shown.
#include <string>

#include "platform/ui/ui_types.h"

namespace platform::ui {

// Opens the page (an absolute path). A missing page, or no handler to open it (no xdg-open),
// is told in a message box owned by owner (may be null); false then.
bool ShowHelpPage(HWND owner, const std::string& path);

// Opens an http(s) address; without a handler to open it, a message box owned by owner says so
// and false is returned.
bool ShowWebAddress(HWND owner, const std::string& address);

}  // namespace platform::ui
