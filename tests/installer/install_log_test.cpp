#include <gtest/gtest.h>

#include <string>

#include "installer/install_log.h"
#include "temp_root.h"

namespace {

using namespace installer;

TEST(InstallLogTest, LinesAreAppendedWithLineFeedsAndCut) {
  installer_test::TempRoot root;
  std::string log = root / "Install.log";
  SetLogPath("");
  LogMessage("not written");
  EXPECT_FALSE(installer_test::Exists(log));
  SetLogPath(log);
  LogMessage("Copied %s", "a%sb");
  LogMessage("Count %d", 3);
  std::string longText(2000, 'x');
  LogMessage("%s", longText.c_str());
  SetLogPath(root / "missing-dir/Install.log");
  LogMessage("lost");
  SetLogPath("");
  EXPECT_EQ(installer_test::ReadFile(log),
            "Copied a%sb\nCount 3\n" + std::string(1024, 'x') + "\n");
}

}  // namespace
