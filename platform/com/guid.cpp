#include "platform/com/guid.h"

#include <array>
#include <cstring>
#include <mutex>
#include <random>

namespace platform::com {
namespace {

int HexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Braced form: {8-4-4-4-12}; positions of the dashes in the 38-character text.
template <class Char>
std::optional<GUID> ParseBraced(std::basic_string_view<Char> text) {
  if (text.size() != 38 || text[0] != Char('{') || text[37] != Char('}')) return std::nullopt;
  for (std::size_t dash : {9u, 14u, 19u, 24u})
    if (text[dash] != Char('-')) return std::nullopt;
  // The 32 hex digits in order.
  std::array<std::uint8_t, 32> digits{};
  std::size_t n = 0;
  for (std::size_t i = 1; i < 37; ++i) {
    if (i == 9 || i == 14 || i == 19 || i == 24) continue;
    int v = HexValue(static_cast<char32_t>(static_cast<std::make_unsigned_t<Char>>(text[i])));
    if (v < 0) return std::nullopt;
    digits[n++] = static_cast<std::uint8_t>(v);
  }
  auto take = [&](std::size_t from, std::size_t count) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < count; ++i) v = (v << 4) | digits[from + i];
    return v;
  };
  GUID g{};
  g.Data1 = take(0, 8);
  g.Data2 = static_cast<std::uint16_t>(take(8, 4));
  g.Data3 = static_cast<std::uint16_t>(take(12, 4));
  for (std::size_t i = 0; i < 8; ++i) g.Data4[i] = static_cast<std::uint8_t>(take(16 + 2 * i, 2));
  return g;
}

std::array<char, 38> FormatBraced(const GUID& g) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::array<char, 38> out{};
  std::size_t n = 0;
  auto put = [&](std::uint32_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) out[n++] = kHex[(v >> (4 * i)) & 0xF];
  };
  out[n++] = '{';
  put(g.Data1, 8);
  out[n++] = '-';
  put(g.Data2, 4);
  out[n++] = '-';
  put(g.Data3, 4);
  out[n++] = '-';
  put(g.Data4[0], 2);
  put(g.Data4[1], 2);
  out[n++] = '-';
  for (int i = 2; i < 8; ++i) put(g.Data4[i], 2);
  out[n++] = '}';
  return out;
}

GUID RandomGuid() {
  static std::mutex mutex;
  static std::random_device device;  // backed by the kernel's random source
  std::array<std::uint32_t, 4> words{};
  {
    std::lock_guard lock(mutex);
    for (auto& w : words) w = device();
  }
  GUID g{};
  std::memcpy(&g, words.data(), sizeof g);
  g.Data3 = static_cast<std::uint16_t>((g.Data3 & 0x0FFF) | 0x4000);        // version 4
  g.Data4[0] = static_cast<std::uint8_t>((g.Data4[0] & 0x3F) | 0x80);      // RFC 4122 variant
  return g;
}

std::mutex& SourceMutex() {
  static std::mutex m;
  return m;
}
std::function<GUID()>& Source() {
  static std::function<GUID()> source;
  return source;
}

}  // namespace

std::optional<GUID> ParseGuid(std::u16string_view text) { return ParseBraced(text); }
std::optional<GUID> ParseGuid(std::string_view text) { return ParseBraced(text); }

std::u16string FormatGuid(const GUID& guid) {
  auto a = FormatBraced(guid);
  return std::u16string(a.begin(), a.end());
}
std::string FormatGuidA(const GUID& guid) {
  auto a = FormatBraced(guid);
  return std::string(a.begin(), a.end());
}

GUID NewGuid() {
  std::function<GUID()> source;
  {
    std::lock_guard lock(SourceMutex());
    source = Source();
  }
  return source ? source() : RandomGuid();
}

void SetGuidSourceForTesting(std::function<GUID()> source) {
  std::lock_guard lock(SourceMutex());
  Source() = std::move(source);
}

}  // namespace platform::com

namespace {
std::u16string_view TerminatedView(LPCOLESTR text) {
  std::size_t n = 0;
  // Never look further than one character past the longest valid form.
  while (n < 39 && text[n] != 0) ++n;
  return {text, n};
}
}  // namespace

HRESULT CLSIDFromString(LPCOLESTR text, CLSID* out) {
  if (out == nullptr) return E_INVALIDARG;
  if (text == nullptr) {
    *out = GUID_NULL;
    return S_OK;
  }
  auto g = platform::com::ParseGuid(TerminatedView(text));
  if (!g) {
    *out = GUID_NULL;
    return CO_E_CLASSSTRING;
  }
  *out = *g;
  return S_OK;
}

HRESULT IIDFromString(LPCOLESTR text, IID* out) {
  if (out == nullptr) return E_INVALIDARG;
  if (text == nullptr) {
    *out = GUID_NULL;
    return S_OK;
  }
  auto g = platform::com::ParseGuid(TerminatedView(text));
  if (!g) {
    *out = GUID_NULL;
    return E_INVALIDARG;
  }
  *out = *g;
  return S_OK;
}

int StringFromGUID2(const GUID& guid, LPOLESTR out, int max) {
  if (out == nullptr || max < 39) return 0;
  std::u16string text = platform::com::FormatGuid(guid);
  std::memcpy(out, text.data(), 38 * sizeof(OLECHAR));
  out[38] = 0;
  return 39;
}

HRESULT CoCreateGuid(GUID* out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = platform::com::NewGuid();
  return S_OK;
}
