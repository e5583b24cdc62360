// The real zepsetup writes and deletes only below the folders its paths were resolved against:
// each case runs it in a temporary install root beside a folder outside that root, whose
// contents must be the same afterwards.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "flow_test_util.h"
#include "installer/folder_map.h"
#include "installer/text_table.h"
#include "installer/zepsetup_program.h"
#include "platform/registry/registry.h"
#include "temp_root.h"

namespace {

using namespace flow_test;
using installer::Folder;

// Every entry below dir with what it holds: a file's bytes (a large one's size), "<dir>", or
// "-> target" for a link.
std::map<std::string, std::string> Contents(const std::string& dir) {
  // A directory that does not exist or cannot be read gives an empty or shortened map instead of
  // an exception. The iterator does not descend into linked directories, so a link to the outside
  // folder is listed as one entry and its target is not walked.
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string rel = fs::relative(it->path(), dir).string();
    // The link test has to come first, because is_directory follows links and would report a link
    // to a directory as a plain directory.
    if (it->is_symlink())
      out[rel] = "-> " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      out[rel] = "<dir>";
    else if (std::string bytes = ReadFile(it->path()); bytes.size() <= 256)
      out[rel] = bytes;
    else
      out[rel] = "<" + std::to_string(bytes.size()) + " bytes>";
  }
  return out;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Lets the same path be tried with the other separator, since package files may use either one.
std::string Backslashed(std::string text) {
  for (char& c : text)
    if (c == '/') c = '\\';
  return text;
}

// Builds a throwaway tree with an install root and, beside it, a victim folder that no run may
// touch. SetUp fills both, writes a small package into the media folder and takes a snapshot of
// the victim and of a neighbouring program folder. A test then writes a setup or uninstall file,
// runs the real program as a child process, and calls ExpectOutsideUntouched to compare the
// folders with their snapshots.
class ContainedInstall : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = base_ / "root";
    victim_ = base_ / "victim";
    // TempRoot has already pointed the variable at base_. Moving it one level down puts the victim
    // outside the install root but still inside the tree that is removed at the end. It has to be
    // set before the first FolderPath call below.
    setenv("TESSARY_INSTALL_ROOT", root_.c_str(), 1);
    // TEMPDIR is a folder of the map: inside the root here, so the folder outside stays outside.
    if (const char* tmp = std::getenv("TMPDIR")) savedTmp_ = tmp;
    fs::create_directories(root_ + "/tmp");
    setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
    for (Folder f : {Folder::kProgramFiles, Folder::kCommonFiles, Folder::kSystem, Folder::kWindows,
                     Folder::kDesktop, Folder::kPrograms, Folder::kStartMenu, Folder::kStartup})
      fs::create_directories(installer::FolderPath(f));
    { installer::InstanceGuard lockFileMade; }
    WriteFile(victim_ + "/precious.txt", "precious\n");
    // This file has the same name as the package's a.txt but other bytes, so an overwrite shows up
    // as changed content. The app.cfg below does the same for a merge.
    WriteFile(victim_ + "/h2/a.txt", "original\n");
    WriteFile(victim_ + "/app.cfg", "{ MAIN:\n    (string)Server=victim\n} MAIN;\n");
    // An empty directory, which would vanish from the snapshot if an uninstall removed it.
    fs::create_directories(victim_ + "/keep");
    // A neighbour in the same mapped folder: outside the package's own folder as well.
    neighbour_ = installer::FolderPath(Folder::kProgramFiles) + "/Neighbour";
    WriteFile(neighbour_ + "/n.txt", "neighbour\n");
    media_ = root_ + "/media";
    WriteFile(media_ + "/files/a.txt", "package\n");
    WriteFile(media_ + "/files/app.cfg", "{ MAIN:\n    (string)Server=package\n} MAIN;\n");
    // The installer program with the platform library it runs with, as a package ships them.
    fs::copy_file(ZEPSETUP_PATH, media_ + "/zepsetup");
    fs::copy_file(TESSARY_PLATFORM_PATH,
                  media_ + "/" + fs::path(TESSARY_PLATFORM_PATH).filename().string());
    // This must match the default APP entry in WriteSetup, because the tests look for the
    // installed files here.
    app_ = installer::FolderPath(Folder::kProgramFiles) + "/App";
    // From the package's folder up to the directory that holds the outside folder.
    for (const auto& part : fs::relative(app_, base_.path())) {
      (void)part;
      // One step up for each part of the path from base_ to app_. If that path were
      // root/programs/App, three parts would give ../../../, and app_ followed by up_ would be
      // base_ itself, from where victim/ can be reached.
      up_ += "../";
    }
    // Taken last, when the folders have their final content, since later comparisons are exact.
    victimBefore_ = Contents(victim_);
    neighbourBefore_ = Contents(neighbour_);
  }
  void TearDown() override {
    // An empty saved value means that TMPDIR was not set, so it is removed again and not set to an
    // empty string.
    if (savedTmp_.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", savedTmp_.c_str(), 1);
  }

  // Nothing outside the package's folder changed.
  void ExpectOutsideUntouched(const std::string& what) {
    EXPECT_EQ(Contents(victim_), victimBefore_) << what;
    EXPECT_EQ(Contents(neighbour_), neighbourBefore_) << what;
  }

  // Builds one entry for the FILES section. The element name is also the file name, and the source
  // %CD% leads through the PATHS section to the files folder of the package.
  static std::string Element(const std::string& name, const std::string& destination,
                             const std::string& className = "InstallTarget") {
    return "    { " + name + ": (ZEPInstBase." + className + ")\n        (string)source=%CD%\n" +
           "        (string)destination=" + destination + "\n    } " + name + ";\n";
  }

  // Writes the configuration that Install runs. The app text becomes the APP path, which
  // BasicAppLocation names as the package's own folder. The mainExtra text is placed before the
  // end of MAIN, so it can hold settings or nested sections of MAIN.
  void WriteSetup(const std::string& files, const std::string& app = "%PROGRAMFILES%\\App",
                  const std::string& mainExtra = "") {
    WriteFile(media_ + "/Setup.cfg",
              "{ MAIN:\n    (string)SelfSignature=Contained\n    (int)PackageVersion=1\n"
              "    (string)BasicAppLocation=APP\n    (string)LogFilenamePrefix=Contained\n"
              "    (int)SuppressInitialQuestion=1\n" +
                  mainExtra +
                  "} MAIN;\n"
                  "{ UNINSTALL:\n    (string)InfoFilename=Uninstall.cfg\n    (string)DisplayName=Contained\n"
                  "    (string)RegSubkeyName=Contained\n} UNINSTALL;\n"
                  "{ PATHS:\n    { DESTINATION:\n        (string)APP=" +
                  app +
                  "\n    } DESTINATION;\n    { SOURCE:\n        (string)CD=files\n    } SOURCE;\n} PATHS;\n"
                  "{ FILES:\n" +
                  files + "} FILES;\n");
  }

  int Install(const std::string& files, std::string* errors, const std::string& app = "%PROGRAMFILES%\\App",
              const std::string& mainExtra = "") {
    // The setup file is rewritten on each call, so anything a test appended to it by hand is lost
    // here.
    WriteSetup(files, app, mainExtra);
    return RunProgramAt(media_ + "/zepsetup", {"--quiet", media_ + "/Setup.cfg"}, errors);
  }

  // The uninstall of the installed package (its installer copy and information).
  int UninstallInstalled(std::string* errors) {
    // Runs the copy that the install placed in the package folder, so the uninstall also has to
    // remove the program it is running from.
    return RunProgramAt(app_ + "/zepsetup", {"--quiet", "/u", "Uninstall.cfg"}, errors);
  }

  // An uninstall information file of these sections, run by the package's program.
  int Uninstall(const std::string& sections, std::string* errors,
                const std::string& log = std::string()) {
    // No install has to come first, so the folder for the information file and the log may not
    // exist yet.
    fs::create_directories(app_);
    WriteFile(app_ + "/Uninstall.cfg",
              sections + "{ UNINSTALLER:\n    (string)RegSubkeyName=Contained\n    (string)SelfSignature=Contained\n" +
                  "    (string)LogFilepath=" + (log.empty() ? app_ + "/Uninstall.log" : log) +
                  "\n} UNINSTALLER;\n");
    // The program runs from the media folder here, not from the package folder, so a test can
    // check afterwards that it is still there.
    return RunProgramAt(media_ + "/zepsetup", {"--quiet", "/u", app_ + "/Uninstall.cfg"}, errors);
  }

  // Back to an empty package folder (a link in its place is removed as a link).
  void ResetApp() {
    // The error code is ignored on purpose of the first call in a test, when there may be nothing
    // to remove.
    std::error_code ec;
    fs::remove_all(app_, ec);
    // The programs folder is emptied as well, so that nothing an earlier case put there carries
    // over, and it is created again because SetUp provides it.
    fs::remove_all(installer::FolderPath(Folder::kPrograms), ec);
    fs::create_directories(installer::FolderPath(Folder::kPrograms));
  }

  // Owns the whole tree. As a member it is built before SetUp runs and destroyed after TearDown,
  // so the paths below stay valid for the whole test.
  installer_test::TempRoot base_;
  std::string root_, victim_, neighbour_, media_, app_, up_, savedTmp_;
  std::map<std::string, std::string> victimBefore_, neighbourBefore_;
};

TEST_F(ContainedInstall, DestinationsThatLeaveTheirFolderAreRefusedBeforeAnythingIsCopied) {
  struct Case {
    std::string what;
    std::function<void()> prepare;
    std::string files;
    std::string app;    // PATHS\DESTINATION\APP
    std::string named;  // the element or entry the message names
    std::string path;   // the path it names
  };
  const std::string defaultApp = "%PROGRAMFILES%\\App";
  // The first cases leave the folder by the text of the path alone, the last three through links
  // that already exist on disk. In the merge case the a.txt element is valid by itself, which
  // shows that one bad element stops the whole package.
  const Case cases[] = {
      {"parent parts", [] {}, Element("a.txt", "%APP%/" + up_ + "victim/h1"), defaultApp, "a.txt",
       victim_ + "/h1/a.txt"},
      {"parent parts with backslashes", [] {}, Element("a.txt", Backslashed("%APP%/" + up_ + "victim/h1")),
       defaultApp, "a.txt", victim_ + "/h1/a.txt"},
      {"into the neighbour", [] {}, Element("a.txt", "%APP%/../Neighbour"), defaultApp, "a.txt",
       neighbour_ + "/a.txt"},
      {"absolute, outside every mapped folder", [] {}, Element("a.txt", victim_ + "/h2"), defaultApp, "a.txt",
       victim_ + "/h2/a.txt"},
      {"the package's folder outside every mapped folder", [] {}, Element("a.txt", "%APP%"), victim_ + "/app",
       "APP", victim_ + "/app"},
      {"a subfolder that is a link to outside",
       [&] {
         fs::create_directories(app_);
         // The refusal names the link itself, not the a.txt below it, so the expected path ends at
         // sub.
         fs::create_directory_symlink(victim_, app_ + "/sub");
       },
       Element("a.txt", "%APP%/sub"), defaultApp, "a.txt", app_ + "/sub"},
      {"the package's folder is a link to outside", [&] { fs::create_directory_symlink(victim_, app_); },
       Element("a.txt", "%APP%"), defaultApp, "APP", app_},
      {"a merge target that is a link to outside",
       [&] {
         fs::create_directories(app_);
         fs::create_symlink(victim_ + "/app.cfg", app_ + "/app.cfg");
       },
       Element("a.txt", "%APP%") + Element("app.cfg", "%APP%", "InstallConfig"), defaultApp, "app.cfg",
       app_ + "/app.cfg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetApp();
    // Has to follow ResetApp, which would otherwise delete the links just made.
    c.prepare();
    std::string errors;
    EXPECT_NE(Install(c.files, &errors, c.app), 0);
    // The message shows the resolved path: %APP%/ with the parent parts and victim/h1 is reported
    // as the h1/a.txt below the victim folder.
    EXPECT_TRUE(Contains(errors, c.named + ": ") && Contains(errors, c.path)) << errors;
    ExpectOutsideUntouched(c.what);
    // Refused before anything was copied: not even the package's own file inside.
    EXPECT_FALSE(installer_test::Exists(app_ + "/a.txt"));
    EXPECT_FALSE(installer_test::Exists(app_ + "/Uninstall.cfg"));
  }
}

TEST_F(ContainedInstall, LinksInPlaceOfTheLogAndTheUninstallInformationAreNeverFollowed) {
  fs::create_directories(app_);
  // The log name is the LogFilenamePrefix of the setup followed by Install.log. If the program
  // opened these links for writing, precious.txt would be overwritten.
  fs::create_symlink(victim_ + "/precious.txt", app_ + "/ContainedInstall.log");
  fs::create_symlink(victim_ + "/precious.txt", app_ + "/Uninstall.cfg");
  std::string errors;
  ASSERT_EQ(Install(Element("a.txt", "%APP%"), &errors), 0) << errors;
  ExpectOutsideUntouched("install");
  EXPECT_EQ(ReadFile(app_ + "/a.txt"), "package\n");
  // The link has to be replaced by a file of its own, not merely left unwritten.
  EXPECT_FALSE(fs::is_symlink(app_ + "/ContainedInstall.log"));
  EXPECT_FALSE(fs::is_symlink(app_ + "/Uninstall.cfg"));
  EXPECT_EQ(UninstallInstalled(&errors), 0) << errors;
  // With the files, the log, the information and the program copy gone, the folder itself has to
  // go too.
  EXPECT_FALSE(installer_test::Exists(app_));
  ExpectOutsideUntouched("uninstall");
}

TEST_F(ContainedInstall, ShortcutsGoOnlyBelowTheFoldersOfTheMap) {
  // One entry with two locations, an absolute one and one that climbs out of the desktop folder.
  // The parent parts in up_ were counted from app_, so the second one relies on the desktop folder
  // lying as many levels below base_ as app_ does.
  const std::string links =
      "{ LINKS:\n    { outside:\n        (string)Name=outside.desktop\n        (string)Link=%APP%\\a.txt\n"
      "        (string)location=" + victim_ + "\n        (string)location=%DESKTOP%/" + up_ + "victim/keep\n"
      "    } outside;\n} LINKS;\n";
  std::string errors;
  WriteSetup(Element("a.txt", "%APP%"));
  // LINKS is a top-level section, so it can simply be appended to the finished setup file.
  WriteFile(media_ + "/Setup.cfg", ReadFile(media_ + "/Setup.cfg") + links);
  // A refused link is reported but the run still succeeds, unlike a refused file destination,
  // which stops the install.
  EXPECT_EQ(RunProgramAt(media_ + "/zepsetup", {"--quiet", media_ + "/Setup.cfg"}, &errors), 0) << errors;
  EXPECT_TRUE(Contains(errors, "Refused link outside: " + victim_ + "/outside.desktop")) << errors;
  EXPECT_TRUE(Contains(errors, "Refused link outside: " + victim_ + "/keep/outside.desktop")) << errors;
  ExpectOutsideUntouched("links");
  EXPECT_EQ(UninstallInstalled(&errors), 0) << errors;
}

TEST_F(ContainedInstall, TheUninstallDeletesNothingOutsideTheFoldersOfTheMap) {
  struct Case {
    std::string what;
    std::function<void()> prepare;
    std::string sections;
    int exitCode;
  };
  // Builds one uninstall element. The className decides whether the location is treated as a
  // single file or as a whole subfolder.
  auto target = [](const std::string& location, const std::string& className = "UninstallTarget") {
    return "{ outside: (ZEPInstBase." + className + ")\n    (string)location=" + location +
           "\n    (int)COMUnregister=1\n} outside;\n";
  };
  // Elements carry their path as a location value. DIRECTORIES and LINKS use the path as the name
  // of the entry and a number as its value, so both ways of naming a path are covered.
  const Case cases[] = {
      {"parent parts", [] {}, target(app_ + "/" + up_ + "victim/precious.txt"), 1},
      {"parent parts with backslashes", [] {}, target(Backslashed(app_ + "/" + up_ + "victim/precious.txt")), 1},
      {"absolute", [] {}, target(victim_ + "/precious.txt"), 1},
      {"through a link to outside",
       [&] {
         fs::create_directories(app_);
         fs::create_directory_symlink(victim_, app_ + "/sub");
       },
       target(app_ + "/sub/precious.txt"), 1},
      {"a whole tree outside", [] {}, target(victim_, "UninstallSubdir"), 1},
      {"a recorded directory outside", [] {}, "{ DIRECTORIES:\n    (int)" + victim_ + "/keep=1\n} DIRECTORIES;\n",
       1},
      {"a recorded shortcut outside", [] {}, "{ LINKS:\n    (int)" + victim_ + "/precious.txt=2\n} LINKS;\n", 1},
      {"the running program's directory, outside", [] {}, "{ DIRECTORIES:\n    (int)" + media_ + "=1\n} DIRECTORIES;\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetApp();
    c.prepare();
    std::string errors;
    EXPECT_EQ(Uninstall(c.sections, &errors), c.exitCode) << errors;
    ExpectOutsideUntouched(c.what);
    EXPECT_TRUE(installer_test::Exists(media_ + "/zepsetup"));
    // The refusal must reach the log, which lies inside the package folder and can therefore be
    // written.
    EXPECT_TRUE(Contains(ReadFile(app_ + "/Uninstall.log"), "Refused")) << ReadFile(app_ + "/Uninstall.log");
  }
  // The log itself is written only inside.
  ResetApp();
  std::string errors;
  // No sections means nothing to delete, so only the log path is at stake. Refusing it does not
  // fail the run, and the message is looked for in the error output since the log was not opened
  // there.
  EXPECT_EQ(Uninstall("", &errors, victim_ + "/precious.txt"), 0) << errors;
  EXPECT_TRUE(Contains(errors, "Refused the uninstall log")) << errors;
  ExpectOutsideUntouched("log");
}

TEST_F(ContainedInstall, RegistryDeletesOfARootsFirstTwoLevelsAreRefused) {
  // These keys lie below the two HKCU keys that the uninstall asks to delete. Were either delete
  // carried out with its subkeys, at least one of these would be gone.
  const std::pair<HKEY, const char*> others[] = {{HKEY_CURRENT_USER, "Software\\OtherVendor\\Pkg"},
                                                 {HKEY_CURRENT_USER, "Software\\Quorvane\\Other"}};
  for (auto [root, path] : others) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS);
    RegCloseKey(key);
  }
  // The third key to delete is one level deeper and has a subkey, so its removal shows that
  // permitted deletes still work and take the subkeys along.
  HKEY own = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Quorvane\\ContainedPkg\\Sub", 0, nullptr, 0,
                            KEY_ALL_ACCESS, nullptr, &own, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(own);
  std::string errors;
  // The names under UNINSTALL are full key paths. Software is the first level below the root and
  // Software\Quorvane the second, and both are refused. Software\Quorvane\ContainedPkg is the
  // third and is deleted.
  Uninstall("{ settings: (ZEPInstBase.UninstallRegistry)\n    { UNINSTALL:\n"
            "        { HKCU\\Software:\n        } HKCU\\Software;\n"
            "        { HKCU\\Software\\Quorvane:\n        } HKCU\\Software\\Quorvane;\n"
            "        { HKLM\\Software\\Quorvane\\ContainedPkg:\n        } HKLM\\Software\\Quorvane\\ContainedPkg;\n"
            "    } UNINSTALL;\n} settings;\n",
            &errors);
  for (auto [root, path] : others) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(root, path, 0, KEY_READ, &key), ERROR_SUCCESS) << path;
    if (key) RegCloseKey(key);
  }
  HKEY gone = nullptr;
  EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Quorvane\\ContainedPkg", 0, KEY_READ, &gone),
            ERROR_SUCCESS);
  const std::string log = ReadFile(app_ + "/Uninstall.log");
  // The colon ends the key name, so the message for the deeper key cannot satisfy the check for
  // the shorter one.
  EXPECT_TRUE(Contains(log, "Refused to delete HKCU\\Software:")) << log;
  EXPECT_TRUE(Contains(log, "Refused to delete HKCU\\Software\\Quorvane:")) << log;
  // The keys were made by this process and not by a package, so the test removes them itself.
  for (auto [root, path] : others) RegDeleteKeyA(root, path);
}

// Random destinations, merge targets and locations from '..', '.', separators and links.
TEST_F(ContainedInstall, RandomPathsNeverWriteOrDeleteOutsideTheirFolder) {
  // The fixed seed makes a failing path come up again on the next run, and the trace messages
  // below show which one it was.
  std::mt19937 random(20270105);
  // The parent part is listed twice to make climbing more likely. The empty part gives doubled or
  // trailing separators, and out is the name of the links that lead to the victim folder.
  const std::vector<std::string> parts = {"..", ".", "sub", "out", "deep", "", "..", "sub/out"};
  const std::vector<std::string> separators = {"/", "\\", "//"};
  auto tail = [&] {
    std::string text;
    // One to five parts. A result such as /sub/..//out looks harmless as text, but it goes into
    // sub, back again, and then through the link to the victim folder.
    int n = 1 + static_cast<int>(random() % 5);
    for (int i = 0; i < n; ++i) text += separators[random() % separators.size()] + parts[random() % parts.size()];
    return text;
  };
  // Each run starts from the same tree, because an earlier run may have removed or replaced the
  // links.
  auto prepare = [&] {
    ResetApp();
    fs::create_directories(app_ + "/sub");
    fs::create_directories(app_ + "/deep");
    fs::create_directory_symlink(victim_, app_ + "/out");
    fs::create_directory_symlink(victim_, app_ + "/sub/out");
    // Lies where a random path ending in deep would merge app.cfg, so the merge would go through
    // the link into the victim's file.
    fs::create_symlink(victim_ + "/app.cfg", app_ + "/deep/app.cfg");
  };
  constexpr int kRounds = 12;
  for (int round = 0; round < kRounds; ++round) {
    for (const char* className : {"InstallTarget", "InstallConfig"}) {
      // Each class needs a file it can handle, so the merge gets the configuration file and the
      // plain copy gets the text file.
      const std::string name = std::string(className) == "InstallConfig" ? "app.cfg" : "a.txt";
      const std::string destination = "%APP%" + tail();
      SCOPED_TRACE(std::string(className) + " to " + destination);
      prepare();
      std::string errors;
      // Both outcomes are allowed, since some random paths stay inside. After a successful install
      // the uninstall runs too, because the paths it recorded must not lead outside either.
      if (Install(Element(name, destination, className), &errors) == 0) UninstallInstalled(&errors);
      ExpectOutsideUntouched(destination);
    }
    // About half of the locations end in the name of a real file of the victim, so a path through
    // the out link names exactly precious.txt. The others name a directory.
    const std::string location = app_ + tail() + (random() % 2 ? "/precious.txt" : "");
    SCOPED_TRACE("location " + location);
    prepare();
    std::string errors;
    // The same location is given as a file, as a whole tree and as a recorded directory, so one
    // run tries three ways of deleting it.
    Uninstall("{ outside: (ZEPInstBase.UninstallTarget)\n    (string)location=" + location +
                  "\n} outside;\n{ tree: (ZEPInstBase.UninstallSubdir)\n    (string)location=" + location +
                  "\n} tree;\n{ DIRECTORIES:\n    (int)" + location + "=1\n} DIRECTORIES;\n",
              &errors);
    ExpectOutsideUntouched(location);
  }
}

TEST_F(ContainedInstall, ADirectoryInTheWayIsAPlainFailure) {
  // Creates a directory with the name of the file to be installed, holding something that belongs
  // to the user.
  WriteFile(app_ + "/a.txt/mine.txt", "the user's\n");
  std::string errors;
  EXPECT_EQ(Install(Element("a.txt", "%APP%"), &errors), 1);
  EXPECT_TRUE(Contains(errors, "a.txt") && Contains(errors, "A directory is in the way: " + app_ + "/a.txt"))
      << errors;
  // An entry for a.txt would make the uninstall act on the user's directory, so a copy that failed
  // must not stay recorded.
  EXPECT_FALSE(Contains(ReadFile(app_ + "/Uninstall.cfg"), "a.txt")) << ReadFile(app_ + "/Uninstall.cfg");
  // No restart, nothing of the user's removed, and the next run is not blocked.
  EXPECT_EQ(UninstallInstalled(&errors), 0) << errors;
  EXPECT_EQ(ReadFile(app_ + "/a.txt/mine.txt"), "the user's\n");
  // Clears the obstacle, so that the next install shows the failed run left nothing that blocks
  // it.
  fs::remove_all(app_);
  EXPECT_EQ(Install(Element("a.txt", "%APP%"), &errors), 0) << errors;
  EXPECT_EQ(ReadFile(app_ + "/a.txt"), "package\n");
  EXPECT_EQ(UninstallInstalled(&errors), 0) << errors;
}

TEST_F(ContainedInstall, FailuresSayWhyAndFailTheRun) {
  struct Case {
    std::string what;
    std::string files;
    std::string mainExtra;
    int exitCode;
    std::string said;
  };
  // An element whose class installs nothing is skipped with a message and the run still succeeds.
  // That includes a class name in the wrong case, since the names are compared exactly. A
  // destination directory or a readme that does not exist fails the run.
  const Case cases[] = {
      {"a missing directory", Element("a.txt", "%APP%/missing"), "", 1,
       "The directory " + app_ + "/missing does not exist."},
      {"an unknown class", Element("a.txt", "%APP%", "Frobnicate"), "", 0,
       "Skipped element a.txt: the class ZEPInstBase.Frobnicate installs nothing"},
      {"a wrongly cased class", "    { a.txt: (zepinstbase.installtarget)\n        (string)source=%CD%\n"
                                "        (string)destination=%APP%\n    } a.txt;\n",
       "", 0, "Skipped element a.txt: the class zepinstbase.installtarget installs nothing"},
      {"an uninstall class", Element("a.txt", "%APP%", "UninstallTarget"), "", 0,
       "Skipped element a.txt: the class ZEPInstBase.UninstallTarget installs nothing"},
      {"a missing readme", Element("a.txt", "%APP%"),
       "    { ReadmeDialogs:\n        { first:\n            (string)ShowFile=" + root_ +
           "/nothing.txt\n            (int)When=0\n        } first;\n    } ReadmeDialogs;\n",
       1, root_ + "/nothing.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetApp();
    std::string errors;
    EXPECT_EQ(Install(c.files, &errors, "%PROGRAMFILES%\\App", c.mainExtra), c.exitCode) << errors;
    EXPECT_TRUE(Contains(errors, c.said)) << errors;
    // For the runs that succeed, the log must carry the message as well, as the exit code gives no
    // hint of the skipped element.
    if (c.exitCode == 0) {
      EXPECT_TRUE(Contains(ReadFile(app_ + "/ContainedInstall.log"), c.said));
    }
    // Whether a failed run got as far as copying its program depends on the case, so the uninstall
    // runs only if the copy is there.
    if (installer_test::Exists(app_ + "/zepsetup")) UninstallInstalled(&errors);
  }
  // A configuration without uninstall information given to the uninstaller.
  std::string errors;
  // A setup file has no UNINSTALLER section, so the program has to refuse it instead of finishing
  // with nothing done.
  EXPECT_EQ(RunProgramAt(media_ + "/zepsetup", {"--quiet", "/u", media_ + "/Setup.cfg"}, &errors), 1);
  EXPECT_TRUE(Contains(errors, "does not contain uninstall")) << errors;
}

TEST_F(ContainedInstall, AKilledInstallLeavesNothingAfterARerunAndAnUninstall) {
  // A package large enough to be killed while it copies.
  std::string files;
  // 300 files of 64 KiB are 18.75 MiB, which leaves plenty to copy when the twenty-first file
  // appears.
  for (int i = 0; i < 300; ++i) {
    std::string name = "f" + std::to_string(i) + ".bin";
    WriteFile(media_ + "/files/" + name, std::string(64 * 1024, static_cast<char>('a' + i % 26)));
    files += Element(name, "%APP%");
  }
  // The first run is spawned directly and not through Install, so the setup file has to be written
  // here.
  WriteSetup(files);
  // What the package may change; the uninstall log is kept in TEMPDIR.
  auto state = [&] {
    auto all = Contents(root_);
    // Drops the entries whose path starts with tmp or media, leaving the mapped folders and
    // whatever else lies in the root for the comparison.
    std::erase_if(all, [](const auto& entry) {
      return entry.first.rfind("tmp", 0) == 0 || entry.first.rfind("media", 0) == 0;
    });
    return all;
  };
  const auto before = state();

  std::string program = media_ + "/zepsetup", quiet = "--quiet", setup = media_ + "/Setup.cfg";
  // posix_spawn takes pointers to writable characters, so the strings are named variables that
  // outlive the call. The null pointer ends the list.
  char* argv[] = {program.data(), quiet.data(), setup.data(), nullptr};
  pid_t installer = 0;
  // Started without waiting, because the test needs the process id while the install is still
  // running.
  ASSERT_EQ(posix_spawn(&installer, program.c_str(), nullptr, nullptr, argv, environ), 0);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // Waits for the file with index 20, so the kill falls in the middle of the copying. The deadline
  // keeps an install that never gets there from hanging the test.
  while (!installer_test::Exists(app_ + "/f20.bin") && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ::kill(installer, SIGKILL);
  int status = 0;
  ::waitpid(installer, &status, 0);
  // If the install had already finished, the status would show a normal exit and the test would
  // prove nothing about an interrupted run.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the install ended before it was killed";
  ASSERT_TRUE(installer_test::Exists(app_ + "/f20.bin"));
  // Every file the killed run placed was recorded before its copy began.
  const std::string recorded = ReadFile(app_ + "/Uninstall.cfg");
  // Checks the files 0 to 20, each as a complete location line with its line ending, so a
  // half-written entry does not pass.
  for (int i = 0; i <= 20; ++i)
    EXPECT_TRUE(Contains(recorded, "location=" + app_ + "/f" + std::to_string(i) + ".bin\r\n")) << i;
  // The closing section is there even though the run was cut off, so the information file can be
  // used for an uninstall at any point of the copying.
  EXPECT_TRUE(Contains(recorded, "{ UNINSTALLER:"));
  // The temporary a copy of the killed run may have left (it names that run's pid).
  WriteFile(app_ + "/.f21.bin.tmp" + std::to_string(installer) + "_21", "half");

  std::string errors;
  // The rerun has to cope with a partly filled folder and the information file of a dead process.
  ASSERT_EQ(Install(files, &errors), 0) << errors;
  // The name carries the process id of the killed run, so the rerun must recognise a temporary
  // that it did not create itself.
  EXPECT_FALSE(installer_test::Exists(app_ + "/.f21.bin.tmp" + std::to_string(installer) + "_21"));
  ASSERT_EQ(UninstallInstalled(&errors), 0) << errors;
  // Compares the whole rest of the root, so a file, link or directory left by either of the two
  // runs would show up here.
  EXPECT_EQ(state(), before);
}

}  // namespace
