#include "platform/fs/full_path.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace platform::fs {
namespace {

std::string Cwd() {
  char buf[4096];
  return getcwd(buf, sizeof buf) != nullptr ? std::string(buf) : std::string();
}

TEST(FullPath, NormalisesWithoutTouchingTheDisk) {
  const std::string cwd = Cwd();
  const std::string base = cwd == "/" ? "" : cwd;
  struct Case {
    std::string in;
    std::string expected;
  };
  const Case cases[] = {
      {"/a/b/../c.txt", "/a/c.txt"},
      {"/a/./b//c", "/a/b/c"},
      {"/a/b/", "/a/b/"},
      {"/a/b/..", "/a"},
      {"/a/b/../", "/a/"},
      {"/a/.", "/a"},
      {"/..", "/"},
      {"/../../x", "/x"},
      {"/", "/"},
      {"//", "/"},
      {"/no/such/dir/../file", "/no/such/file"},
      {"rel/x.lbl", base + "/rel/x.lbl"},
      {".", cwd},
      {"./", base + "/"},
      {"a\\b", base + "/a\\b"},  // a backslash is an ordinary character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FullPathName(c.in), c.expected) << c.in;
  }
  EXPECT_EQ(FullPathName(""), "");
}

TEST(FullPath, GetFullPathNameA) {
  char buf[32];
  char* filePart = nullptr;
  EXPECT_EQ(GetFullPathNameA("/x/y/../name.txt", sizeof buf, buf, &filePart), 11u);
  EXPECT_STREQ(buf, "/x/name.txt");
  ASSERT_NE(filePart, nullptr);
  EXPECT_STREQ(filePart, "name.txt");

  EXPECT_EQ(GetFullPathNameA("/x/dir/", sizeof buf, buf, &filePart), 7u);
  EXPECT_EQ(filePart, nullptr);

  // Too small: the size needed, NUL included, and the buffer untouched.
  char small[5] = "keep";
  EXPECT_EQ(GetFullPathNameA("/x/name.txt", sizeof small, small, &filePart), 12u);
  EXPECT_STREQ(small, "keep");
  EXPECT_EQ(GetFullPathNameA("/x/name.txt", 11, buf, nullptr), 12u);
  EXPECT_EQ(GetFullPathNameA("/x/name.txt", 12, buf, nullptr), 11u);

  EXPECT_EQ(GetFullPathNameA("", sizeof buf, buf, &filePart), 0u);
  EXPECT_EQ(GetFullPathNameA(nullptr, sizeof buf, buf, &filePart), 0u);
}

}  // namespace
}  // namespace platform::fs
