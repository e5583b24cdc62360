#include "platform/net/url_tools.h"

#include <gtest/gtest.h>

namespace {

struct CombineCase {
  const char16_t* base;
  const char16_t* relative;
  const char16_t* expected;
};

// RFC 3986 section 5.4 examples, and the cases of labels and their images.
const CombineCase kCombineCases[] = {
    {u"http://a/b/c/d;p?q", u"g", u"http://a/b/c/g"},
    {u"http://a/b/c/d;p?q", u"./g", u"http://a/b/c/g"},
    {u"http://a/b/c/d;p?q", u"g/", u"http://a/b/c/g/"},
    {u"http://a/b/c/d;p?q", u"/g", u"http://a/g"},
    {u"http://a/b/c/d;p?q", u"//g", u"http://g"},
    {u"http://a/b/c/d;p?q", u"?y", u"http://a/b/c/d;p?y"},
    {u"http://a/b/c/d;p?q", u"g?y", u"http://a/b/c/g?y"},
    {u"http://a/b/c/d;p?q", u"#s", u"http://a/b/c/d;p?q#s"},
    {u"http://a/b/c/d;p?q", u"g?y#s", u"http://a/b/c/g?y#s"},
    {u"http://a/b/c/d;p?q", u"", u"http://a/b/c/d;p?q"},
    {u"http://a/b/c/d;p?q", u".", u"http://a/b/c/"},
    {u"http://a/b/c/d;p?q", u"..", u"http://a/b/"},
    {u"http://a/b/c/d;p?q", u"../g", u"http://a/b/g"},
    {u"http://a/b/c/d;p?q", u"../..", u"http://a/"},
    {u"http://a/b/c/d;p?q", u"../../../g", u"http://a/g"},
    {u"http://a/b/c/d;p?q", u"/./g", u"http://a/g"},
    {u"http://a/b/c/d;p?q", u"g..", u"http://a/b/c/g.."},
    {u"http://a/b/c/d;p?q", u"./../g", u"http://a/b/g"},
    {u"http://a/b/c/d;p?q", u"g;x=1/../y", u"http://a/b/c/y"},
    {u"http://a/b/c/d;p?q", u"g:h", u"g:h"},
    {u"http://a", u"g", u"http://a/g"},
    {u"http://server/labels/a.lbl", u"https://other/x/../y.lbl", u"https://other/y.lbl"},
    {u"http://server/labels/a.lbl", u"images\\logo.png", u"http://server/labels/images/logo.png"},
    {u"http://server/labels/a.lbl", u"b.lbl?x=a\\b", u"http://server/labels/b.lbl?x=a\\b"},
    {u"http://server/labels/a.lbl", u"/", u"http://server/"},
    {u"file:///home/u/labels/a.lbl", u"../img/p.png", u"file:///home/u/img/p.png"},
    {u"/home/u/my labels/a.lbl", u"b.lbl", u"file:///home/u/my%20labels/b.lbl"},
    {u"/home/u/a.lbl", u"http://h/x", u"http://h/x"},
};

TEST(CombineUrlTest, ResolvesReferencesAsRfc3986) {
  for (const auto& c : kCombineCases) {
    std::u16string out;
    ASSERT_EQ(platform::net::CombineUrl(c.base, c.relative, &out), S_OK);
    EXPECT_EQ(out, c.expected) << std::string(
        c.relative, c.relative + std::char_traits<char16_t>::length(c.relative));
  }
}

TEST(CombineUrlTest, RelativeAgainstABaseWithoutSchemeFails) {
  std::u16string out;
  EXPECT_EQ(platform::net::CombineUrl(u"labels/a.lbl", u"b.lbl", &out), INET_E_INVALID_URL);
  ASSERT_EQ(platform::net::CombineUrl(u"labels/a.lbl", u"http://h/b", &out), S_OK);
  EXPECT_EQ(out, u"http://h/b");
}

TEST(CombineUrlTest, BufferTooSmallAnswersSFalseWithTheSizeNeeded) {
  const std::u16string expected = u"http://server/labels/b.lbl";
  char16_t buffer[64];
  DWORD size = 0;
  EXPECT_EQ(CoInternetCombineUrl(u"http://server/labels/a.lbl", u"b.lbl", 0, buffer,
                                 static_cast<DWORD>(expected.size()), &size, 0),
            S_FALSE);
  EXPECT_EQ(size, expected.size() + 1);
  EXPECT_EQ(
      CoInternetCombineUrl(u"http://server/labels/a.lbl", u"b.lbl", 0, buffer, size, &size, 0),
      S_OK);
  EXPECT_EQ(size, expected.size());
  EXPECT_EQ(std::u16string(buffer), expected);
  EXPECT_EQ(CoInternetCombineUrl(nullptr, u"b", 0, buffer, 64, &size, 0), E_INVALIDARG);
  // A long relative address needs a larger buffer, never a cut one.
  std::u16string longName(20000, u'x');
  EXPECT_EQ(CoInternetCombineUrl(u"http://h/a", longName.c_str(), 0, buffer, 64, &size, 0),
            S_FALSE);
  EXPECT_EQ(size, 20000u + 9 + 1);
}

TEST(QueryInfoTest, UsesNetworkByScheme) {
  struct Case {
    const char16_t* url;
    HRESULT hr;
    DWORD usesNetwork;
  } cases[] = {
      {u"http://h/a", S_OK, TRUE},          {u"HTTPS://h/a", S_OK, TRUE},
      {u"ftp://h/a", S_OK, TRUE},           {u"file:///tmp/a", S_OK, FALSE},
      {u"/tmp/a.lbl", S_OK, FALSE},         {u"mailto:x@y", INET_E_DEFAULT_ACTION, 0},
      {u"a.lbl", INET_E_DEFAULT_ACTION, 0},
  };
  for (const auto& c : cases) {
    DWORD value = 12345, size = 0;
    EXPECT_EQ(CoInternetQueryInfo(c.url, QUERY_USES_NETWORK, 0, &value, sizeof value, &size, 0),
              c.hr);
    if (c.hr == S_OK) {
      EXPECT_EQ(value, c.usesNetwork);
      EXPECT_EQ(size, sizeof(DWORD));
    }
  }
  DWORD value = 0;
  EXPECT_EQ(CoInternetQueryInfo(u"http://h", 13, 0, &value, sizeof value, nullptr, 0),
            INET_E_QUERYOPTION_UNKNOWN);
  EXPECT_EQ(CoInternetQueryInfo(u"http://h", QUERY_USES_NETWORK, 0, &value, 2, nullptr, 0),
            E_INVALIDARG);
}

TEST(WireUrlTest, EncodesWhatAddressesCannotHold) {
  EXPECT_EQ(platform::net::WireUrl(u"http://h/a b/\u00e9?x=1 2&y=%41#frag"),
            "http://h/a%20b/%C3%A9?x=1%202&y=%41");
  EXPECT_EQ(platform::net::WireUrl(u"/tmp/a b#c.txt"), "file:///tmp/a%20b%23c.txt");
}

}  // namespace
