#pragma once
// The control's help: one local HTML page per topic in the "help" folder beside the control's
// module, opened with the desktop's handler.
#include <string>

#include "platform/com/types.h"

namespace label_control {

// The page of a topic ("/dlg-font.htm" or "dlg-font.htm"); the index page for an empty topic
// and for a topic that names no page of the folder's kind (anything but letters, digits, '-',
// '_' and one ".htm" or ".html" ending).
std::string HelpPagePath(const std::u16string& topic);
// Opens the topic's page; false, with the user told why, when it could not be opened.
bool ShowHelpTopic(const std::u16string& topic);

}  // namespace label_control
