#include "platform/net/url_tools.h"

#include <cstring>

#include "platform/text/code_page.h"

namespace platform::net {
namespace {

bool IsAlpha(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t Lower(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// The length of the scheme before ':', or 0 when the text has none.
std::size_t SchemeLength(std::u16string_view s) {
  if (s.empty() || !IsAlpha(s[0])) return 0;
  for (std::size_t i = 1; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c == u':') return i;
    if (!IsAlpha(c) && !IsDigit(c) && c != u'+' && c != u'-' && c != u'.') return 0;
  }
  return 0;
}

bool IsPosixPath(std::u16string_view s) {
  return !s.empty() && s[0] == u'/' && (s.size() == 1 || s[1] != u'/');
}

bool IsSpecialScheme(std::u16string_view scheme) {
  return scheme == u"http" || scheme == u"https" || scheme == u"ftp" || scheme == u"file";
}

struct Parts {
  bool hasScheme = false;
  std::u16string scheme;
  bool hasAuthority = false;
  std::u16string authority;
  std::u16string path;
  bool hasQuery = false;
  std::u16string query;
  bool hasFragment = false;
  std::u16string fragment;
};

Parts Parse(std::u16string_view s) {
  Parts p;
  if (std::size_t n = SchemeLength(s); n != 0) {
    p.hasScheme = true;
    p.scheme = std::u16string(s.substr(0, n));
    s.remove_prefix(n + 1);
  }
  if (std::size_t hash = s.find(u'#'); hash != std::u16string_view::npos) {
    p.hasFragment = true;
    p.fragment = std::u16string(s.substr(hash + 1));
    s = s.substr(0, hash);
  }
  if (std::size_t q = s.find(u'?'); q != std::u16string_view::npos) {
    p.hasQuery = true;
    p.query = std::u16string(s.substr(q + 1));
    s = s.substr(0, q);
  }
  if (s.substr(0, 2) == u"//") {
    p.hasAuthority = true;
    s.remove_prefix(2);
    std::size_t slash = s.find(u'/');
    p.authority = std::u16string(s.substr(0, slash));
    s = slash == std::u16string_view::npos ? std::u16string_view() : s.substr(slash);
  }
  p.path = std::u16string(s);
  return p;
}

std::u16string Compose(const Parts& p) {
  std::u16string r;
  if (p.hasScheme) r += p.scheme + u":";
  if (p.hasAuthority) r += u"//" + p.authority;
  r += p.path;
  if (p.hasQuery) r += u"?" + p.query;
  if (p.hasFragment) r += u"#" + p.fragment;
  return r;
}

// RFC 3986 section 5.2.4.
std::u16string RemoveDotSegments(std::u16string_view in) {
  std::u16string out;
  while (!in.empty()) {
    if (in.substr(0, 3) == u"../") {
      in.remove_prefix(3);
    } else if (in.substr(0, 2) == u"./") {
      in.remove_prefix(2);
    } else if (in.substr(0, 3) == u"/./") {
      in.remove_prefix(2);
    } else if (in == u"/.") {
      in = u"/";
    } else if (in.substr(0, 4) == u"/../" || in == u"/..") {
      in = in.size() == 3 ? std::u16string_view(u"/") : in.substr(3);
      std::size_t last = out.rfind(u'/');
      out.erase(last == std::u16string::npos ? 0 : last);
      if (in == u"/") {
        out += u"/";
        in = {};
      }
    } else if (in == u"." || in == u"..") {
      in = {};
    } else {
      std::size_t next = in.find(u'/', 1);
      out += in.substr(0, next);
      in = next == std::u16string_view::npos ? std::u16string_view() : in.substr(next);
    }
  }
  return out;
}

// RFC 3986 section 5.2.3.
std::u16string Merge(const Parts& base, const std::u16string& path) {
  if (base.hasAuthority && base.path.empty()) return u"/" + path;
  std::size_t slash = base.path.rfind(u'/');
  if (slash == std::u16string::npos) return path;
  return base.path.substr(0, slash + 1) + path;
}

void AppendEscaped(std::string* out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  out->push_back('%');
  out->push_back(kHex[c >> 4]);
  out->push_back(kHex[c & 15]);
}

bool NeedsEscape(unsigned char c) {
  return c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr;
}

}  // namespace

std::u16string UrlScheme(std::u16string_view url) {
  if (IsPosixPath(url)) return u"file";
  std::size_t n = SchemeLength(url);
  std::u16string scheme(url.substr(0, n));
  for (auto& c : scheme) c = Lower(c);
  return scheme;
}

std::u16string FileUrlFromPath(std::u16string_view path) {
  std::string bytes = text::FromWide(path, text::CP_UTF8);
  std::string encoded;
  for (unsigned char c : bytes) {
    if (NeedsEscape(c) || c == '%' || c == '?' || c == '#')
      AppendEscaped(&encoded, c);
    else
      encoded.push_back(static_cast<char>(c));
  }
  return u"file://" + text::ToWide(encoded, text::CP_UTF8);
}

HRESULT CombineUrl(std::u16string_view baseText, std::u16string_view relativeText,
                   std::u16string* out) {
  std::u16string baseUrl =
      IsPosixPath(baseText) ? FileUrlFromPath(baseText) : std::u16string(baseText);
  Parts base = Parse(baseUrl);
  std::u16string relative(relativeText);
  std::u16string baseScheme = UrlScheme(baseUrl);
  std::u16string relScheme = UrlScheme(relative);
  if ((relScheme.empty() && IsSpecialScheme(baseScheme)) || IsSpecialScheme(relScheme)) {
    std::size_t end = relative.find_first_of(u"?#");
    for (std::size_t i = 0; i < relative.size() && i < end; ++i)
      if (relative[i] == u'\\') relative[i] = u'/';
  }
  Parts r = Parse(relative);
  Parts t;
  if (r.hasScheme) {
    t = r;
    t.path = RemoveDotSegments(r.path);
  } else {
    if (!base.hasScheme) return INET_E_INVALID_URL;
    t.hasScheme = true;
    t.scheme = base.scheme;
    if (r.hasAuthority) {
      t.hasAuthority = true;
      t.authority = r.authority;
      t.path = RemoveDotSegments(r.path);
      t.hasQuery = r.hasQuery;
      t.query = r.query;
    } else {
      t.hasAuthority = base.hasAuthority;
      t.authority = base.authority;
      if (r.path.empty()) {
        t.path = base.path;
        t.hasQuery = r.hasQuery || base.hasQuery;
        t.query = r.hasQuery ? r.query : base.query;
      } else {
        t.path = RemoveDotSegments(r.path[0] == u'/' ? r.path : Merge(base, r.path));
        t.hasQuery = r.hasQuery;
        t.query = r.query;
      }
    }
    t.hasFragment = r.hasFragment;
    t.fragment = r.fragment;
  }
  *out = Compose(t);
  return S_OK;
}

std::string WireUrl(std::u16string_view url) {
  std::u16string text = IsPosixPath(url) ? FileUrlFromPath(url) : std::u16string(url);
  Parts p = Parse(text);
  p.hasFragment = false;
  std::string head = text::FromWide(
      Compose(Parts{p.hasScheme, p.scheme, p.hasAuthority, p.authority, {}, false, {}, false, {}}),
      text::CP_UTF8);
  std::string tail = text::FromWide(p.hasQuery ? p.path + u"?" + p.query : p.path, text::CP_UTF8);
  std::string out = head;
  for (unsigned char c : tail) {
    if (NeedsEscape(c))
      AppendEscaped(&out, c);
    else
      out.push_back(static_cast<char>(c));
  }
  return out;
}

}  // namespace platform::net

HRESULT CoInternetCombineUrl(LPCOLESTR base, LPCOLESTR relative, DWORD, LPOLESTR result,
                             DWORD cchResult, DWORD* pcchResult, DWORD) {
  if (base == nullptr || relative == nullptr || pcchResult == nullptr) return E_INVALIDARG;
  std::u16string combined;
  HRESULT hr = platform::net::CombineUrl(base, relative, &combined);
  if (FAILED(hr)) return hr;
  if (result == nullptr || combined.size() + 1 > cchResult) {
    *pcchResult = static_cast<DWORD>(combined.size() + 1);
    return S_FALSE;
  }
  std::memcpy(result, combined.c_str(), (combined.size() + 1) * sizeof(char16_t));
  *pcchResult = static_cast<DWORD>(combined.size());
  return S_OK;
}

HRESULT CoInternetQueryInfo(LPCOLESTR url, QUERYOPTION option, DWORD, void* buffer, DWORD cbBuffer,
                            DWORD* pcbBuffer, DWORD) {
  if (url == nullptr) return E_INVALIDARG;
  if (option != QUERY_USES_NETWORK) return INET_E_QUERYOPTION_UNKNOWN;
  if (buffer == nullptr || cbBuffer < sizeof(DWORD)) return E_INVALIDARG;
  std::u16string scheme = platform::net::UrlScheme(url);
  DWORD usesNetwork;
  if (scheme == u"http" || scheme == u"https" || scheme == u"ftp")
    usesNetwork = TRUE;
  else if (scheme == u"file")
    usesNetwork = FALSE;
  else
    return INET_E_DEFAULT_ACTION;
  std::memcpy(buffer, &usesNetwork, sizeof usesNetwork);
  if (pcbBuffer != nullptr) *pcbBuffer = sizeof usesNetwork;
  return S_OK;
}
