#include "platform/shell/open_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OpenDocument, OnlyDocumentsAndAddressesReachTheHandler) {
  std::vector<std::string> opened;
  platform::shell::SetOpenerForTesting([&](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  struct Case {
    const char* target;
    bool opens;
  };
  const Case cases[] = {
      {"/usr/share/doc/tessary/help/index.htm", true},
      {"https://example.invalid/a b", true},
      {"file:///tmp/page.htm", true},
      {"", false},
      {"relative/page.htm", false},
      {"--help", false},
      {"javascript:alert(1)", false},
      {"/tmp/a\nb", false},
  };
  for (const Case& c : cases) {
    opened.clear();
    EXPECT_EQ(platform::shell::OpenDocument(c.target), c.opens) << c.target;
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u) << c.target;
    if (c.opens) {
      EXPECT_EQ(opened[0], c.target);
    }
  }
  platform::shell::SetOpenerForTesting(nullptr);
}

}  // namespace
