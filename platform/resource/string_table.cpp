#include "platform/resource/string_table.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <shared_mutex>

#include "platform/text/code_page.h"

namespace platform::resource {
namespace {

struct Registry {
  std::shared_mutex mutex;
  std::map<HMODULE, std::map<unsigned, std::u16string>> tables;
};

Registry& GetRegistry() {
  static Registry registry;
  return registry;
}

// Bytes of one character (a surrogate pair counts as one) in the code page.
int CharBytes(const char16_t* unit, int units, unsigned codePage) {
  return text::WideCharToMultiByte(codePage, 0, unit, units, nullptr, 0, nullptr, nullptr);
}

}  // namespace

void RegisterStringTable(HMODULE module, std::map<unsigned, std::u16string> table) {
  Registry& r = GetRegistry();
  std::unique_lock lock(r.mutex);
  r.tables[module] = std::move(table);
}

void UnregisterStringTable(HMODULE module) {
  Registry& r = GetRegistry();
  std::unique_lock lock(r.mutex);
  r.tables.erase(module);
}

bool FindString(HMODULE module, unsigned id, std::u16string* text) {
  Registry& r = GetRegistry();
  std::shared_lock lock(r.mutex);
  auto table = r.tables.find(module);
  if (table == r.tables.end()) return false;
  auto entry = table->second.find(id);
  if (entry == table->second.end()) return false;
  if (text != nullptr) *text = entry->second;
  return true;
}

bool LoadStringW(HMODULE module, unsigned id, char16_t* buffer, int bufLen, int* copied) {
  if (copied != nullptr) *copied = 0;
  if (buffer == nullptr || bufLen < 1) return false;
  buffer[0] = u'\0';
  std::u16string text;
  if (!FindString(module, id, &text)) return false;
  std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(bufLen) - 1);
  std::memcpy(buffer, text.data(), n * sizeof(char16_t));
  buffer[n] = u'\0';
  if (copied != nullptr) *copied = static_cast<int>(n);
  return true;
}

bool LoadStringA(HMODULE module, unsigned id, char* buffer, int bufLen, int* copied,
                 unsigned codePage) {
  if (copied != nullptr) *copied = 0;
  if (buffer == nullptr || bufLen < 1) return false;
  buffer[0] = '\0';
  std::u16string text;
  if (!FindString(module, id, &text)) return false;
  std::string bytes = text::FromWide(text, codePage);
  std::size_t limit = static_cast<std::size_t>(bufLen) - 1;
  if (bytes.size() > limit) {
    // Cut at a character boundary: count whole characters until the limit is reached.
    std::size_t used = 0;
    for (std::size_t i = 0; i < text.size();) {
      int units = (text[i] >= 0xD800 && text[i] < 0xDC00 && i + 1 < text.size() &&
                   text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
                      ? 2
                      : 1;
      int len = CharBytes(text.data() + i, units, codePage);
      if (len <= 0 || used + static_cast<std::size_t>(len) > limit) break;
      used += static_cast<std::size_t>(len);
      i += static_cast<std::size_t>(units);
    }
    bytes.resize(used);
  }
  std::memcpy(buffer, bytes.data(), bytes.size());
  buffer[bytes.size()] = '\0';
  if (copied != nullptr) *copied = static_cast<int>(bytes.size());
  return true;
}

}  // namespace platform::resource
