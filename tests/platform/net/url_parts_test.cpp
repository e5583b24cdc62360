// URLs taken apart as the transfer reads them.
#include "platform/net/url_parts.h"

#include <gtest/gtest.h>

#include "platform/net/url_tools.h"

namespace {

using platform::net::ParseUrl;

TEST(ParseUrl, GivesThePartsTheTransferUses) {
  struct Case {
    const char16_t* url;
    const char* scheme;
    bool userinfo;
    const char* host;
    long port;
    const char* path;
    const char* query;  // null: none
  } cases[] = {
      {u"HTTP://Trusted.EXAMPLE/a", "http", false, "trusted.example", 80, "/a", nullptr},
      {u"https://h.example", "https", false, "h.example", 443, "/", nullptr},
      {u"ftp://h.example:2121/f", "ftp", false, "h.example", 2121, "/f", nullptr},
      {u"http://trusted.example:x@127.0.0.1:9/p", "http", true, "127.0.0.1", 9, "/p", nullptr},
      {u"http://trusted.example:@127.0.0.1:9/p", "http", true, "127.0.0.1", 9, "/p", nullptr},
      {u"http://@h.example/p", "http", true, "h.example", 80, "/p", nullptr},
      {u"http://h.example/app/../p?q=1#f", "http", false, "h.example", 80, "/p", "q=1"},
      {u"http://h.example/app/%2E%2e/p", "http", false, "h.example", 80, "/p", nullptr},
      {u"http://h.example/app/.%2E/./p/", "http", false, "h.example", 80, "/p/", nullptr},
      {u"http://h.example/a/..%2F..%5Cb", "http", false, "h.example", 80, "/b", nullptr},
      {u"http://h.example/a/b/..", "http", false, "h.example", 80, "/a/", nullptr},
      {u"http://h.example/../../x", "http", false, "h.example", 80, "/x", nullptr},
      {u"http://[::1]:8080/x", "http", false, "[::1]", 8080, "/x", nullptr},
      {u"http://h.example/a b", "http", false, "h.example", 80, "/a%20b", nullptr},
  };
  for (const Case& c : cases) {
    const auto parts = ParseUrl(c.url);
    ASSERT_TRUE(parts.has_value()) << platform::net::WireUrl(c.url);
    EXPECT_EQ(parts->scheme, c.scheme);
    EXPECT_EQ(parts->hasUserinfo, c.userinfo);
    EXPECT_EQ(parts->host, c.host);
    EXPECT_EQ(parts->port, c.port);
    EXPECT_EQ(parts->path, c.path);
    EXPECT_EQ(parts->hasQuery, c.query != nullptr);
    if (c.query != nullptr) {
      EXPECT_EQ(parts->query, c.query);
    }
  }
  const auto fragment = ParseUrl(u"http://h.example/p#top");
  ASSERT_TRUE(fragment.has_value());
  EXPECT_TRUE(fragment->hasFragment);
  EXPECT_EQ(fragment->fragment, "top");
}

TEST(ParseUrl, RefusesWhatTheTransferCannotUse) {
  for (const char16_t* url : {u"", u"trusted.example/x", u"relative/x", u"http://",
                              u"nosuchscheme://h.example/", u"http://h.example:99999/"})
    EXPECT_FALSE(ParseUrl(url).has_value()) << platform::net::WireUrl(url);
}

}  // namespace
