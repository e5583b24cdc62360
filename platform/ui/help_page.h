#pragma once
// Help pages: local HTML files opened with the desktop's handler for documents. The user always
// hears of a page that cannot be shown.
#include <string>

#include "platform/ui/ui_types.h"

namespace platform::ui {

// Opens the page (an absolute path). A missing page, or no handler to open it (no xdg-open),
// is told in a message box owned by owner (may be null); false then.
bool ShowHelpPage(HWND owner, const std::string& path);

}  // namespace platform::ui
