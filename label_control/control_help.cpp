#include "label_control/control_help.h"

#include "label_control/control_module.h"
#include "platform/ui/help_page.h"
#include "platform/text/code_page.h"

namespace label_control {
namespace {

constexpr unsigned kUtf8 = 65001;

bool IsPageName(const std::u16string& name) {
  std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos || dot == 0) return false;
  const std::u16string ending = name.substr(dot);
  if (ending != u".htm" && ending != u".html") return false;
  for (std::size_t i = 0; i < dot; ++i) {
    const char16_t c = name[i];
    const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                    c == u'-' || c == u'_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string HelpPagePath(const std::u16string& topic) {
  std::u16string page = topic;
  if (!page.empty() && page[0] == u'/') page.erase(0, 1);
  if (!IsPageName(page)) page = u"index.htm";
  std::u16string folder = ControlModulePath();
  const std::size_t slash = folder.rfind(u'/');
  folder = slash == std::u16string::npos ? u"." : folder.substr(0, slash);
  return platform::text::FromWide(folder + u"/help/" + page, kUtf8);
}

bool ShowHelpTopic(const std::u16string& topic) {
  return platform::ui::ShowHelpPage(nullptr, HelpPagePath(topic));
}

}  // namespace label_control
