#include "datatree/name_compare.h"

#include <atomic>
#include <cstring>

#include "platform/text/code_page.h"

namespace datatree {

namespace {
std::atomic<std::uint64_t> g_nameEpoch{0};
}

int CompareNoCase(const char* a, const char* b) {
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  return platform::text::CompareAnsi(a, b, false);
}

bool EqualsNoCase(const char* a, const char* b) {
  if (!a || !b) return a == b;
  // ASCII fast path; any other byte goes through the code page's mapping.
  for (const char *p = a, *q = b;; ++p, ++q) {
    unsigned char x = static_cast<unsigned char>(*p), y = static_cast<unsigned char>(*q);
    if (x >= 0x80 || y >= 0x80) return FoldName(a) == FoldName(b);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return false;
    if (!x) return true;
  }
}

std::string FoldName(const char* name) {
  std::string key;
  FoldNameInto(name, &key);
  return key;
}

void FoldNameInto(const char* name, std::string* key) {
  key->assign(name ? name : "");
  for (char& c : *key) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x80) {
      key->assign(name);
      platform::text::UpperInPlace(key->data(), key->size());
      return;
    }
    if (u >= 'a' && u <= 'z') c = static_cast<char>(u - 'a' + 'A');
  }
}

std::uint64_t NameEpoch() { return g_nameEpoch.load(std::memory_order_relaxed); }
void BumpNameEpoch() { g_nameEpoch.fetch_add(1, std::memory_order_relaxed); }

}  // namespace datatree
