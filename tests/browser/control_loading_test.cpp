// The browser as any host: it creates the label control from the library the registry names
// (here a copy of the built library registered by another process, as an installer does) and
// embeds its window; unregistered, it says so.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "browser/main_frame.h"
#include "browser/start_up.h"
#include "platform/ui/scripted_answers.h"
#include "tests/label_control/control_test_registry.h"

#if defined(PINDRELCORE_PATH) && defined(TESSARY_REGISTER_SERVER_PATH) && defined(TESSARY_PLATFORM_PATH)

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace scripted = platform::ui::scripted;

// The files of this process's mappings (/proc/self/maps), by their canonical paths.
std::vector<std::string> MappedFiles() {
  std::vector<std::string> files;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.find('/');
    if (slash != std::string::npos) files.push_back(line.substr(slash));
  }
  return files;
}

bool IsMapped(const fs::path& file) {
  const std::string wanted = fs::canonical(file).string();
  for (const std::string& mapped : MappedFiles())
    if (mapped == wanted) return true;
  return false;
}

// Runs the register tool on the library in a process of its own; its exit status.
int RegisterInOtherProcess(const std::string& library) {
  std::vector<char*> argv{const_cast<char*>(TESSARY_REGISTER_SERVER_PATH),
                          const_cast<char*>(library.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, TESSARY_REGISTER_SERVER_PATH, nullptr, nullptr, argv.data(), environ) != 0)
    return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class ControlLoading : public control_test::IsolatedRegistry {
 protected:
  void SetUp() override {
    IsolatedRegistry::SetUp();
    scripted::Reset();
    browser::SetStartLocation("");
  }
  void TearDown() override {
    frame_.reset();
    scripted::Reset();
    IsolatedRegistry::TearDown();
  }
  // A copy of the built control library with the platform library and the help pages, as an
  // installation holds them.
  fs::path InstallCopy() {
    const fs::path folder = fs::path(dir()) / "installed";
    fs::create_directories(folder);
    const fs::path built(PINDRELCORE_PATH);
    fs::copy_file(built, folder / built.filename());
    fs::copy_file(TESSARY_PLATFORM_PATH, folder / fs::path(TESSARY_PLATFORM_PATH).filename());
    fs::copy(built.parent_path() / "help", folder / "help", fs::copy_options::recursive);
    return folder / built.filename();
  }

  std::unique_ptr<browser::MainFrame> frame_;
};

TEST_F(ControlLoading, TheFrameEmbedsTheControlFromTheRegisteredLibrary) {
  const fs::path library = InstallCopy();
  ASSERT_EQ(RegisterInOtherProcess(library.string()), 0);
  ASSERT_FALSE(IsMapped(library));
  frame_ = std::make_unique<browser::MainFrame>();
  ASSERT_TRUE(frame_->Create());
  label_control::DispatchDriver control;
  ASSERT_TRUE(frame_->GetControl(control));
  EXPECT_TRUE(IsMapped(library));
  EXPECT_FALSE(IsMapped(PINDRELCORE_PATH));
  // The control answers through its automation interface and asked nothing while starting.
  HRESULT hr = E_FAIL;
  control.GetLong("ElementCount", &hr);
  EXPECT_EQ(hr, S_OK);
  EXPECT_TRUE(scripted::Asked().empty());
}

TEST_F(ControlLoading, WithoutARegisteredControlTheFrameSaysItCannotCreateIt) {
  scripted::QueueMessageBoxAnswer(IDOK);
  browser::SetStartLocation("/labels/a.tessary");
  frame_ = std::make_unique<browser::MainFrame>();
  ASSERT_TRUE(frame_->Create());
  browser::SetStartLocation("");
  label_control::DispatchDriver control;
  EXPECT_FALSE(frame_->GetControl(control));
  const auto asked = scripted::TakeAsked();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].kind, scripted::AskedQuestion::Kind::MessageBox);
  EXPECT_EQ(asked[0].text, u"Cannot create Tessary ActiveX control");
}

}  // namespace

#endif
