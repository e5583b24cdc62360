// The programs and libraries as built: each links the one shared platform library (none holds a
// copy of it) through run paths relative to itself; the browser and the edit host hold none of
// the control's code (they create the control from its registered library); and the edit host
// run as a user runs it, unregistered and registered.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "tests/support/tool_output.h"

namespace {

using test_support::ShellOutput;

namespace fs = std::filesystem;

struct Host {
  const char* name;
  const char* path;
};

class HostBinary : public ::testing::TestWithParam<Host> {};

TEST_P(HostBinary, DefinesNoSymbolOfTheControlOrTheDocumentAndLinksThePlatformLibrary) {
  const Host host = GetParam();
  int status = -1;
  const std::string symbols =
      ShellOutput("nm -C --defined-only '" + std::string(host.path) + "'", &status);
  ASSERT_EQ(status, 0) << "nm failed on " << host.path;
  ASSERT_FALSE(symbols.empty());
  std::size_t start = 0;
  while (start < symbols.size()) {
    std::size_t end = symbols.find('\n', start);
    if (end == std::string::npos) end = symbols.size();
    const std::string line = symbols.substr(start, end - start);
    EXPECT_EQ(line.find("label_control::"), std::string::npos) << host.name << ": " << line;
    EXPECT_EQ(line.find("label_document::"), std::string::npos) << host.name << ": " << line;
    start = end + 1;
  }
  const std::string needed = ShellOutput("readelf -d '" + std::string(host.path) + "'");
  EXPECT_NE(needed.find("[libtessary_platform.so]"), std::string::npos) << needed;
  EXPECT_EQ(needed.find("libPindrelcore"), std::string::npos) << needed;
}

INSTANTIATE_TEST_SUITE_P(Hosts, HostBinary,
                         ::testing::Values(Host{"tessview", TESSVIEW_PATH},
                                           Host{"edit_host", TESSARY_EDIT_HOST_PATH}),
                         [](const auto& info) { return std::string(info.param.name); });

class BuiltModule : public ::testing::TestWithParam<Host> {};

TEST_P(BuiltModule, LinksTheSharedPlatformLibraryThroughARelativeRunPath) {
  const Host module = GetParam();
  const std::string dynamic = ShellOutput("readelf -d '" + std::string(module.path) + "'");
  ASSERT_FALSE(dynamic.empty());
  EXPECT_NE(dynamic.find("Shared library: [libtessary_platform.so]"),
            std::string::npos) << dynamic;
  const std::size_t runPath = dynamic.find("Library runpath: [");
  ASSERT_NE(runPath, std::string::npos) << dynamic;
  const std::size_t start = runPath + std::string("Library runpath: [").size();
  std::string paths = dynamic.substr(start, dynamic.find(']', start) - start);
  for (std::size_t from = 0; from <= paths.size();) {
    std::size_t colon = paths.find(':', from);
    if (colon == std::string::npos) colon = paths.size();
    EXPECT_EQ(paths.compare(from, 7, "$ORIGIN"), 0) << module.name << ": " << paths;
    from = colon + 1;
  }
  // A function of the platform library stands for all of its code: defined there only.
  const std::string defined =
      ShellOutput("nm -C --defined-only '" + std::string(module.path) + "'");
  EXPECT_EQ(defined.find("platform::shell::ModuleFilePath("), std::string::npos) << module.name;
}

INSTANTIATE_TEST_SUITE_P(
    Modules, BuiltModule,
    ::testing::Values(Host{"tessview", TESSVIEW_PATH}, Host{"edit_host", TESSARY_EDIT_HOST_PATH},
                      Host{"sample", TESSARY_SAMPLE_PATH}, Host{"zepsetup", ZEPSETUP_PATH},
                      Host{"Pindrelcore", PINDRELCORE_PATH}, Host{"tessary_ado", TESSARY_ADO_PATH}),
    [](const auto& info) { return std::string(info.param.name); });

// The edit host in a registry directory of its own.
class EditHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "tessary-edit-host-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    env_ = "TESSARY_REGISTRY_DIR='" + dir_.string() + "/registry' QT_QPA_PLATFORM=offscreen ";
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  int Run(const std::string& program, const std::string& args, std::string* output) {
    int status = -1;
    *output = ShellOutput(env_ + "'" + program + "' " + args + " 2>&1", &status);
    return status;
  }

  fs::path dir_;
  std::string env_;
};

TEST_F(EditHost, UnregisteredItSaysItCannotCreateTheControl) {
  std::string output;
  const fs::path picture = dir_ / "host.png";
  EXPECT_EQ(Run(TESSARY_EDIT_HOST_PATH, "--screenshot '" + picture.string() + "'", &output), 1);
  EXPECT_NE(output.find("Cannot create Tessary ActiveX control"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(picture));
}

TEST_F(EditHost, RegisteredItShowsTheControlsLabelInItsWindow) {
  std::string output;
  ASSERT_EQ(Run(TESSARY_REGISTER_SERVER_PATH, "'" + std::string(PINDRELCORE_PATH) + "'", &output), 0)
      << output;
  const fs::path picture = dir_ / "host.png";
  ASSERT_EQ(Run(TESSARY_EDIT_HOST_PATH, "--screenshot '" + picture.string() + "'", &output), 0)
      << output;
  // The window's picture holds the control's drawing: more than the few colours of an empty
  // frame (the label's texts are antialiased).
  const std::string colours =
      ShellOutput("pngtopnm '" + picture.string() + "' | ppmhist -noheader | wc -l");
  ASSERT_FALSE(colours.empty());
  EXPECT_GT(std::stoi(colours), 8) << picture;
}

}  // namespace
