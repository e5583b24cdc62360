#include "browser/event_log.h"

#include <cstring>

namespace browser {

void EventLog::Append(const char* text) {
  if (text == nullptr) return;
  const std::size_t length = std::strlen(text);
  if (length == 0 || length >= kCapacity - 2) return;
  if (text_.size() + length + 2 >= kCapacity) text_.clear();
  text_.append(text, length);
  text_ += "\r\n";
}

}  // namespace browser
