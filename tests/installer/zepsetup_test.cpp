/*
 * Exercises the installer from its text parsing up to the real executable. The parsing and path
 * functions are called directly, while the dialogs run against answers queued in the scripted UI
 * before the call, and TakeAsked afterwards tells what was shown. The program tests start zepsetup
 * as a separate process and judge it by exit code, error text, and the files and registry values
 * it leaves. Scripted answers, the text table and the loaded logo outlive a single test, so the
 * fixture or the test itself has to put them back. Each program test creates its TempRoot before
 * it touches folders or starts a process.
 */
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "datatree/section.h"
#include "flow_test_util.h"
#include "installer/flow_common.h"
#include "installer/folder_map.h"
#include "installer/installer_dialogs.h"
#include "installer/progress_logo.h"
#include "installer/registry_key.h"
#include "installer/text_table.h"
#include "installer/zepsetup_program.h"
#include "platform/image/picture.h"
#include "platform/registry/registry.h"
#include "platform/shell/desktop_entry.h"
#include "platform/ui/dialog.h"
#include "platform/ui/scripted_answers.h"
#include "temp_root.h"

namespace {

using namespace flow_test;
using installer::CommandLine;
namespace scripted = platform::ui::scripted;

// Switch letters match in either case and their flags are combined, so "/o /F" gives kFlagRunOnce
// | kFlagForce. A later path replaces an earlier one: "a.cfg b.cfg" leaves b.cfg. A leading slash
// alone does not make a switch, because "/opt/pkg/Setup.cfg" has to come through as a path while
// "/x" is refused.
TEST(ZepsetupCommandLine, SwitchesAndNames) {
  struct Case {
    std::string text;
    bool ok;
    std::string path;
    unsigned flags;
  };
  const Case cases[] = {
      {"", true, "", 0},
      {"/u Uninstall.cfg", true, "Uninstall.cfg", installer::kFlagUninstall},
      {"/P PostSetup.cfg", true, "PostSetup.cfg", installer::kFlagPostponed},
      {"/o /F", true, "", installer::kFlagRunOnce | installer::kFlagForce},
      {"\"My Package/Set up.cfg\" /u", true, "My Package/Set up.cfg", installer::kFlagUninstall},
      {"a.cfg b.cfg", true, "b.cfg", 0},
      {"/opt/pkg/Setup.cfg", true, "/opt/pkg/Setup.cfg", 0},
      {"/x", false, "", 0},
      {"--frobnicate", false, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CommandLine line;
    std::string error;
    EXPECT_EQ(installer::ParseCommandLineText(c.text, &line, &error), c.ok);
    // After a refusal just the error text is compared; the path and flags in the half-parsed line
    // are not part of the contract tested here.
    if (!c.ok) {
      EXPECT_NE(error.find("Unknown switch"), std::string::npos);
      continue;
    }
    EXPECT_EQ(line.configPath, c.path);
    EXPECT_EQ(line.flags, c.flags);
  }
  CommandLine line;
  // This form takes words already split, so no quoting is involved, and a null error pointer is
  // accepted when the parse succeeds.
  ASSERT_TRUE(installer::ParseCommandLine({"--quiet", "/u", "x.cfg"}, &line, nullptr));
  EXPECT_TRUE(line.quiet);
}

// Quote and SplitCommandLine must be exact inverses, because the uninstall command is kept in the
// registry as one string and split again before it is run. The hard parts are backslashes next to
// quotes: if "ends\" were merely wrapped in quotes, its backslash would escape the closing quote
// and swallow the words that follow.
TEST(ZepsetupCommandLine, QuotedPartsSplitBackWhole) {
  for (std::string part : {std::string("/opt/My App/zepsetup"), std::string("a\"b"), std::string("ends\\"),
                           std::string("x\\\"y")}) {
    std::string command = installer::flow::Quote(part) + " /p " + installer::flow::Quote("Post Setup.cfg");
    EXPECT_EQ(platform::shell::SplitCommandLine(command),
              (std::vector<std::string>{part, "/p", "Post Setup.cfg"}));
  }
}

// A relative name is resolved against the program's own folder, not the current directory, so a
// package works wherever it is started from. Backslashes become slashes on the way: "sub\x.cfg"
// ends as /opt/pkg/sub/x.cfg. An absolute path passes through unchanged.
TEST(ZepsetupCommandLine, ConfigurationPathIsBesideTheProgram) {
  EXPECT_EQ(installer::ResolveConfigPath("Setup.cfg", "/opt/pkg/zepsetup"), "/opt/pkg/Setup.cfg");
  EXPECT_EQ(installer::ResolveConfigPath("/etc/x.cfg", "/opt/pkg/zepsetup"), "/etc/x.cfg");
  EXPECT_EQ(installer::ResolveConfigPath("sub\\x.cfg", "/opt/pkg/zepsetup"), "/opt/pkg/sub/x.cfg");
}

// A destination must be absolute and lie below the root. One trailing slash is tolerated, but an
// empty part in the middle, a drive letter, a server share in either slash style, and the
// characters * | and " are refused.
TEST(ZepsetupDialogs, ValidLocalPaths) {
  struct Case {
    const char* path;
    bool valid;
  };
  const Case cases[] = {
      {"/opt/apps", true},   {"/opt/apps/", true}, {"\\opt\\apps", true}, {"/", false},
      {"C:\\Apps", false},   {"\\\\server\\share", false}, {"//server/share", false},
      {"/opt//apps", false}, {"relative/dir", false}, {"/opt/a*b", false}, {"/opt/a|b", false},
      {"/opt/\"x\"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(installer::IsValidLocalPath(c.path), c.valid) << c.path;
  // Normalizing turns the backslashes round and drops the trailing separator, so later joins with
  // "/" do not double it.
  EXPECT_EQ(installer::NormalizeChosenPath("\\opt\\apps\\app\\"), "/opt/apps/app");
}

// The answer queue and the text table are shared by the whole process. Without the reset an answer
// left over from one test would be given to a dialog of the next.
class ZepsetupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scripted::Reset();
    installer::TextTable::Instance().ClearForTesting();
  }
  // Resetting on the way out as well protects tests that do not use this fixture.
  void TearDown() override { scripted::Reset(); }
};

TEST_F(ZepsetupDialogTest, QueryAnswersAndEscapeIsNo) {
  const std::pair<int, int> cases[] = {{installer::kQueryYes, installer::kQueryYes},
                                       {installer::kQueryNoToAll, installer::kQueryNoToAll},
                                       {installer::kQueryYesToAll, installer::kQueryYesToAll},
                                       {IDCANCEL, installer::kQueryNo}};
  // The answer is queued before the call because the dialog is modal: ShowQueryDialog returns only
  // once something has been clicked. Closing with IDCANCEL must come back as kQueryNo, which
  // refuses one file and not all of them.
  for (auto [click, expected] : cases) {
    scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(installer::kQueryDialogId).Click(click));
    EXPECT_EQ(installer::ShowQueryDialog(nullptr, "Replace tool.bin?", "Question"), expected);
  }
  auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 4u);
  EXPECT_EQ(asked[0].caption, u"Question");
  EXPECT_EQ(asked[0].initialFields.Text(11011), u"Replace tool.bin?");
  EXPECT_EQ(asked[0].initialFields.Text(installer::kQueryYesToAll), u"Yes to All");
}

TEST_F(ZepsetupDialogTest, DestinationRefusesBadPathsAndKeepsTheDefault) {
  datatree::Section entry("APP");
  entry.SetString("Caption", "Destination");
  entry.SetString("Label", "Where shall it go?");
  // One queued answer holds two rounds of typing and OK. The first path is refused and the dialog
  // stays open, so the same script carries on with the second path; that is why two questions are
  // recorded, one dialog and one message box, and not three.
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(installer::kDestinationDialogId)
                                  .SetText(installer::kDestinationEdit, u"C:\\Apps")
                                  .Click(IDOK)
                                  .SetText(installer::kDestinationEdit, u"/srv/apps/tool/")
                                  .Click(IDOK));
  // The refusal opens its message box while the dialog is still up, so this answer has to be
  // waiting before the call.
  scripted::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(installer::AskDestinationPath(nullptr, "/opt/tool", &entry), "/srv/apps/tool");
  auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].initialFields.Text(installer::kDestinationEdit), u"/opt/tool");
  EXPECT_EQ(asked[0].initialFields.Text(installer::kDestinationLabel), u"Where shall it go?");
  EXPECT_EQ(asked[0].caption, u"Destination");
  EXPECT_EQ(asked[1].kind, scripted::AskedQuestion::Kind::MessageBox);
  // The text is narrowed unit by unit, which compares correctly as long as the message is plain
  // ASCII.
  EXPECT_EQ(std::string(asked[1].text.begin(), asked[1].text.end()), installer::flow::Text(1032));

  // "Use default" and Escape keep the proposal.
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(installer::kDestinationDialogId)
                                  .SetText(installer::kDestinationEdit, u"/elsewhere")
                                  .Click(IDCANCEL));
  EXPECT_EQ(installer::AskDestinationPath(nullptr, "/opt/tool", &entry), "/opt/tool");
}

// ShowReadmeDialog returns 1 for going on and 0 for leaving, and the three rounds cover Cancel, OK
// with Cancel hidden, and a file that is missing.
TEST_F(ZepsetupDialogTest, ReadmeShowsTheFileAndNoCancelKeepsItOpen) {
  installer_test::TempRoot root;
  std::string file = root.Write("readme.txt", "line one\nline two\n");
  datatree::Section entry("first");
  entry.SetString("ShowFile", file.c_str());
  entry.SetString("Caption", "Read me");
  entry.SetString("OKButtonLabel", "Go on");
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(installer::kReadmeDialogId).Click(IDCANCEL));
  EXPECT_EQ(installer::ShowReadmeDialog(nullptr, &entry), 0);
  auto asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].caption, u"Read me");
  // Each line feed of the file becomes a carriage return and line feed, since a multiline edit
  // control breaks lines at that pair.
  EXPECT_EQ(asked[0].initialFields.Text(installer::kReadmeText), u"line one\r\nline two\r\n");
  EXPECT_EQ(asked[0].initialFields.Text(IDOK), u"Go on");

  entry.SetInt("NoCancel", 1);
  scripted::QueueDialogAnswer(scripted::DialogAnswer::ForTemplate(installer::kReadmeDialogId).Click(IDOK));
  EXPECT_EQ(installer::ShowReadmeDialog(nullptr, &entry), 1);
  asked = scripted::TakeAsked();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].initialFields.Visible(IDCANCEL));

  // A file that cannot be read counts as "exit".
  entry.SetString("ShowFile", (root / "missing.txt").c_str());
  scripted::QueueMessageBoxAnswer(IDOK);
  EXPECT_EQ(installer::ShowReadmeDialog(nullptr, &entry), 0);
  asked = scripted::TakeAsked();
  // The single record is the message naming the file, so the readme dialog was not opened at all.
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(std::string(asked[0].text.begin(), asked[0].text.end()).find("missing.txt"), std::string::npos);
}

TEST_F(ZepsetupDialogTest, StartupChoiceFollowsTheRadioButtons) {
  const std::pair<int, int> cases[] = {{0, 1}, {installer::kStartupInstall, -1}, {installer::kStartupExit, 0}};
  for (auto [radio, expected] : cases) {
    auto answer = scripted::DialogAnswer::ForTemplate(installer::kStartupDialogId);
    // A radio id of 0 means the buttons are left as the dialog set them; OK then gives 1. Picking
    // a button gives -1 for install and 0 for exit, so callers have three outcomes to tell apart.
    if (radio) answer.SetCheck(radio, BST_CHECKED);
    answer.Click(IDOK);
    scripted::QueueDialogAnswer(answer);
    EXPECT_EQ(installer::ShowStartupChoiceDialog(nullptr), expected);
  }
}

// The real program.

int RunProgram(const std::vector<std::string>& args, std::string* errors = nullptr) {
  return RunProgramAt(ZEPSETUP_PATH, args, errors);
}

// These folders are made ahead of an install so that they already stand in the first snapshot. Any
// that the install had to create itself could otherwise remain after the uninstall and be taken
// for leftovers of the package.
void MakeSystemFolders() {
  using installer::Folder;
  for (Folder f : {Folder::kProgramFiles, Folder::kCommonFiles, Folder::kSystem, Folder::kWindows,
                   Folder::kDesktop, Folder::kPrograms, Folder::kStartMenu, Folder::kStartup})
    std::filesystem::create_directories(installer::FolderPath(f));
}

// Exit code 64 stands for a command line that makes no sense, 1 for a run that could not be
// carried out. "/u" alone is a known switch but needs a file name, so it also ends with 64.
TEST(ZepsetupProgram, BadInputEndsWithAMessageAndAnExitCode) {
  installer_test::TempRoot root;
  std::string errors;
  EXPECT_EQ(RunProgram({"--quiet", "/x"}, &errors), 64);
  EXPECT_NE(errors.find("Unknown switch /x"), std::string::npos);
  EXPECT_EQ(RunProgram({"--quiet", "/u"}, &errors), 64);
  EXPECT_NE(errors.find("Uninstall operation requires uninstall information file"), std::string::npos);
  EXPECT_EQ(RunProgram({"--quiet", root / "Nothing.cfg"}, &errors), 1);
  // The expected words come from the installer's own text table, so rewording that message does
  // not break the test.
  EXPECT_NE(errors.find(installer::flow::Text(1003)), std::string::npos);
}

TEST(ZepsetupProgram, ASecondInstallerIsRefusedWhileOneRuns) {
  installer_test::TempRoot root;
  // Held to the end of the test, so the lock is still taken when the child process starts. It has
  // to refuse a second guard in this process as well as one in another process.
  installer::InstanceGuard first;
  ASSERT_TRUE(first.Acquired());
  installer::InstanceGuard second;
  EXPECT_FALSE(second.Acquired());
  std::string errors;
  EXPECT_EQ(RunProgram({"--quiet", root / "Setup.cfg"}, &errors), 1);
  EXPECT_FALSE(errors.empty());
}

// The installer program and the platform library it runs with, as a package ships them.
void CopyInstallerTo(const std::string& pkg) {
  std::filesystem::copy_file(ZEPSETUP_PATH, pkg + "/zepsetup");
  // The library keeps its own file name, because the loader looks for it by that name.
  std::filesystem::copy_file(TESSARY_PLATFORM_PATH,
                             pkg + "/" + std::filesystem::path(TESSARY_PLATFORM_PATH).filename().string());
}

// A full round trip: install, read the registered uninstall command, run that command, and find
// everything as it was. The application folder and the information file both have a space in their
// names, so the command survives only if its parts are quoted properly.
TEST(ZepsetupProgram, QuietInstallAndUninstallOfAPackage) {
  installer_test::TempRoot root;
  // The package: the installer program beside its configuration, as it is shipped.
  std::string pkg = root.MakeDir("media");
  CopyInstallerTo(pkg);
  WriteFile(pkg + "/files/hello.txt", "hello\n");
  WriteFile(pkg + "/Setup.cfg",
            "{ MAIN:\n    (string)SelfSignature=QuietPkg\n    (int)PackageVersion=1\n"
            "    (string)BasicAppLocation=APP\n    (int)SuppressInitialQuestion=1\n} MAIN;\n"
            "{ UNINSTALL:\n    (string)InfoFilename=Quiet Uninstall.cfg\n    (string)DisplayName=Quiet\n"
            "    (string)RegSubkeyName=QuietPkg\n} UNINSTALL;\n"
            "{ PATHS:\n    { DESTINATION:\n        (string)APP=%PROGRAMFILES%\\Quiet Pkg\n    } DESTINATION;\n"
            "    { SOURCE:\n        (string)CD=files\n    } SOURCE;\n} PATHS;\n"
            "{ FILES:\n    { hello.txt: (ZEPInstBase.InstallTarget)\n        (string)source=%CD%\n"
            "        (string)destination=%APP%\n    } hello.txt;\n} FILES;\n");
  MakeSystemFolders();
  { installer::InstanceGuard lockFileMade; }
  // Taken after the system folders exist and a guard has come and gone. Whatever those leave
  // behind is then in both snapshots, and a difference can come only from the install or
  // uninstall.
  const auto before = Snapshot(root.path(), "media");
  std::string errors;
  ASSERT_EQ(RunProgramAt(pkg + "/zepsetup", {"--quiet", pkg + "/Setup.cfg"}, &errors), 0) << errors;
  const std::string app = installer::FolderPath(installer::Folder::kProgramFiles) + "/Quiet Pkg";
  EXPECT_EQ(ReadFile(app + "/hello.txt"), "hello\n");
  installer::RegistryKey key(false, HKEY_LOCAL_MACHINE,
                             "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QuietPkg");
  std::string command;
  ASSERT_TRUE(key.GetString("UninstallString", &command));
  // The registered command is split and started the way a shell would do it, with --quiet put in
  // front so that no dialog waits for an answer.
  std::vector<std::string> parts = platform::shell::SplitCommandLine(command);
  ASSERT_EQ(parts.size(), 3u);
  // The installer has copied itself into the application folder, and the uninstall runs from that
  // copy instead of the package.
  EXPECT_EQ(parts[0], app + "/zepsetup");
  EXPECT_EQ(parts[2], "Quiet Uninstall.cfg");
  ASSERT_EQ(RunProgramAt(parts[0], {"--quiet", parts[1], parts[2]}, &errors), 0) << errors;
  EXPECT_EQ(Snapshot(root.path(), "media"), before);
  EXPECT_FALSE(key.GetString("UninstallString", &command));
}

TEST(ZepsetupProgram, WithItsProgressDialogAPackageThatAsksNothingInstalls) {
  installer_test::TempRoot root;
  std::string pkg = root.MakeDir("media");
  CopyInstallerTo(pkg);
  WriteFile(pkg + "/files/hello.txt", "hello\n");
  // SuppressFarewellMessage is set here and not in the quiet package: without --quiet a closing
  // message would wait for a click that nobody makes. The program is started without arguments, so
  // the configuration must also be found under its default name beside it.
  WriteFile(pkg + "/Setup.cfg",
            "{ MAIN:\n    (string)SelfSignature=WindowPkg\n    (int)PackageVersion=1\n"
            "    (string)BasicAppLocation=APP\n    (int)SuppressInitialQuestion=1\n"
            "    (int)SuppressFarewellMessage=1\n} MAIN;\n"
            "{ UNINSTALL:\n    (string)InfoFilename=Uninstall.cfg\n    (string)DisplayName=Window\n"
            "    (string)RegSubkeyName=WindowPkg\n} UNINSTALL;\n"
            "{ PATHS:\n    { DESTINATION:\n        (string)APP=%PROGRAMFILES%\\WindowPkg\n    } DESTINATION;\n"
            "    { SOURCE:\n        (string)CD=files\n    } SOURCE;\n} PATHS;\n"
            "{ FILES:\n    { hello.txt: (ZEPInstBase.InstallTarget)\n        (string)source=%CD%\n"
            "        (string)destination=%APP%\n    } hello.txt;\n} FILES;\n");
  std::string errors;
  // No --quiet: the progress dialog is up while the worker runs (offscreen in tests).
  ASSERT_EQ(RunProgramAt(pkg + "/zepsetup", {}, &errors), 0) << errors;
  const std::string app = installer::FolderPath(installer::Folder::kProgramFiles) + "/WindowPkg";
  EXPECT_EQ(ReadFile(app + "/hello.txt"), "hello\n");
  ASSERT_EQ(RunProgramAt(app + "/zepsetup", {"--quiet", "/u", "Uninstall.cfg"}, &errors), 0) << errors;
  // The folder held the very program that did the uninstall, so that executable must be gone too
  // by the time the exit code is returned.
  EXPECT_FALSE(std::filesystem::exists(app));
}

// The progress dialog as the program runs it: its picture is drawn by the dialog procedure.
INT_PTR ProgressProc(HWND, UINT message, WPARAM, LPARAM lParam) {
  // The message is tested first because lParam points to drawing data just for WM_DRAWITEM. TRUE
  // is returned when the logo was really drawn, and other messages get the default handling.
  return message == WM_DRAWITEM && installer::DrawProgressLogo(lParam) ? TRUE : FALSE;
}

TEST_F(ZepsetupDialogTest, TheProgressDialogShowsTheLogoBesideTheProgramElseTheBuiltInPicture) {
  installer_test::TempRoot root;
  using platform::image::MakePixel;
  // Each picture is recognised by one exact colour, so the check needs no knowledge of where or
  // how large the logo is drawn.
  const COLORREF builtInBlue = RGB(0x1F, 0x4E, 0x8C), logoRed = RGB(0xE0, 0x20, 0x30);
  platform::image::Picture red;
  ASSERT_TRUE(red.Create(60, 30, MakePixel(0xE0, 0x20, 0x30)));
  std::vector<std::uint8_t> bmp;
  ASSERT_TRUE(red.Encode(platform::image::kImageBmp, bmp));
  struct Case {
    std::string what, logo;  // the file's bytes ("" none)
    bool taken;
    COLORREF shown, absent;
  };
  // The order matters: the broken file comes after the good one, so the last row also shows that a
  // failed load drops the earlier logo and returns to the built-in picture.
  const Case cases[] = {
      {"no logo.bmp", "", false, builtInBlue, logoRed},
      {"a logo.bmp", std::string(bmp.begin(), bmp.end()), true, logoRed, builtInBlue},
      {"a logo.bmp that is no picture", "not a picture", false, builtInBlue, logoRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(root / "logo.bmp");
    if (!c.logo.empty()) root.Write("logo.bmp", c.logo);
    EXPECT_EQ(installer::LoadProgressLogo(root.path()), c.taken);
    HWND dialog = CreateDialogIndirectParam(nullptr, &installer::ProgressDialogTemplate(), nullptr, ProgressProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    // Lets the pending show and paint events run before the window is rendered.
    scripted::ProcessPendingEvents();
    scripted::WindowImage image = scripted::RenderWindow(dialog);
    std::set<COLORREF> colours(image.pixels.begin(), image.pixels.end());
    EXPECT_TRUE(colours.count(c.shown));
    EXPECT_FALSE(colours.count(c.absent));
    DestroyWindow(dialog);
  }
  // The loaded logo is kept outside the dialog, so a folder without one is loaded last to bring
  // the built-in picture back for later tests.
  installer::LoadProgressLogo(root / "none");
}

TEST_F(ZepsetupDialogTest, TheProgressDialogShowsItsItemsAndIsKeptAsAPicture) {
  // The result is not checked, because the rest of the test holds with either picture.
  installer::LoadProgressLogo(std::filesystem::path(ZEPSETUP_PATH).parent_path().parent_path() / "package");
  HWND dialog = CreateDialogIndirectParam(nullptr, &installer::ProgressDialogTemplate(), nullptr, ProgressProc, 0);
  ASSERT_NE(dialog, nullptr);
  installer::DialogFlowUi ui(dialog);
  ui.SetItemText(installer::kOperationItem, installer::flow::Text(1046));
  ui.SetProgressStep(installer::kOverallProgress, 30);
  // Two steps of 30 from the start bring the bar to 60.
  ui.StepProgress(installer::kOverallProgress);
  ui.StepProgress(installer::kOverallProgress);
  EXPECT_EQ(ui.ProgressPosition(installer::kOverallProgress), 60);
  ShowWindow(dialog, SW_SHOW);
  scripted::ProcessPendingEvents();
  scripted::WindowImage image = scripted::RenderWindow(dialog);
  ASSERT_GT(image.width, 100);
  ASSERT_GT(image.height, 100);
  std::set<COLORREF> colours(image.pixels.begin(), image.pixels.end());
  // A blank or unpainted window would have very few colours, so this is a cheap sign that the
  // items were drawn.
  EXPECT_GT(colours.size(), 3u);
  // Kept beside the test as a picture of what the user sees (PPM).
  std::ofstream out("zepsetup-progress.ppm", std::ios::binary);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  for (COLORREF c : image.pixels) {
    // COLORREF keeps red in its lowest byte and PPM wants red, green, blue, so the bytes are taken
    // from the bottom up: 0x008C4E1F is written as 1F 4E 8C.
    char rgb[3] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF), static_cast<char>((c >> 16) & 0xFF)};
    out.write(rgb, 3);
  }
  DestroyWindow(dialog);
}

}  // namespace
