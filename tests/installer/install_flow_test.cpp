/*
 * Runs whole install, uninstall and postponed-install flows against a temporary directory tree and
 * compares the results: files on disk, registry values, messages shown and return codes. The
 * fixture writes a small package, a PackageInstaller consumes it, and a PackageUninstaller then
 * works from the Uninstall.cfg which that install left in the application folder, so an uninstall
 * needs an earlier install. The recording UI supplies the answers and keeps what was shown, and it
 * carries over between runs in one test until it is reset. The text table, log path, boot id and
 * restart command are process-wide, so a test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "datatree/section.h"
#include "datatree/value_list.h"
#include "flow_test_util.h"
#include "installer/config_keys.h"
#include "installer/folder_map.h"
#include "installer/install_log.h"
#include "installer/package_installer.h"
#include "installer/package_uninstaller.h"
#include "installer/pending_operations.h"
#include "installer/registry_key.h"
#include "installer/setup_helpers.h"
#include "installer/text_table.h"
#include "installer/zepsetup_program.h"
#include "platform/registry/registry.h"
#include "platform/shell/desktop_entry.h"
#include "temp_root.h"

namespace {

using namespace flow_test;
using installer::FlowContext;
using installer::PackageInstaller;
using installer::PackageUninstaller;
using installer::RegistryKey;

// Expectations name a message by its id and compare against the current table, so rewording a text
// does not break the tests.
std::string Text(unsigned id) { return installer::flow::Text(id); }

// One package: a program, a data file, a sub-directory entry and a link, with the parts each
// test changes given as extra lines.
struct PackageDescription {
  // Spliced in just before the closing line of MAIN. Like the other two extras it must consist of
  // whole lines, each ending in a newline, or it would run into the section's closing line.
  std::string mainExtra;
  std::string pathsExtra;
  std::string filesExtra;
  // The version cases are built around this 5: an installed 3 counts as older, 5 as the same and 9
  // as newer.
  int version = 5;
};

// Gives each test a fresh root, a package to install and the helpers to run it. SetUp and TearDown
// both clear the process-wide text table and log path, so no test sees those of the one before.
class InstallFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installer::TextTable::Instance().ClearForTesting();
    installer::SetLogPath("");
    // The program is a script that exits with 0 at once. It has to be executable because the
    // run-once step starts the installed copy, and since it does nothing, the test carries out the
    // postponed install itself.
    program_ = root_ / "pkg/zepsetup";
    WriteFile(program_, "#!/bin/sh\nexit 0\n");
    ::chmod(program_.c_str(), 0755);
    // The package always carries "v2". Tests that need an outdated installed copy overwrite it
    // with "v1" and can tell from the content which of the two is in place.
    WriteFile(root_ / "pkg/files/tool.bin", "tool v2\n");
    WriteFile(root_ / "pkg/files/notes.txt", "notes\n");
    WriteFile(root_ / "pkg/readme.txt", "Read me first.\n");
    context_.programPath = program_;
    using installer::Folder;
    // These folders exist before a test takes its first snapshot, so they belong to the starting
    // state and do not show up as leftovers after an uninstall.
    for (Folder f : {Folder::kProgramFiles, Folder::kCommonFiles, Folder::kSystem, Folder::kWindows,
                     Folder::kDesktop, Folder::kPrograms, Folder::kStartMenu, Folder::kStartup})
      fs::create_directories(installer::FolderPath(f));
    context_.ui = &ui_;
  }
  void TearDown() override {
    installer::TextTable::Instance().ClearForTesting();
    installer::SetLogPath("");
    DeleteRecords();
  }

  // Removes what an install records under the name TestPkg: the uninstall key, the signature
  // value, the signature subkey and the run-once value. Tests that loop over cases also call it
  // between rounds, so that one round's installed version does not influence the next.
  static void DeleteRecords() {
    RegistryKey uninstall(true, HKEY_LOCAL_MACHINE, installer::config::registry::kUninstallKey);
    uninstall.DeleteSubkey("TestPkg");
    RegistryKey signatures(true, HKEY_LOCAL_MACHINE, installer::config::registry::kSelfSignatures);
    signatures.DeleteValue("TestPkg");
    // The subkey has to be emptied through its own handle before it is deleted below. OpenSubkey
    // gives the caller ownership of the object and returns null when there is no such subkey.
    if (RegistryKey* sub = signatures.OpenSubkey(false, "TestPkg")) {
      sub->DeleteSubkeys();
      delete sub;
    }
    signatures.DeleteSubkey("TestPkg");
    RegistryKey runOnce(true, HKEY_CURRENT_USER, installer::config::registry::kRunOnceKey);
    runOnce.DeleteValue("TestPkg");
  }

  // Writes Setup.cfg next to the program, replacing any earlier one, and returns its path. A test
  // may edit the file afterwards, but the next call to Install() writes it anew.
  std::string WritePackage(const PackageDescription& description = {}) {
    // CD is the relative path "files", matching pkg/files where SetUp put the two data files.
    // UseFileTime is set for tool.bin only, which is why the tests that age an installed file use
    // that one. The link repeats the name "location", and each occurrence yields a link of its
    // own, one in the programs folder and one on the desktop.
    std::string text =
        "{ MAIN:\n"
        "    (string)SelfSignature=TestPkg\n"
        "    (int)PackageVersion=" + std::to_string(description.version) + "\n"
        "    (string)BasicAppLocation=APP\n"
        "    (string)LogFilenamePrefix=\n" + description.mainExtra +
        "} MAIN;\n"
        "{ UNINSTALL:\n"
        "    (string)InfoFilename=Uninstall.cfg\n"
        "    (string)DisplayName=Test Package\n"
        "    (string)RegSubkeyName=TestPkg\n"
        "} UNINSTALL;\n"
        "{ PATHS:\n"
        "    { DESTINATION:\n"
        "        (string)APP=%PROGRAMFILES%\\TestPkg\n"
        "        (string)DATA=%PROGRAMFILES%\\TestPkg\\data\n"
        "    } DESTINATION;\n"
        "    { SOURCE:\n"
        "        (string)CD=files\n"
        "    } SOURCE;\n" + description.pathsExtra +
        "} PATHS;\n"
        "{ FILES:\n"
        "    { tool.bin: (ZEPInstBase.InstallTarget)\n"
        "        (string)source=%CD%\n"
        "        (string)destination=%APP%\n"
        "        (int)UseFileTime=1\n"
        "    } tool.bin;\n"
        "    { notes.txt: (ZEPInstBase.InstallTarget)\n"
        "        (string)source=%CD%\n"
        "        (string)destination=%DATA%\n"
        "    } notes.txt;\n" + description.filesExtra +
        "} FILES;\n"
        "{ LINKS:\n"
        "    { tool:\n"
        "        (string)Name=tool.desktop\n"
        "        (string)Link=%APP%\\tool.bin\n"
        "        (string)Description=The tool\n"
        "        (string)location=%START_PROGRAMS%\\TestPkg\n"
        "        (string)location=%DESKTOP%\n"
        "    } tool;\n"
        "} LINKS;\n";
    std::string path = root_ / "pkg/Setup.cfg";
    WriteFile(path, text);
    return path;
  }

  // Mirrors the APP destination in the package text and must change together with it. It does not
  // follow a folder chosen through the destination dialog.
  std::string AppDir() const { return installer::FolderPath(installer::Folder::kProgramFiles) + "/TestPkg"; }

  // Each call uses a new PackageInstaller on a newly written package. The results seen in these
  // tests are 0 for done, 1 for refused, stopped or failed, 2 for waiting on a restart and 3 for a
  // No to the welcome question.
  int Install(const PackageDescription& description = {}) {
    PackageInstaller flow(WritePackage(description), &context_);
    return flow.Install();
  }

  // Clears the text table and log path left by the install, so the uninstall begins as a separate
  // process would. It works from the installed program and Uninstall.cfg rather than from the
  // package.
  int Uninstall() {
    installer::TextTable::Instance().ClearForTesting();
    installer::SetLogPath("");
    FlowContext context{AppDir() + "/zepsetup", installer::kFlagUninstall, &ui_};
    PackageUninstaller flow(AppDir() + "/Uninstall.cfg", &context);
    return flow.Uninstall();
  }

  static std::string RegString(HKEY root, const std::string& key, const std::string& name) {
    RegistryKey k(false, root, key.c_str());
    std::string value;
    if (!k.IsOpen() || !k.GetString(name.c_str(), &value)) return "<none>";
    return value;
  }

  // Declared first, so it is built before the other members and destroyed after them. TearDown
  // runs before any of them go, so the records are deleted while the root still exists.
  installer_test::TempRoot root_;
  std::string program_;
  // The context holds a plain pointer to this object, so both live in the fixture and last for the
  // whole test.
  RecordingUi ui_;
  FlowContext context_;
};

TEST_F(InstallFlowTest, InstallsRecordsAndUninstallsLeavingNothingBehind) {
  // The pkg directory is left out of the comparison because Install() writes Setup.cfg there.
  const auto before = Snapshot(root_.path(), "pkg");
  ASSERT_EQ(Install(), 0);

  // Welcome question first, farewell at the end.
  ASSERT_FALSE(ui_.shown.empty());
  EXPECT_EQ(ui_.shown.front().text, Text(1010));
  EXPECT_TRUE(ui_.Asked(Text(1002)));
  const std::string app = AppDir();
  EXPECT_EQ(ReadFile(app + "/tool.bin"), "tool v2\n");
  EXPECT_EQ(ReadFile(app + "/data/notes.txt"), "notes\n");
  EXPECT_TRUE(fs::exists(app + "/zepsetup"));
  EXPECT_TRUE(fs::exists(app + "/Install.log"));
  EXPECT_NE(ReadFile(app + "/Install.log").find("Installing tool.bin"), std::string::npos);

  // The uninstaller's record quotes the program and the file name.
  const std::string key = std::string(installer::config::registry::kUninstallKey) + "\\TestPkg";
  EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "UninstallString"),
            "\"" + app + "/zepsetup\" /u \"Uninstall.cfg\"");
  EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "DisplayName"), "Test Package");
  EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "BasicAppLocation"), app);
  // Splitting the stored command has to give back exactly three arguments, which shows that the
  // quotes would keep a path with spaces in one piece.
  EXPECT_EQ(platform::shell::SplitCommandLine(RegString(HKEY_LOCAL_MACHINE, key, "UninstallString")),
            (std::vector<std::string>{app + "/zepsetup", "/u", "Uninstall.cfg"}));
  // The signature value holds the package version as text. A later install compares its own
  // version with it.
  EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, installer::config::registry::kSelfSignatures, "TestPkg"), "5");

  // Links: one in the programs folder (kind 1), one on the desktop (kind 2).
  datatree::Section info((app + "/Uninstall.cfg").c_str(), 0);
  ASSERT_TRUE(info.Load());
  const std::string programs = installer::FolderPath(installer::Folder::kPrograms);
  const std::string desktop = installer::FolderPath(installer::Folder::kDesktop);
  datatree::Section* links = info.SectionByName("LINKS");
  // In the LINKS section the value's name is the full path of the created link and the number is
  // its kind, so the uninstall can find each link without the original package.
  EXPECT_EQ(links->ValueListByName((programs + "/TestPkg/tool.desktop").c_str())->GetInt(), 1);
  EXPECT_EQ(links->ValueListByName((desktop + "/tool.desktop").c_str())->GetInt(), 2);
  EXPECT_NE(ReadFile(programs + "/TestPkg/tool.desktop").find("Exec="), std::string::npos);
  EXPECT_EQ(installer::flow::Str(info.SectionByName("UNINSTALLER"), "SelfSignature"), "TestPkg");
  EXPECT_EQ(installer::flow::Str(info.SectionByName("UNINSTALLER"), "LogFilepath"), app + "/Uninstall.log");
  EXPECT_EQ(info.SectionByName("DIRECTORIES")->ValueListByName(app.c_str())->GetInt(), 1);

  // Emptying the list makes front() below the first message of the uninstall instead of the
  // install's welcome.
  ui_.shown.clear();
  ASSERT_EQ(Uninstall(), 0);
  EXPECT_EQ(ui_.shown.front().text, Text(1011));
  EXPECT_TRUE(ui_.Asked(Text(1013)));
  // Comparing the whole tree catches any leftover file, link or directory, including ones no line
  // here names. The registry values are then checked one by one.
  EXPECT_EQ(Snapshot(root_.path(), "pkg"), before);
  EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, key, "UninstallString"), "<none>");
  EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, installer::config::registry::kSelfSignatures, "TestPkg"), "<none>");
  RegistryKey saved(false, HKEY_LOCAL_MACHINE,
                    (std::string(installer::config::registry::kSelfSignatures) + "\\TestPkg").c_str());
  EXPECT_FALSE(saved.IsOpen());
}

// The cancel has its own result, 3, and the single message shows that no farewell or error follows
// the question.
TEST_F(InstallFlowTest, WelcomeAnsweredNoCancelsWithNothingWritten) {
  ui_.answers = {IDNO};
  const auto before = Snapshot(root_.path(), "pkg");
  EXPECT_EQ(Install(), 3);
  EXPECT_EQ(Snapshot(root_.path(), "pkg"), before);
  EXPECT_EQ(ui_.shown.size(), 1u);
}

// Sets an installed version by writing the signature value directly, then checks which question
// the package, version 5, asks and what the answer leads to.
TEST_F(InstallFlowTest, InstalledVersionsDecideTheQuestion) {
  struct Case {
    const char* installed;
    const char* extra;
    int answer;
    unsigned expectedText;
    int expectedResult;
  };
  const Case cases[] = {
      {"3", "", IDYES, 1036, 0},                              // older installed: replace
      {"5", "", IDNO, 1028, 1},                               // same version, user says no
      {"9", "", IDNO, 1037, 1},                               // newer installed, user says no
      {"9", "    (int)FailIfNewerPresent=1\n", IDYES, 1056, 1},  // newer, refused outright
  };
  // Nothing may carry over between rounds: the records are deleted at the start of each and the
  // application folder at its end. Otherwise tool.bin from the first case, which installs, would
  // spoil the existence check in the others.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installed);
    DeleteRecords();
    RegistryKey signatures(true, HKEY_LOCAL_MACHINE, installer::config::registry::kSelfSignatures);
    ASSERT_TRUE(signatures.SetString("TestPkg", c.installed));
    ui_.Reset();
    context_.ui = &ui_;
    // The first answer goes to the welcome question and the second to the version question, which
    // is therefore shown[1]. For installed "9" with FailIfNewerPresent the second answer is Yes
    // and the result is still 1, so the user cannot override that refusal.
    ui_.answers = {IDYES, c.answer};
    PackageDescription description;
    description.mainExtra = c.extra;
    EXPECT_EQ(Install(description), c.expectedResult);
    ASSERT_GE(ui_.shown.size(), 2u);
    EXPECT_EQ(ui_.shown[1].text, Text(c.expectedText));
    EXPECT_EQ(fs::exists(AppDir() + "/tool.bin"), c.expectedResult == 0);
    std::error_code ec;
    fs::remove_all(AppDir(), ec);
  }
}

TEST_F(InstallFlowTest, ReadmeDialogsBeforeAndAfter) {
  PackageDescription description;
  // When decides the moment: 0 shows the file before the installation and 1 after it. The recorded
  // order of the two paths confirms this.
  description.mainExtra =
      "    { READMEDIALOGS:\n"
      "        { first:\n"
      "            (int)When=0\n"
      "            (string)ShowFile=" + root_.path() + "/pkg/readme.txt\n"
      "        } first;\n"
      "        { last:\n"
      "            (int)When=1\n"
      "            (string)ShowFile=" + root_.path() + "/pkg/after.txt\n"
      "        } last;\n"
      "    } READMEDIALOGS;\n";
  EXPECT_EQ(Install(description), 0);
  EXPECT_EQ(ui_.readmes, (std::vector<std::string>{root_.path() + "/pkg/readme.txt",
                                                   root_.path() + "/pkg/after.txt"}));
  ASSERT_EQ(Uninstall(), 0);

  // Leaving the first one with "Exit" stops before anything is done.
  ui_.Reset();
  context_.ui = &ui_;
  // A readme answer of 0 stands for "Exit". The flow then ends with 1, not with the 3 of a refused
  // welcome.
  ui_.readmeAnswer = 0;
  EXPECT_EQ(Install(description), 1);
  EXPECT_TRUE(ui_.Asked(Text(1033)));
  EXPECT_FALSE(fs::exists(AppDir()));
}

TEST_F(InstallFlowTest, AskedDestinationIsUsedAndSaved) {
  PackageDescription description;
  // The child's name, APP, ties the dialog to the destination of the same name, whose configured
  // path becomes the proposal.
  description.pathsExtra =
      "    { ASKDESTINATION:\n"
      "        { APP:\n"
      "            (string)Caption=Where\n"
      "            (string)Label=Choose the folder\n"
      "        } APP;\n"
      "    } ASKDESTINATION;\n";
  const std::string chosen = root_.path() + "/chosen/place";
  ui_.chosenDestination = chosen;
  ASSERT_EQ(Install(description), 0);
  ASSERT_EQ(ui_.proposedDestinations.size(), 1u);
  EXPECT_EQ(ui_.proposedDestinations[0], AppDir());
  EXPECT_TRUE(fs::exists(chosen + "/tool.bin"));
  // BasicAppLocation in MAIN names APP, so the record holds the folder the user chose and not the
  // configured default.
  EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE,
                      std::string(installer::config::registry::kUninstallKey) + "\\TestPkg", "BasicAppLocation"),
            chosen);

  // A later install over it takes the saved path and asks nothing.
  ui_.Reset();
  context_.ui = &ui_;
  // The saved location replaces the dialog, but the version question still appears because version
  // 5 meets an installed 5.
  ASSERT_EQ(Install(description), 0);
  EXPECT_TRUE(ui_.proposedDestinations.empty());
  EXPECT_TRUE(ui_.Asked(Text(1028)));
}

// Follows one locked file through the whole chain: the install stages the new copy and returns 2,
// the restart moves it into place, the run-once command fires, and the postponed run finishes the
// records so that an uninstall can remove everything.
TEST_F(InstallFlowTest, ALockedFileHandsOverToTheRestartAndThePostponedRunFinishes) {
  const auto before = Snapshot(root_.path(), "pkg");
  ASSERT_EQ(Install(), 0);
  const std::string app = AppDir();
  // An older copy is in use by another process.
  WriteFile(app + "/tool.bin", "tool v1\n");
  // Both file times are set to one billion seconds after the epoch, far older than the package's
  // file, so the comparison asked for by UseFileTime sees an outdated copy that needs replacing.
  struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
  ::utimensat(AT_FDCWD, (app + "/tool.bin").c_str(), old, 0);
  LockHolder lock(app + "/tool.bin");
  ASSERT_TRUE(lock.Locked());
  ui_.Reset();
  context_.ui = &ui_;
  // The result 2 reports that a restart is needed. PostSetup.cfg and the run-once value together
  // carry the remaining work across it, and until then the old content stays in place.
  ASSERT_EQ(Install(), 2);
  EXPECT_FALSE(ui_.Asked(Text(1002)));  // no farewell before the restart
  EXPECT_TRUE(fs::exists(app + "/PostSetup.cfg"));
  EXPECT_EQ(RegString(HKEY_CURRENT_USER, installer::config::registry::kRunOnceKey, "TestPkg"),
            "\"" + app + "/zepsetup\" /p \"PostSetup.cfg\"");
  const std::string startup = installer::FolderPath(installer::Folder::kStartup);
  EXPECT_TRUE(fs::exists(startup + "/tessary-runonce.desktop"));
  EXPECT_EQ(ReadFile(app + "/tool.bin"), "tool v1\n");

  // The restart: the lock goes and the pending operations put the staged copy in place.
  lock.Release();
  // A different boot id is how the test imitates a restart. It must be set before the pending
  // operations run, and the lock must be gone by then.
  installer::SetBootIdForTesting("the-next-boot");
  EXPECT_GE(installer::RunPendingOperations(), 1);
  EXPECT_EQ(ReadFile(app + "/tool.bin"), "tool v2\n");
  // The logon: the autostart entry runs the record's command (here the stand-in program) and
  // removes the record first.
  EXPECT_EQ(installer::RunOnceCommands(), 1);
  EXPECT_EQ(RegString(HKEY_CURRENT_USER, installer::config::registry::kRunOnceKey, "TestPkg"), "<none>");
  EXPECT_FALSE(fs::exists(startup + "/tessary-runonce.desktop"));
  ui_.Reset();
  installer::TextTable::Instance().ClearForTesting();
  // The same program path and mode that the recorded /p command would give.
  FlowContext after{app + "/zepsetup", installer::kFlagPostponed, &ui_};
  {
    PackageInstaller flow(app + "/PostSetup.cfg", &after);
    EXPECT_EQ(flow.PostponedInstall(), 0);
  }
  EXPECT_FALSE(fs::exists(app + "/PostSetup.cfg"));
  EXPECT_NE(ReadFile(app + "/Install.log").find("Postponed registering tool.bin"), std::string::npos);
  datatree::Section info((app + "/Uninstall.cfg").c_str(), 0);
  ASSERT_TRUE(info.Load());
  // The postponed run has to add tool.bin to the uninstall information, since the first run could
  // not finish that file.
  EXPECT_FALSE(info.SectionByName("tool.bin")->IsNull());
  // A missing PostSetup.cfg is text 1003.
  ui_.Reset();
  {
    PackageInstaller flow(app + "/PostSetup.cfg", &after);
    EXPECT_EQ(flow.PostponedInstall(), 1);
  }
  EXPECT_TRUE(ui_.Asked(Text(1003)));

  ASSERT_EQ(Uninstall(), 0);
  // The boot id is process-wide and would otherwise reach the tests that follow.
  installer::SetBootIdForTesting("");
  auto left = Snapshot(root_.path(), "pkg");
  // The queue of pending operations and its lock file belong to the restart mechanism and not to
  // the package, so an uninstall leaves them and the comparison has to skip them.
  left.erase("var/lib/tessary/system/pending-operations");
  left.erase("var/lib/tessary/system/pending-operations.lock");
  EXPECT_EQ(left, before);
}

TEST_F(InstallFlowTest, TheRestartQuestionFollowsAPostponedInstallButAScriptNeverRestarts) {
  ASSERT_EQ(Install(), 0);
  const std::string app = AppDir();
  const std::string marker = root_ / "restarted";
  // Instead of restarting the machine, the flow creates a marker file, and its existence shows
  // whether a restart was requested.
  installer::SetRestartCommandForTesting({"/bin/touch", marker});
  struct Case {
    bool quiet;
    bool restarted;
  };
  // The quiet round has to come first. The marker is not removed between rounds, so after the
  // other one it would exist and the check for "not restarted" would fail.
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.quiet);
    DeleteRecords();
    installer::SetBootIdForTesting(c.quiet ? "a-boot" : "another-boot");
    WriteFile(app + "/tool.bin", "tool v1\n");
    struct timespec old[2] = {{1000000000, 0}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, (app + "/tool.bin").c_str(), old, 0);
    // Lives for one round only, so the file is unlocked again before the next round overwrites it.
    LockHolder lock(app + "/tool.bin");
    ASSERT_TRUE(lock.Locked());
    installer::QuietFlowUi quiet;
    ui_.Reset();
    installer::CommandLine line;
    line.configPath = WritePackage();
    // The cast gives both branches of the conditional a common type, since pointers to two
    // different UI classes have none of their own.
    EXPECT_EQ(installer::RunFlow(line, program_, c.quiet ? static_cast<installer::FlowUi*>(&quiet) : &ui_), 2);
    EXPECT_EQ(fs::exists(marker), c.restarted);
    if (!c.quiet) {
      EXPECT_TRUE(ui_.Asked(Text(1015)));
    }
  }
  installer::SetRestartCommandForTesting({});
  installer::SetBootIdForTesting("");
}

TEST_F(InstallFlowTest, AStopFromTheClosingQuestionKeepsWhatWasDoneRecordedForTheUninstall) {
  const auto before = Snapshot(root_.path(), "pkg");
  // Step one is the paths and step two is tool.bin, so the stop falls before notes.txt. The
  // uninstall information must be saved even then, or the files already copied could not be
  // removed.
  ui_.stopAfterSteps = 2;  // the paths step and the first element
  EXPECT_EQ(Install(), 1);
  const std::string app = AppDir();
  EXPECT_TRUE(fs::exists(app + "/tool.bin"));
  EXPECT_FALSE(fs::exists(app + "/data/notes.txt"));
  ASSERT_TRUE(fs::exists(app + "/Uninstall.cfg"));
  EXPECT_NE(RegString(HKEY_LOCAL_MACHINE, std::string(installer::config::registry::kUninstallKey) + "\\TestPkg",
                      "UninstallString"),
            "<none>");
  ui_.Reset();
  ASSERT_EQ(Uninstall(), 0);
  EXPECT_EQ(Snapshot(root_.path(), "pkg"), before);
}

TEST_F(InstallFlowTest, SystemAndComDependencyChecks) {
  struct Case {
    const char* what;
    std::string extra;
    // The text only has to begin the shown message, since details may follow it.
    unsigned message;  // 0: none
    int result;
  };
  // Covers requirements that are met and ones that are not. An OSVER section whose only child does
  // not apply is refused with the same message as a version that is too low, so listing no fitting
  // system does not count as having no requirement.
  const Case cases[] = {
      {"os met", "    { OSVER:\n        { Any:\n            (int)RequiredVersionMajor=1\n        } Any;\n    } OSVER;\n", 0, 0},
      {"os not met", "    { OSVER:\n        { NT:\n            (int)RequiredVersionMajor=999\n        } NT;\n    } OSVER;\n", 1006, 1},
      {"os without a fitting child", "    { OSVER:\n        { Consumer:\n        } Consumer;\n    } OSVER;\n", 1006, 1},
      {"com missing", "    { COMDEPENDENCIES:\n        { Engine:\n            (string)ClassGUID={11111111-2222-3333-4444-555555555555}\n        } Engine;\n    } COMDEPENDENCIES;\n", 1062, 1},
      {"com present", "    { COMDEPENDENCIES:\n        { Engine:\n            (string)ClassGUID={66666666-2222-3333-4444-555555555555}\n            (string)Version=1.0.0.0\n        } Engine;\n    } COMDEPENDENCIES;\n", 0, 0},
      {"browser unknown", "    { IEVER:\n        (int)RequiredVersionMajor=6\n    } IEVER;\n", 1058, 1},
  };
  RegistryKey server(true, HKEY_CLASSES_ROOT, "CLSID\\{66666666-2222-3333-4444-555555555555}\\InprocServer32");
  // Registers a server for the class starting with 66666666, pointing at a file that carries a
  // version, so the "com present" case can meet its 1.0.0.0. The class starting with 11111111 is
  // left unregistered.
  ASSERT_TRUE(server.SetString("", TESSARY_VERSIONED_RAW));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without records or installed files, so tool.bin can exist afterwards only
    // if this case installed it.
    DeleteRecords();
    std::error_code ec;
    fs::remove_all(AppDir(), ec);
    ui_.Reset();
    PackageDescription description;
    description.mainExtra = c.extra;
    EXPECT_EQ(Install(description), c.result);
    if (c.message) {
      bool shown = false;
      for (const auto& s : ui_.shown) shown |= s.text.rfind(Text(c.message), 0) == 0;
      EXPECT_TRUE(shown);
    }
    EXPECT_EQ(fs::exists(AppDir() + "/tool.bin"), c.result == 0);
  }
}

// Each block breaks the package in a different way, and one snapshot taken at the start is
// compared after them, so a trace left by any of them would be noticed.
TEST_F(InstallFlowTest, BadPackagesEndWithAMessageAndTheSystemAsItWas) {
  const auto before = Snapshot(root_.path(), "pkg");
  {
    // No configuration at all.
    PackageInstaller flow(root_ / "pkg/Missing.cfg", &context_);
    EXPECT_EQ(flow.Install(), 1);
    EXPECT_TRUE(ui_.Asked(Text(1003)));
  }
  {
    // A destination that cannot be created (a file stands in its way).
    WriteFile(root_ / "blocker", "x");
    PackageDescription description;
    description.pathsExtra = "";
    std::string path = WritePackage(description);
    std::string text = ReadFile(path);
    // The newline in the search text makes it match the APP line alone, since the DATA line
    // continues with "\data" after the same beginning.
    text.replace(text.find("%PROGRAMFILES%\\TestPkg\n"), std::string("%PROGRAMFILES%\\TestPkg\n").size(),
                 root_.path() + "/blocker/app\n");
    WriteFile(path, text);
    ui_.Reset();
    PackageInstaller flow(path, &context_);
    EXPECT_EQ(flow.Install(), 1);
    bool shown = false;
    for (const auto& s : ui_.shown) shown |= s.text.find("/blocker/app") != std::string::npos;
    EXPECT_TRUE(shown);
    // The file lies outside pkg and would otherwise appear as a difference in the snapshot below.
    fs::remove(root_ / "blocker");
  }
  {
    // A file of the package is missing: nothing is created.
    fs::remove(root_ / "pkg/files/notes.txt");
    ui_.Reset();
    EXPECT_EQ(Install(), 1);
    bool shown = false;
    for (const auto& s : ui_.shown) shown |= s.text.find("notes.txt") != std::string::npos;
    EXPECT_TRUE(shown);
    // Put back so that the check below, when run as root, can only fail on the permissions.
    WriteFile(root_ / "pkg/files/notes.txt", "notes\n");
  }
  EXPECT_EQ(Snapshot(root_.path(), "pkg"), before);
  if (::geteuid() == 0) {
    // As root, a configuration that others may change is refused and named.
    std::string path = WritePackage();
    ::chmod(path.c_str(), 0666);
    ui_.Reset();
    PackageInstaller flow(path, &context_);
    EXPECT_EQ(flow.Install(), 1);
    // A single message means the refusal comes before the welcome question.
    ASSERT_EQ(ui_.shown.size(), 1u);
    EXPECT_NE(ui_.shown[0].text.find(path), std::string::npos);
    EXPECT_EQ(Snapshot(root_.path(), "pkg"), before);
  }
}

TEST_F(InstallFlowTest, AFailedSaveOfTheUninstallInformationIsShown) {
  // A directory where the file should go makes the save fail.
  fs::create_directories(AppDir() + "/Uninstall.cfg");
  // The save comes late, so the log already exists in the application folder and can hold the
  // error, but the result is still a failure.
  EXPECT_EQ(Install(), 1);
  EXPECT_TRUE(ui_.Asked(Text(1007)));
  EXPECT_NE(ReadFile(AppDir() + "/Install.log").find("Error saving uinstall info"), std::string::npos);
}

// Setup.cfg has an UNINSTALL section but not the UNINSTALLER section that an install writes into
// Uninstall.cfg. The single message shows that the refusal comes before any question.
TEST_F(InstallFlowTest, UninstallOfAPlainConfigurationIsRefused) {
  FlowContext context{program_, installer::kFlagUninstall, &ui_};
  PackageUninstaller flow(WritePackage(), &context);
  EXPECT_EQ(flow.Uninstall(), 1);
  ASSERT_EQ(ui_.shown.size(), 1u);
  EXPECT_EQ(ui_.shown[0].text, "The loaded configuration file does not contain uninstall infromation");
  EXPECT_EQ(ui_.shown[0].caption, "Quorvane Installer");
}

TEST_F(InstallFlowTest, UninstallAnsweredNoLeavesEverything) {
  ASSERT_EQ(Install(), 0);
  const auto installed = Snapshot(root_.path(), "pkg");
  ui_.Reset();
  ui_.answers = {IDNO};
  EXPECT_EQ(Uninstall(), 3);
  EXPECT_EQ(Snapshot(root_.path(), "pkg"), installed);
  // The second uninstall, now with the default answers, shows that the refused one left its
  // records complete enough to use.
  ui_.Reset();
  EXPECT_EQ(Uninstall(), 0);
}

}  // namespace
