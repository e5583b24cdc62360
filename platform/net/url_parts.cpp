#include "platform/net/url_parts.h"

#include <curl/curl.h>

#include <memory>
#include <vector>

#include "platform/net/url_tools.h"
#include "platform/text/code_page.h"

namespace platform::net {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// A part of the URL; nullopt when it is absent (or cannot be had).
std::optional<std::string> Part(CURLU* url, CURLUPart which, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url, which, &text, flags) != CURLUE_OK || text == nullptr) return std::nullopt;
  std::string out(text);
  curl_free(text);
  return out;
}

void LowerAscii(std::string& text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

// The path with every spelling of '.' and of a separator read as one.
std::string UnifySeparatorsAndDots(const std::string& path) {
  std::string out;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size()) {
      const char hi = path[i + 1];
      const char lo = static_cast<char>(path[i + 2] | 0x20);
      if (hi == '2' && lo == 'e') {
        out += '.';
        i += 2;
        continue;
      }
      if ((hi == '2' && lo == 'f') || (hi == '5' && lo == 'c')) {
        out += '/';
        i += 2;
        continue;
      }
    }
    out += path[i] == '\\' ? '/' : path[i];
  }
  return out;
}

// RFC 3986's removal of "." and ".." segments from an absolute path.
std::string RemoveDotSegments(const std::string& path) {
  std::vector<std::string> segments;
  std::size_t start = 1;  // past the leading '/'
  bool trailingSlash = false;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(start, end - start);
    const bool last = end == path.size();
    if (segment == ".") {
      trailingSlash = last;
    } else if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
      trailingSlash = last;
    } else {
      segments.push_back(segment);
      trailingSlash = false;
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& segment : segments) out += "/" + segment;
  if (trailingSlash || out.empty()) out += '/';
  return out;
}

}  // namespace

std::optional<UrlParts> ParseUrl(std::u16string_view url) {
  UrlParts parts;
  const std::size_t hash = url.find(u'#');
  if (hash != std::u16string_view::npos) {
    parts.hasFragment = true;
    parts.fragment = text::FromWide(url.substr(hash + 1), text::CP_UTF8);
  }
  const std::string wire = WireUrl(url);
  UrlHandle handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, wire.c_str(), 0) != CURLUE_OK)
    return std::nullopt;
  auto scheme = Part(handle.get(), CURLUPART_SCHEME);
  auto host = Part(handle.get(), CURLUPART_HOST);
  auto port = Part(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  auto path = Part(handle.get(), CURLUPART_PATH);
  if (!scheme || !path) return std::nullopt;
  parts.scheme = *scheme;
  LowerAscii(parts.scheme);
  parts.host = host.value_or(std::string());
  LowerAscii(parts.host);
  parts.port = port ? std::strtol(port->c_str(), nullptr, 10) : 0;
  parts.hasUserinfo = Part(handle.get(), CURLUPART_USER) || Part(handle.get(), CURLUPART_PASSWORD) ||
                      Part(handle.get(), CURLUPART_OPTIONS);
  // An '@' in the authority is userinfo, whatever the parser made of it.
  const std::size_t authority = wire.find("://");
  if (authority != std::string::npos) {
    const std::size_t end = wire.find_first_of("/?#", authority + 3);
    if (wire.substr(authority + 3, end - (authority + 3)).find('@') != std::string::npos)
      parts.hasUserinfo = true;
  }
  parts.path = RemoveDotSegments(UnifySeparatorsAndDots(path->empty() ? "/" : *path));
  if (auto query = Part(handle.get(), CURLUPART_QUERY)) {
    parts.hasQuery = true;
    parts.query = *query;
  }
  return parts;
}

std::optional<std::string> LocalPathOfFileUrl(std::u16string_view url) {
  const std::string wire = WireUrl(url);
  UrlHandle handle(curl_url());
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, wire.c_str(), 0) != CURLUE_OK)
    return std::nullopt;
  auto scheme = Part(handle.get(), CURLUPART_SCHEME);
  if (!scheme) return std::nullopt;
  LowerAscii(*scheme);
  if (*scheme != "file") return std::nullopt;
  return Part(handle.get(), CURLUPART_PATH, CURLU_URLDECODE);
}

}  // namespace platform::net
