#include "platform/com/bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

// Block layout: 4 unused bytes, the 4-byte byte length, the text, then three zero bytes (the
// 2-byte terminator, plus the byte that completes the last character of an odd length). The text
// starts 8 bytes into a malloc block, so it is 8-byte aligned.
namespace {

constexpr std::size_t kHeader = 8;
constexpr std::size_t kTail = 3;
// The byte length must fit the 32-bit prefix; keep one bit spare as Windows does.
constexpr UINT kMaxBytes = std::numeric_limits<UINT>::max() / 2 - kHeader;

char* BlockOf(BSTR text) { return reinterpret_cast<char*>(text) - kHeader; }

BSTR Allocate(const void* bytes, UINT byteLen) {
  if (byteLen > kMaxBytes) return nullptr;
  auto* block = static_cast<char*>(std::malloc(kHeader + byteLen + kTail));
  if (block == nullptr) return nullptr;
  std::memset(block, 0, 4);
  std::uint32_t len = byteLen;
  std::memcpy(block + 4, &len, sizeof len);
  if (bytes != nullptr)
    std::memcpy(block + kHeader, bytes, byteLen);
  else
    std::memset(block + kHeader, 0, byteLen);
  std::memset(block + kHeader + byteLen, 0, kTail);
  return reinterpret_cast<BSTR>(block + kHeader);
}

}  // namespace

BSTR SysAllocString(const OLECHAR* text) {
  if (text == nullptr) return nullptr;
  std::size_t n = platform::com::WideLength(text);
  if (n > kMaxBytes / sizeof(OLECHAR)) return nullptr;
  return Allocate(text, static_cast<UINT>(n * sizeof(OLECHAR)));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT chars) {
  if (chars > kMaxBytes / sizeof(OLECHAR)) return nullptr;
  return Allocate(text, static_cast<UINT>(chars * sizeof(OLECHAR)));
}

BSTR SysAllocStringByteLen(const char* bytes, UINT bytesLen) { return Allocate(bytes, bytesLen); }

BOOL SysReAllocString(BSTR* slot, const OLECHAR* text) {
  if (slot == nullptr) return FALSE;
  // The new text may lie inside the old one: allocate before freeing.
  BSTR fresh = text ? SysAllocString(text) : SysAllocStringLen(nullptr, 0);
  if (fresh == nullptr) return FALSE;
  SysFreeString(*slot);
  *slot = fresh;
  return TRUE;
}

BOOL SysReAllocStringLen(BSTR* slot, const OLECHAR* text, UINT chars) {
  if (slot == nullptr) return FALSE;
  BSTR fresh = SysAllocStringLen(text, chars);
  if (fresh == nullptr) return FALSE;
  SysFreeString(*slot);
  *slot = fresh;
  return TRUE;
}

void SysFreeString(BSTR text) {
  if (text != nullptr) std::free(BlockOf(text));
}

UINT SysStringByteLen(BSTR text) {
  if (text == nullptr) return 0;
  std::uint32_t len;
  std::memcpy(&len, BlockOf(text) + 4, sizeof len);
  return len;
}

UINT SysStringLen(BSTR text) { return SysStringByteLen(text) / sizeof(OLECHAR); }

namespace platform::com {

std::size_t WideLength(const OLECHAR* text) {
  if (text == nullptr) return 0;
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

Bstr::Bstr(std::u16string_view text)
    : b_(text.size() > kMaxBytes / sizeof(OLECHAR)
             ? nullptr
             : SysAllocStringLen(text.data(), static_cast<UINT>(text.size()))) {}

Bstr::Bstr(const char* utf8) {
  if (utf8 == nullptr) return;
  std::u16string wide = Utf8ToUtf16(utf8);
  b_ = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

Bstr::Bstr(const Bstr& other)
    : b_(other.b_ ? SysAllocStringByteLen(reinterpret_cast<const char*>(other.b_),
                                          SysStringByteLen(other.b_))
                  : nullptr) {}

Bstr::Bstr(Bstr&& other) noexcept : b_(other.b_) { other.b_ = nullptr; }

Bstr& Bstr::operator=(Bstr other) noexcept {
  std::swap(b_, other.b_);
  return *this;
}

Bstr::~Bstr() { SysFreeString(b_); }

Bstr Bstr::Adopt(BSTR b) {
  Bstr r;
  r.b_ = b;
  return r;
}

BSTR Bstr::Detach() {
  BSTR b = b_;
  b_ = nullptr;
  return b;
}

BSTR* Bstr::Put() {
  SysFreeString(b_);
  b_ = nullptr;
  return &b_;
}

std::string Bstr::Utf8() const { return Utf16ToUtf8(View()); }

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  const std::size_t n = utf8.size();
  auto cont = [&](std::size_t at) {
    return at < n && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80;
  };
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = 0xFFFD;
    std::size_t len = 1;
    if (c < 0x80) {
      cp = c;
    } else if (c >= 0xC2 && c <= 0xDF && cont(i + 1)) {
      cp = ((c & 0x1Fu) << 6) | (utf8[i + 1] & 0x3Fu);
      len = 2;
    } else if (c >= 0xE0 && c <= 0xEF && cont(i + 1) && cont(i + 2)) {
      char32_t v = ((c & 0x0Fu) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu);
      if (v >= 0x800 && (v < 0xD800 || v > 0xDFFF)) {
        cp = v;
        len = 3;
      }
    } else if (c >= 0xF0 && c <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
      char32_t v = ((c & 0x07u) << 18) | ((utf8[i + 1] & 0x3Fu) << 12) |
                   ((utf8[i + 2] & 0x3Fu) << 6) | (utf8[i + 3] & 0x3Fu);
      if (v >= 0x10000 && v <= 0x10FFFF) {
        cp = v;
        len = 4;
      }
    }
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // a lone surrogate
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace platform::com
