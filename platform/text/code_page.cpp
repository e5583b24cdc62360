#include "platform/text/code_page.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::text {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr std::uint16_t kUnmapped = 0xFFFF;  // reverse table: no byte (pair) for this unit
constexpr std::size_t kMaxUnknownPages = 1024;

// Conversion tables of one code page. Single-byte and double-byte pages are read from iconv
// once and then served from the tables; UTF-8 is converted by hand.
struct Page {
  bool utf8 = false;
  bool dbcs = false;
  bool defined[256] = {};  // byte stands for a character on its own
  bool lead[256] = {};     // byte opens a double-byte character
  char16_t single[256] = {};
  std::vector<char16_t> pairs;          // lead << 8 | trail -> unit; 0 when undefined
  std::vector<std::uint16_t> reverse;   // unit -> byte, or lead << 8 | trail; kUnmapped
  unsigned char upper[256] = {};        // single-byte pages
};

// ---- Unicode case ----

locale_t Utf8Locale() {
  static locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
  return loc;
}

char32_t UpperCodePoint(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') ? c - 32 : c;
  locale_t loc = Utf8Locale();
  if (loc == static_cast<locale_t>(nullptr)) return c;
  return static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), loc));
}

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c < 0xE000; }

// ---- reading the tables from iconv ----

// Decodes exactly the bytes given into one UTF-16 unit; false when they are not one character.
bool DecodeOne(iconv_t cd, const unsigned char* bytes, std::size_t n, char16_t* unit,
               bool* incomplete) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[4];
  std::memcpy(in, bytes, n);
  char out[16];
  char* inp = in;
  std::size_t inLeft = n;
  char* outp = out;
  std::size_t outLeft = sizeof out;
  std::size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  if (incomplete != nullptr) *incomplete = r == static_cast<std::size_t>(-1) && errno == EINVAL;
  if (r != 0 || inLeft != 0) return false;
  // Pages that combine characters hold the last one back until the end.
  if (iconv(cd, nullptr, nullptr, &outp, &outLeft) == static_cast<std::size_t>(-1)) return false;
  if (sizeof out - outLeft != 2) return false;
  *unit = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                (static_cast<unsigned char>(out[1]) << 8));
  return true;
}

// The bytes iconv writes for one unit, as a table code; kUnmapped when none.
std::uint16_t EncodeOne(iconv_t cd, char16_t unit) {
  if (cd == reinterpret_cast<iconv_t>(-1)) return kUnmapped;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  char out[8];
  char* inp = in;
  std::size_t inLeft = 2;
  char* outp = out;
  std::size_t outLeft = sizeof out;
  if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != 0) return kUnmapped;
  iconv(cd, nullptr, nullptr, &outp, &outLeft);
  std::size_t n = sizeof out - outLeft;
  if (n == 1) return static_cast<unsigned char>(out[0]);
  if (n == 2) {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(out[0]) << 8) |
                                      static_cast<unsigned char>(out[1]));
  }
  return kUnmapped;
}

void AddReverse(Page& page, char16_t unit, std::uint16_t code, iconv_t encoder) {
  std::uint16_t& slot = page.reverse[unit];
  if (slot == kUnmapped) {
    slot = code;
  } else if (slot != code && EncodeOne(encoder, unit) == code) {
    // Several byte sequences stand for this character: keep the one the page writes.
    slot = code;
  }
}

std::unique_ptr<Page> BuildTablePage(unsigned codePage) {
  char name[32];
  std::snprintf(name, sizeof name, "CP%u", codePage);
  iconv_t decoder = iconv_open("UTF-16LE", name);
  if (decoder == reinterpret_cast<iconv_t>(-1)) return nullptr;
  iconv_t encoder = iconv_open(name, "UTF-16LE");

  auto page = std::make_unique<Page>();
  for (int b = 0; b < 256; ++b) {
    unsigned char byte = static_cast<unsigned char>(b);
    bool incomplete = false;
    char16_t unit = 0;
    if (b == 0) {
      page->defined[0] = true;
    } else if (DecodeOne(decoder, &byte, 1, &unit, &incomplete)) {
      page->defined[b] = true;
      page->single[b] = unit;
    } else if (incomplete && b >= 0x80) {
      page->lead[b] = true;
      page->dbcs = true;
    }
  }
  if (page->dbcs) {
    page->pairs.assign(65536, 0);
    for (int lead = 0x80; lead < 256; ++lead) {
      if (!page->lead[lead]) continue;
      for (int trail = 1; trail < 256; ++trail) {
        unsigned char bytes[2] = {static_cast<unsigned char>(lead),
                                  static_cast<unsigned char>(trail)};
        char16_t unit = 0;
        if (DecodeOne(decoder, bytes, 2, &unit, nullptr) && unit != 0) {
          page->pairs[(lead << 8) | trail] = unit;
        }
      }
    }
  } else {
    // Bytes a single-byte page leaves undefined in 0x80-0x9F stand for the C1 code points
    // (1252: 0x81, 0x8D, 0x8F, 0x90, 0x9D), so they survive a round trip.
    for (int b = 0x80; b < 0xA0; ++b) {
      if (!page->defined[b]) {
        page->defined[b] = true;
        page->single[b] = static_cast<char16_t>(b);
      }
    }
  }
  // ASCII is ASCII in every page served here.
  for (int b = 0; b < 0x80; ++b) {
    if (!page->defined[b] || page->single[b] != b) {
      iconv_close(decoder);
      if (encoder != reinterpret_cast<iconv_t>(-1)) iconv_close(encoder);
      return nullptr;
    }
  }

  page->reverse.assign(65536, kUnmapped);
  for (int b = 0; b < 256; ++b) {
    if (page->defined[b]) {
      AddReverse(*page, page->single[b], static_cast<std::uint16_t>(b), encoder);
    }
  }
  if (page->dbcs) {
    for (int code = 0x8000; code < 65536; ++code) {
      char16_t unit = page->pairs[code];
      if (unit != 0) AddReverse(*page, unit, static_cast<std::uint16_t>(code), encoder);
    }
  }
  for (int b = 0; b < 256; ++b) {
    page->upper[b] = static_cast<unsigned char>(b);
    if (!page->defined[b]) continue;
    char32_t up = UpperCodePoint(page->single[b]);
    if (up != page->single[b] && up < 0x10000) {
      std::uint16_t code = page->reverse[up];
      if (code < 0x100) page->upper[b] = static_cast<unsigned char>(code);
    }
  }
  iconv_close(decoder);
  if (encoder != reinterpret_cast<iconv_t>(-1)) iconv_close(encoder);
  return page;
}

std::unique_ptr<Page> BuildPage(unsigned codePage) {
  if (codePage == CP_UTF8) {
    auto page = std::make_unique<Page>();
    page->utf8 = true;
    return page;
  }
  // Only real page numbers go to iconv (never UTF-16/32 or ranges it reads otherwise).
  if (codePage < 37 || codePage > 65000) return nullptr;
  return BuildTablePage(codePage);
}

unsigned InitialAnsiCodePage();

std::atomic<unsigned>& AnsiSlot() {
  static std::atomic<unsigned> slot{InitialAnsiCodePage()};
  return slot;
}

unsigned Resolve(unsigned codePage) {
  return (codePage == CP_ACP || codePage == CP_OEMCP) ? AnsiSlot().load() : codePage;
}

// Slots of the pages every label may use, read without a lock.
int SlotOf(unsigned codePage) {
  if (codePage >= 1250 && codePage <= 1258) return static_cast<int>(codePage - 1250);
  switch (codePage) {
    case 874: return 9;
    case 932: return 10;
    case 936: return 11;
    case 949: return 12;
    case 950: return 13;
    case CP_UTF8: return 14;
    default: return -1;
  }
}

// Pages are built once and live as long as the process.
const Page* FindPage(unsigned resolved) {
  static std::atomic<const Page*> slots[15];
  const int slot = SlotOf(resolved);
  if (slot >= 0) {
    const Page* page = slots[slot].load(std::memory_order_acquire);
    if (page != nullptr) return page;
  }
  static std::mutex mutex;
  static std::map<unsigned, std::unique_ptr<Page>> pages;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = pages.find(resolved);
  if (it == pages.end()) {
    std::unique_ptr<Page> built = BuildPage(resolved);
    if (built == nullptr && pages.size() >= kMaxUnknownPages) return nullptr;
    it = pages.emplace(resolved, std::move(built)).first;
  }
  if (slot >= 0 && it->second != nullptr) {
    slots[slot].store(it->second.get(), std::memory_order_release);
  }
  return it->second.get();
}

const Page* GetPage(unsigned codePage) { return FindPage(Resolve(codePage)); }

unsigned InitialAnsiCodePage() {
  const char* env = std::getenv("TESSARY_ANSI_CODEPAGE");
  if (env != nullptr && *env != '\0') {
    char* end = nullptr;
    unsigned long v = std::strtoul(env, &end, 10);
    if (end != nullptr && *end == '\0' && v > CP_OEMCP && v <= 65535 &&
        FindPage(static_cast<unsigned>(v)) != nullptr) {
      return static_cast<unsigned>(v);
    }
  }
  return CP_UTF8;
}

// ---- output with measuring and bounds ----

template <typename T>
struct Sink {
  T* dst;
  long long capacity;
  long long count = 0;
  bool overflow = false;

  void Put(T c) {
    if (dst != nullptr) {
      if (count >= capacity) {
        overflow = true;
        return;
      }
      dst[count] = c;
    }
    ++count;
  }
  int Result() const {
    if (overflow || count > INT_MAX || count == 0) return 0;
    return static_cast<int>(count);
  }
};

// ---- UTF-8 ----

// Reads one character at p (p < end); invalid input gives U+FFFD for its longest valid start.
char32_t DecodeUtf8(const unsigned char*& p, const unsigned char* end) {
  unsigned char b = *p++;
  if (b < 0x80) return b;
  int need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    need = 1;
    cp = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 2;
    cp = b & 0x0F;
    if (b == 0xE0) lo = 0xA0;
    if (b == 0xED) hi = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 3;
    cp = b & 0x07;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;
  } else {
    return kReplacement;
  }
  for (int i = 0; i < need; ++i) {
    if (p == end || *p < lo || *p > hi) return kReplacement;
    cp = (cp << 6) | (*p++ & 0x3F);
    lo = 0x80;
    hi = 0xBF;
  }
  return cp;
}

int Utf8Length(char32_t cp) { return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4; }

int EncodeUtf8(char32_t cp, unsigned char* out) {
  if (cp < 0x80) {
    out[0] = static_cast<unsigned char>(cp);
    return 1;
  }
  if (cp < 0x800) {
    out[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
    out[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 2;
  }
  if (cp < 0x10000) {
    out[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
    out[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
    return 3;
  }
  out[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
  out[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
  return 4;
}

// Reads one code point from UTF-16; a lone surrogate gives itself.
char32_t NextUnit(const char16_t*& p, const char16_t* end) {
  char16_t u = *p++;
  if (u >= 0xD800 && u < 0xDC00 && p != end && *p >= 0xDC00 && *p < 0xE000) {
    char32_t cp = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (*p - 0xDC00);
    ++p;
    return cp;
  }
  return u;
}

// ---- table pages ----

// Reads one character of a table page at p (p < end).
char32_t DecodeTable(const Page& page, const unsigned char*& p, const unsigned char* end) {
  unsigned char b = *p++;
  if (page.lead[b]) {
    if (p != end) {
      unsigned char trail = *p;
      char16_t unit = page.pairs[(b << 8) | trail];
      if (unit != 0) {
        ++p;
        return unit;
      }
      // An undefined pair takes its trail byte along, unless that byte is plain ASCII text.
      if (trail >= 0x40) ++p;
    }
    return kReplacement;
  }
  return page.defined[b] ? page.single[b] : kReplacement;
}

char32_t DecodeAny(const Page& page, const unsigned char*& p, const unsigned char* end) {
  return page.utf8 ? DecodeUtf8(p, end) : DecodeTable(page, p, end);
}

}  // namespace

unsigned GetAnsiCodePage() { return AnsiSlot().load(); }

void SetAnsiCodePage(unsigned codePage) {
  if (codePage == CP_ACP || codePage == CP_OEMCP) return;
  if (FindPage(codePage) != nullptr) AnsiSlot().store(codePage);
}

bool IsValidCodePage(unsigned codePage) { return GetPage(codePage) != nullptr; }

int MultiByteToWideChar(unsigned codePage, std::uint32_t /*flags*/, const char* src, int srcLen,
                        char16_t* dst, int dstLen) {
  if (src == nullptr || srcLen == 0 || dstLen < 0) return 0;
  const Page* page = GetPage(codePage);
  if (page == nullptr) return 0;
  std::size_t n = srcLen < 0 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcLen);
  const unsigned char* p = reinterpret_cast<const unsigned char*>(src);
  const unsigned char* end = p + n;
  Sink<char16_t> out{dstLen == 0 ? nullptr : dst, dstLen};
  while (p != end && !out.overflow) {
    if (*p < 0x80) {
      out.Put(*p++);
      continue;
    }
    char32_t cp = DecodeAny(*page, p, end);
    if (cp >= 0x10000) {
      out.Put(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      out.Put(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      out.Put(static_cast<char16_t>(cp));
    }
  }
  return out.Result();
}

int WideCharToMultiByte(unsigned codePage, std::uint32_t /*flags*/, const char16_t* src,
                        int srcLen, char* dst, int dstLen, const char* defaultChar,
                        int* usedDefault) {
  if (usedDefault != nullptr) *usedDefault = 0;
  if (src == nullptr || srcLen == 0 || dstLen < 0) return 0;
  const Page* page = GetPage(codePage);
  if (page == nullptr) return 0;
  std::size_t n = static_cast<std::size_t>(srcLen);
  if (srcLen < 0) {
    n = 0;
    while (src[n] != u'\0') ++n;
    ++n;
  }
  const char16_t* p = src;
  const char16_t* end = src + n;
  const char fallback = (defaultChar != nullptr && *defaultChar != '\0') ? *defaultChar : '?';
  bool defaulted = false;
  Sink<char> out{dstLen == 0 ? nullptr : dst, dstLen};
  while (p != end && !out.overflow) {
    if (*p < 0x80) {
      out.Put(static_cast<char>(*p++));
      continue;
    }
    char32_t cp = NextUnit(p, end);
    if (page->utf8) {
      if (IsSurrogate(cp)) {
        cp = kReplacement;
        defaulted = true;
      }
      unsigned char bytes[4];
      int len = EncodeUtf8(cp, bytes);
      for (int i = 0; i < len; ++i) out.Put(static_cast<char>(bytes[i]));
      continue;
    }
    std::uint16_t code = cp < 0x10000 ? page->reverse[cp] : kUnmapped;
    if (code == kUnmapped) {
      out.Put(fallback);
      defaulted = true;
    } else if (code < 0x100) {
      out.Put(static_cast<char>(code));
    } else {
      out.Put(static_cast<char>(code >> 8));
      out.Put(static_cast<char>(code & 0xFF));
    }
  }
  int result = out.Result();
  if (usedDefault != nullptr && result != 0) *usedDefault = defaulted ? 1 : 0;
  return result;
}

std::u16string ToWide(std::string_view bytes, unsigned codePage) {
  if (bytes.empty() || bytes.size() > INT_MAX) return {};
  int len = static_cast<int>(bytes.size());
  int need = MultiByteToWideChar(codePage, 0, bytes.data(), len, nullptr, 0);
  std::u16string out(static_cast<std::size_t>(need), u'\0');
  if (need == 0 || MultiByteToWideChar(codePage, 0, bytes.data(), len, out.data(), need) != need) {
    return {};
  }
  return out;
}

std::string FromWide(std::u16string_view text, unsigned codePage) {
  if (text.empty() || text.size() > INT_MAX) return {};
  int len = static_cast<int>(text.size());
  int need = WideCharToMultiByte(codePage, 0, text.data(), len, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(need), '\0');
  if (need == 0 || WideCharToMultiByte(codePage, 0, text.data(), len, out.data(), need, nullptr,
                                       nullptr) != need) {
    return {};
  }
  return out;
}

bool IsValidTextCodePage(unsigned codePage) {
  return codePage == CP_UTF16LE || codePage == CP_UTF16BE || IsValidCodePage(codePage);
}

std::optional<std::u16string> DecodeText(std::string_view bytes, unsigned codePage) {
  if (codePage == CP_UTF16LE || codePage == CP_UTF16BE) {
    const bool little = codePage == CP_UTF16LE;
    std::u16string out;
    out.reserve(bytes.size() / 2 + 1);
    std::size_t i = 0;
    for (; i + 1 < bytes.size(); i += 2) {
      const auto first = static_cast<unsigned char>(bytes[i]);
      const auto second = static_cast<unsigned char>(bytes[i + 1]);
      out += static_cast<char16_t>(little ? first | second << 8 : first << 8 | second);
    }
    if (i < bytes.size()) out += kReplacement;
    if (!out.empty() && out.front() == u'\uFEFF') out.erase(0, 1);
    return out;
  }
  const Page* page = GetPage(codePage);
  if (page == nullptr) return std::nullopt;
  if (page->utf8 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  return ToWide(bytes, codePage);
}

std::optional<std::string> EncodeText(std::u16string_view text, unsigned codePage) {
  if (codePage == CP_UTF16LE || codePage == CP_UTF16BE) {
    const bool little = codePage == CP_UTF16LE;
    std::string out;
    out.reserve(text.size() * 2);
    for (const char16_t unit : text) {
      const char low = static_cast<char>(unit & 0xFF);
      const char high = static_cast<char>(unit >> 8);
      out += little ? low : high;
      out += little ? high : low;
    }
    return out;
  }
  if (!IsValidCodePage(codePage)) return std::nullopt;
  return FromWide(text, codePage);
}

void UpperInPlace(char* text, std::size_t length, unsigned codePage) {
  if (text == nullptr || length == 0) return;
  const Page* page = GetPage(codePage);
  unsigned char* p = reinterpret_cast<unsigned char*>(text);
  unsigned char* end = p + length;
  if (page == nullptr) {
    for (; p != end; ++p) {
      if (*p >= 'a' && *p <= 'z') *p = static_cast<unsigned char>(*p - 32);
    }
    return;
  }
  if (!page->utf8 && !page->dbcs) {
    for (; p != end; ++p) *p = page->upper[*p];
    return;
  }
  while (p != end) {
    if (*p < 0x80) {
      if (*p >= 'a' && *p <= 'z') *p = static_cast<unsigned char>(*p - 32);
      ++p;
      continue;
    }
    unsigned char* start = p;
    const unsigned char* q = p;
    char32_t cp = DecodeAny(*page, q, end);
    p = const_cast<unsigned char*>(q);
    const std::size_t len = static_cast<std::size_t>(p - start);
    if (cp == kReplacement) continue;
    char32_t up = UpperCodePoint(cp);
    if (up == cp) continue;
    if (page->utf8) {
      if (static_cast<std::size_t>(Utf8Length(up)) == len) EncodeUtf8(up, start);
    } else if (up < 0x10000) {
      std::uint16_t code = page->reverse[up];
      if (code == kUnmapped) continue;
      if (code < 0x100 && len == 1) {
        start[0] = static_cast<unsigned char>(code);
      } else if (code >= 0x100 && len == 2) {
        start[0] = static_cast<unsigned char>(code >> 8);
        start[1] = static_cast<unsigned char>(code & 0xFF);
      }
    }
  }
}

char UpperChar(char c, unsigned codePage) {
  unsigned char b = static_cast<unsigned char>(c);
  if (b >= 0x80) {
    const Page* page = GetPage(codePage);
    if (page == nullptr || page->utf8 || page->dbcs) return c;
    return static_cast<char>(page->upper[b]);
  }
  return (b >= 'a' && b <= 'z') ? static_cast<char>(b - 32) : c;
}

int CompareAnsi(const char* a, const char* b, bool caseSensitive, unsigned codePage) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  const Page* page = GetPage(codePage);
  const unsigned char* pa = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* pb = reinterpret_cast<const unsigned char*>(b);
  const unsigned char* ea = pa + std::strlen(a);
  const unsigned char* eb = pb + std::strlen(b);
  auto next = [page](const unsigned char*& p, const unsigned char* e) -> char32_t {
    if (*p < 0x80 || page == nullptr) return *p++;
    return DecodeAny(*page, p, e);
  };
  // First by letters regardless of case; then, for a case-sensitive comparison, the first
  // character differing in case alone puts the lower-case text first.
  int caseOrder = 0;
  while (pa != ea && pb != eb) {
    char32_t ca = next(pa, ea);
    char32_t cb = next(pb, eb);
    if (ca == cb) continue;
    char32_t ua = UpperCodePoint(ca);
    char32_t ub = UpperCodePoint(cb);
    if (ua != ub) return ua < ub ? -1 : 1;
    if (caseOrder == 0) caseOrder = (ua == ca) ? 1 : -1;
  }
  if (pa != ea) return 1;
  if (pb != eb) return -1;
  return caseSensitive ? caseOrder : 0;
}

}  // namespace platform::text
