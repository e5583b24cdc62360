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
#include "browser/resources.h"
#include "browser/start_up.h"
#include "platform/com/bstr.h"
#include "platform/shell/open_document.h"
#include "platform/ui/scripted_answers.h"
#include "tests/label_control/control_test_registry.h"

#if defined(PINDRELCORE_PATH) && defined(TESSARY_REGISTER_SERVER_PATH) && \
    defined(TESSARY_PLATFORM_PATH) && defined(TESSVIEW_PATH)

extern char** environ;

namespace {

namespace fs = std::filesystem;
namespace scripted = platform::ui::scripted;
namespace cmd = browser::cmd;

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
  // Registers an installed copy and starts the frame on it.
  void StartOnInstalledCopy() {
    library_ = InstallCopy();
    ASSERT_EQ(RegisterInOtherProcess(library_.string()), 0);
    frame_ = std::make_unique<browser::MainFrame>();
    ASSERT_TRUE(frame_->Create());
    ASSERT_TRUE(frame_->GetControl(control_));
  }
  // Runs the browser command; what the document handler was asked to open.
  std::vector<std::string> OpenedBy(UINT command, bool handlerExists = true) {
    std::vector<std::string> opened;
    platform::shell::SetOpenerForTesting([&](const std::string& target) {
      opened.push_back(target);
      return handlerExists;
    });
    frame_->OnCommand(command);
    platform::shell::SetOpenerForTesting(nullptr);
    return opened;
  }
  // The folder of the running program, where the browser's own pages lie.
  static fs::path ProgramFolder() { return fs::canonical("/proc/self/exe").parent_path(); }

  fs::path library_;
  platform::com::DispatchDriver control_;

  std::unique_ptr<browser::MainFrame> frame_;
};

TEST_F(ControlLoading, TheFrameEmbedsTheControlFromTheRegisteredLibrary) {
  const fs::path library = InstallCopy();
  ASSERT_EQ(RegisterInOtherProcess(library.string()), 0);
  ASSERT_FALSE(IsMapped(library));
  frame_ = std::make_unique<browser::MainFrame>();
  ASSERT_TRUE(frame_->Create());
  platform::com::DispatchDriver control;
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
  platform::com::DispatchDriver control;
  EXPECT_FALSE(frame_->GetControl(control));
  const auto asked = scripted::TakeAsked();
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked[0].kind, scripted::AskedQuestion::Kind::MessageBox);
  EXPECT_EQ(asked[0].text, u"Cannot create Tessary ActiveX control");
}

// Ctrl+F1 and the Help button of every property page open the control's pages from the help
// folder beside the library the control was loaded from; F1 and Ctrl+Shift+F1 the browser's own
// pages beside the program.
TEST_F(ControlLoading, EveryHelpCommandOpensAPageThatExists) {
  ASSERT_NO_FATAL_FAILURE(StartOnInstalledCopy());
  const fs::path controlHelp = library_.parent_path() / "help";
  const struct {
    UINT command;
    fs::path page;
  } cases[] = {
      {cmd::kTessaryHelp, controlHelp / "index.htm"},
      {cmd::kBrowserHelp, ProgramFolder() / "help" / "tessview.htm"},
      {cmd::kProgrammingHelp, ProgramFolder() / "help" / "tessview-programming.htm"},
  };
  for (const auto& c : cases) {
    const auto opened = OpenedBy(c.command);
    ASSERT_EQ(opened.size(), 1u) << c.page;
    EXPECT_EQ(fs::path(opened[0]), c.page);
    EXPECT_TRUE(fs::is_regular_file(opened[0])) << opened[0];
  }
  // A page's topic, as its Help button asks for it.
  platform::com::DispatchDriver edit;
  edit.AttachNoAddRef(control_.GetObject("Edit"));
  std::vector<std::string> opened;
  platform::shell::SetOpenerForTesting([&](const std::string& target) {
    opened.push_back(target);
    return true;
  });
  platform::com::Bstr topic(u"dlg-general.htm");
  edit.AddStringArg(topic.Get());
  edit.InvokeByNameV("ShowHelp");
  platform::shell::SetOpenerForTesting(nullptr);
  EXPECT_EQ(opened, std::vector<std::string>{(controlHelp / "dlg-general.htm").string()});
  EXPECT_TRUE(scripted::Asked().empty());
  // The build ships the browser's pages beside tessview too.
  for (const char* page : {browser::kBrowserHelpPage, browser::kProgrammingHelpPage})
    EXPECT_TRUE(fs::is_regular_file(fs::path(TESSVIEW_PATH).parent_path() / "help" / page)) << page;
}

// Without a program to open documents or addresses, or without the page, the user is told;
// never silence.
TEST_F(ControlLoading, AHelpPageThatCannotBeShownIsToldInAMessage) {
  ASSERT_NO_FATAL_FAILURE(StartOnInstalledCopy());
  for (UINT command : {cmd::kTessaryHelp, cmd::kBrowserHelp, cmd::kProgrammingHelp}) {
    scripted::QueueMessageBoxAnswer(IDOK);
    EXPECT_EQ(OpenedBy(command, false).size(), 1u);
    const auto asked = scripted::TakeAsked();
    ASSERT_EQ(asked.size(), 1u) << command;
    EXPECT_EQ(asked[0].kind, scripted::AskedQuestion::Kind::MessageBox);
    EXPECT_EQ(asked[0].text.find(u"Cannot open the help page /"), 0u);
    EXPECT_NE(asked[0].text.find(u"xdg-open"), std::u16string::npos);
  }
  // The web site command likewise.
  scripted::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(OpenedBy(cmd::kWebSite, false), std::vector<std::string>{browser::kProductWebAddress});
  const auto web = scripted::TakeAsked();
  ASSERT_EQ(web.size(), 1u);
  EXPECT_EQ(web[0].text.find(u"Cannot open https://"), 0u);
  EXPECT_NE(web[0].text.find(u"xdg-open"), std::u16string::npos);
  fs::remove_all(library_.parent_path() / "help");
  scripted::QueueMessageBoxAnswer(IDOK);
  EXPECT_TRUE(OpenedBy(cmd::kTessaryHelp).empty());
  const auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  const std::string missing = (library_.parent_path() / "help" / "index.htm").string();
  EXPECT_EQ(asked[0].text,
            u"The help page " + std::u16string(missing.begin(), missing.end()) + u" is missing.");
}

}  // namespace

#endif
