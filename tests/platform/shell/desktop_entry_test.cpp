#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/shell/desktop_entry.h"
#include "platform/shell/xdg_dirs.h"

namespace {

TEST(DesktopEntryTest, CommandLinesSplitByTheWindowsRules) {
  struct Case {
    const char* text;
    std::vector<std::string> parts;
  } cases[] = {
      {"a b  c", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"a\\\\b", {"a\\\\b"}},
      {"\"a\\\"b\"", {"a\"b"}},
      {"a\\\\\"b c\"", {"a\\b c"}},
      {"\"\"", {""}},
      {"", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::shell::SplitCommandLine(c.text), c.parts) << c.text;
}

TEST(DesktopEntryTest, UserDirectoriesComeFromUserDirsOrTheirDefaults) {
  std::string base = std::filesystem::temp_directory_path() / "tessary-xdg-XXXXXX";
  ASSERT_NE(mkdtemp(base.data()), nullptr);
  std::filesystem::create_directories(base + "/.config");
  std::ofstream(base + "/.config/user-dirs.dirs")
      << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Bureau\"\nXDG_DOCUMENTS_DIR=\"/srv/docs\"\n";
  EXPECT_EQ(platform::shell::UserDirectory("DESKTOP", base), base + "/Bureau");
  EXPECT_EQ(platform::shell::UserDirectory("DOCUMENTS", base), "/srv/docs");
  EXPECT_EQ(platform::shell::UserDirectory("TEMPLATES", base), base + "/Templates");
  EXPECT_EQ(platform::shell::UserDirectory("NOSUCH", base), "");
  std::filesystem::remove_all(base);
}

}  // namespace
