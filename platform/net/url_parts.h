#pragma once
// A URL taken apart the way the transfer reads it, for decisions about where data goes.
#include <optional>
#include <string>
#include <string_view>

namespace platform::net {

struct UrlParts {
  std::string scheme;        // lower case
  bool hasUserinfo = false;  // a user name, password or login options, even empty ones
  std::string host;          // ASCII letters in lower case; IPv6 addresses in brackets
  long port = 0;             // the scheme's default when the URL names none
  // Dot segments removed, also those written as %2E; '\', %2F and %5C separate segments too,
  // as some servers read them.
  std::string path;
  bool hasQuery = false;
  std::string query;
  bool hasFragment = false;
  std::string fragment;
};

// The parts of an absolute URL, read by the same parser and from the same wire form as the
// transfer uses; nullopt when the transfer could not use it (no scheme, no host where one is
// needed, a scheme or syntax it refuses).
std::optional<UrlParts> ParseUrl(std::u16string_view url);

// The local path a file: URL names, decoded, as the transfer opens it; nullopt for another
// scheme or a URL the transfer cannot use.
std::optional<std::string> LocalPathOfFileUrl(std::u16string_view url);

}  // namespace platform::net
