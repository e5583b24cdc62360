#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "datatree/section.h"
#include "installer/folder_map.h"
#include "installer/install_log.h"
#include "installer/pending_operations.h"
#include "installer/registry_key.h"
#include "installer/setup_helpers.h"
#include "platform/fs/file_copy.h"
#include "platform/fs/zone_identifier.h"
#include "temp_root.h"

namespace {

using namespace installer;
using installer_test::Exists;
using installer_test::ReadFile;
using installer_test::TempRoot;

// A helper process that holds an exclusive flock on a file until it is released.
class LockHolder {
 public:
  explicit LockHolder(const std::string& path) {
    int ready[2], release[2];
    if (pipe(ready) != 0 || pipe(release) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(release[1]);
      int fd = open(path.c_str(), O_RDONLY);
      char byte = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      if (write(ready[1], &byte, 1) != 1) _exit(2);
      while (read(release[0], &byte, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_ = release[1];
    char byte = 0;
    locked_ = read(ready[0], &byte, 1) == 1 && byte == 'y';
    close(ready[0]);
  }
  ~LockHolder() { Release(); }
  bool locked() const { return locked_; }
  void Release() {
    if (release_ >= 0) close(release_);
    release_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_ = -1;
  bool locked_ = false;
};

class SetupHelpersTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetBootIdForTesting("");
    SetLogPath("");
  }
  TempRoot root;
};

TEST_F(SetupHelpersTest, FileAndDirectoryTests) {
  std::string file = root.Write("d/f", "x");
  EXPECT_TRUE(FileExists(file));
  EXPECT_FALSE(FileExists(root / "d"));
  EXPECT_TRUE(PathExists(root / "d"));
  EXPECT_TRUE(DirectoryExists(root / "d/"));
  EXPECT_FALSE(DirectoryExists(file));
  EXPECT_FALSE(DirectoryExists(""));
  EXPECT_FALSE(PathExists(root / "none"));
}

TEST_F(SetupHelpersTest, DiskSpaceIsSixtyFourBitOnTheDestinationsFileSystem) {
  struct statvfs info;
  ASSERT_EQ(statvfs(root.path().c_str(), &info), 0);
  std::uint64_t available = 0, total = 0, totalFree = 0;
  // A destination that does not exist yet is measured on its nearest existing folder.
  ASSERT_TRUE(GetDiskSpace(root / "not/yet/here", &available, &total, &totalFree));
  EXPECT_EQ(total, static_cast<std::uint64_t>(info.f_blocks) * info.f_frsize);
  EXPECT_GE(totalFree, available);
  EXPECT_GT(total, 0u);
  EXPECT_TRUE(HasFreeSpace(root.path(), 0) == (available > 0));
  EXPECT_FALSE(HasFreeSpace(root.path(), UINT64_MAX));
  // More than 4 GB required: no 32-bit shortcut makes that "enough".
  if (available < (std::uint64_t{5} << 30)) {
    EXPECT_FALSE(HasFreeSpace(root.path(), std::uint64_t{5} << 30));
  }
  std::string shortOf;
  EXPECT_TRUE(HasFreeSpaceOnDestinations({{root / "a", 1}, {root / "b", 1}}, &shortOf));
  // Two needs on one file system count together (each alone would fit).
  const std::uint64_t part = available / 10 * 6;
  EXPECT_TRUE(HasFreeSpace(root / "a", part));
  EXPECT_FALSE(HasFreeSpaceOnDestinations({{root / "a", part}, {root / "b/c", part}}, &shortOf));
  EXPECT_EQ(shortOf, root / "a");
}

TEST_F(SetupHelpersTest, CreateDirectorySequentiallyMakesAndClearsReadOnly) {
  std::string existing = root.MakeDir("ro");
  chmod(existing.c_str(), 0555);
  EXPECT_TRUE(CreateDirectorySequentially(root / "ro/new/deeper"));
  EXPECT_TRUE(DirectoryExists(root / "ro/new/deeper"));
  struct stat info;
  ASSERT_EQ(stat(existing.c_str(), &info), 0);
  EXPECT_TRUE(info.st_mode & S_IWUSR);
  EXPECT_TRUE(CreateDirectorySequentially(root / "ro/new/deeper"));
  EXPECT_FALSE(CreateDirectorySequentially("relative/path"));
  EXPECT_FALSE(CreateDirectorySequentially(""));
  EXPECT_FALSE(CreateDirectorySequentially("/"));
  std::string file = root.Write("file", "x");
  EXPECT_FALSE(CreateDirectorySequentially(file + "/sub"));
}

TEST_F(SetupHelpersTest, RemoveDirectoryTreeKeepsTheFoldersAboveAReadOnlyFile) {
  root.Write("tree/a/b/locked", "1");
  root.Write("tree/a/other", "2");
  root.Write("tree/top", "3");
  chmod((root / "tree/a/b/locked").c_str(), 0444);
  EXPECT_FALSE(RemoveDirectoryTree(root / "tree"));
  EXPECT_TRUE(Exists(root / "tree/a/b/locked"));
  EXPECT_FALSE(Exists(root / "tree/a/other"));
  EXPECT_FALSE(Exists(root / "tree/top"));
  chmod((root / "tree/a/b/locked").c_str(), 0644);
  ASSERT_EQ(symlink(root.Write("outside/keep", "k").c_str(), (root / "tree/link").c_str()), 0);
  EXPECT_TRUE(RemoveDirectoryTree(root / "tree"));
  EXPECT_FALSE(Exists(root / "tree"));
  EXPECT_EQ(ReadFile(root / "outside/keep"), "k");
  EXPECT_FALSE(RemoveDirectoryTree(root / "tree"));
}

TEST_F(SetupHelpersTest, ModuleDirectoryIsTheRunningProgramsFolder) {
  std::string directory, name, full;
  GetModuleDirectory(&directory, &name, &full);
  EXPECT_EQ(name, "test_installer");
  EXPECT_EQ(full, directory + "/" + name);
  EXPECT_NE(directory.back(), '/');
}

TEST_F(SetupHelpersTest, ALockedDestinationIsReplacedWhenThePendingOperationsRun) {
  SetBootIdForTesting("boot-one");
  std::string target = root.Write("opt/app/lib.so", "old");
  std::string source = root.Write("package/lib.so", "new");
  LockHolder holder(target);
  ASSERT_TRUE(holder.locked());
  EXPECT_TRUE(platform::fs::IsFileLocked(target));
  EXPECT_EQ(platform::fs::CopyFileReplacing(source, target, false),
            platform::fs::CopyResult::kLocked);
  EXPECT_EQ(ReadFile(target), "old");
  // The copy waits beside the target for the restart.
  std::string staged;
  ASSERT_TRUE(ScheduleReplaceAtRestart(source, target, &staged));
  EXPECT_EQ(staged, root / "opt/app/.lib.so.restart0");
  EXPECT_EQ(ReadFile(staged), "new");
  std::string stale = root.Write("opt/app/stale.dat", "x");
  ASSERT_TRUE(ScheduleAtRestart(stale, ""));
  EXPECT_EQ(PendingOperationsFile(), FolderPath(Folder::kWindows) + "/pending-operations");
  EXPECT_TRUE(Exists(PendingOperationsFile()));
  ASSERT_EQ(PendingOperations().size(), 2u);
  EXPECT_EQ(PendingOperations()[0].bootId, "boot-one");
  EXPECT_FALSE(ScheduleAtRestart("relative", ""));

  // Not in the same boot.
  EXPECT_EQ(RunPendingOperations(), 0);
  EXPECT_EQ(ReadFile(target), "old");
  holder.Release();
  SetLogPath(root / "Install.log");
  SetBootIdForTesting("boot-two");
  EXPECT_EQ(RunPendingOperations(), 2);
  EXPECT_EQ(ReadFile(target), "new");
  EXPECT_FALSE(Exists(staged));
  EXPECT_FALSE(Exists(stale));
  EXPECT_TRUE(PendingOperations().empty());
  EXPECT_FALSE(Exists(PendingOperationsFile()));
  EXPECT_EQ(RunPendingOperations(), 0);
  EXPECT_EQ(ReadFile(root / "Install.log"),
            "Replaced at restart: " + target + " by " + staged + "\nDeleted at restart: " + stale +
                "\n");
}

TEST_F(SetupHelpersTest, ThePendingRestartMarkerHoldsUntilTheNextBoot) {
  SetBootIdForTesting("boot-one");
  std::string dir = root.MakeDir("install");
  EXPECT_FALSE(IsRestartPending("{PKG}", dir));
  RegisterPendingReboot("{PKG}", dir);
  EXPECT_TRUE(IsRestartPending("{PKG}", dir));
  EXPECT_TRUE(IsRestartPending("{pkg}", dir));
  EXPECT_FALSE(IsRestartPending("{OTHER}", dir));
  ASSERT_EQ(PendingOperations().size(), 1u);
  EXPECT_EQ(PendingOperations()[0].source, dir + "/preboot.ini");
  EXPECT_EQ(PendingOperations()[0].target, "");

  SetBootIdForTesting("boot-two");
  EXPECT_FALSE(IsRestartPending("{PKG}", dir));
  EXPECT_EQ(RunPendingOperations(), 1);
  EXPECT_FALSE(Exists(dir + "/preboot.ini"));

  // The postponed install's run-once entry also means a restart is pending.
  {
    RegistryKey runOnce(true, HKEY_CURRENT_USER,
                        "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce");
    runOnce.SetString("{PKG}", "zepsetup --run-once");
  }
  EXPECT_TRUE(IsRestartPending("{PKG}", dir));
}

TEST_F(SetupHelpersTest, ZoneIdentifiersAreAnExtendedAttribute) {
  std::string file = root.Write("download.bin", "x");
  SetLogPath(root / "Install.log");
  EXPECT_FALSE(SetZoneIdentifier(file, -1));
  EXPECT_TRUE(SetZoneIdentifier(file, 3));
  if (platform::fs::ReadZoneIdentifier(file) == -1) {
    EXPECT_EQ(platform::fs::WriteZoneIdentifier(file, 3), platform::fs::ZoneResult::kUnsupported);
    GTEST_SKIP() << "no user xattrs on this file system";
  }
  EXPECT_EQ(platform::fs::ReadZoneIdentifier(file), 3);
  EXPECT_TRUE(SetZoneIdentifier(file, 0));
  EXPECT_EQ(platform::fs::ReadZoneIdentifier(file), -1);
  EXPECT_FALSE(SetZoneIdentifier(file, 0));
  EXPECT_FALSE(Exists(file + ":Zone.Identifier"));
  EXPECT_EQ(ReadFile(root / "Install.log"),
            "  Setting ZoneId to 3 for " + file + "\n  Clearing the zone information for " + file +
                "\n  Clearing the zone information for " + file + "\n");
}

TEST_F(SetupHelpersTest, DeleteRegistryValuesWalksChildSectionsIntoSubkeys) {
  {
    RegistryKey key(true, HKEY_CURRENT_USER, "Software\\Pkg");
    key.SetString("Top", "1");
    key.SetString("Keep", "1");
    std::unique_ptr<RegistryKey> a(key.OpenSubkey(true, "A"));
    a->SetString("InA", "1");
    std::unique_ptr<RegistryKey> b(key.OpenSubkey(true, "B"));
    b->SetDword("InB", 2);
  }
  datatree::Section section("Pkg");
  section.SetString("Top", "");
  section.SetString("Absent", "");
  section.CreateSection("A", nullptr)->SetString("InA", "");
  section.CreateSection("B", nullptr)->SetString("InB", "");
  SetLogPath(root / "Install.log");
  EXPECT_TRUE(DeleteRegistryValues(HKEY_CURRENT_USER, "Software\\Pkg", &section));
  RegistryKey key(HKEY_CURRENT_USER, "Software\\Pkg");
  EXPECT_EQ(key.GetValueSize("Top"), 0u);
  EXPECT_GT(key.GetValueSize("Keep"), 0u);
  EXPECT_EQ(RegistryKey(HKEY_CURRENT_USER, "Software\\Pkg\\A").ValueCount(), 0u);
  EXPECT_EQ(RegistryKey(HKEY_CURRENT_USER, "Software\\Pkg\\B").ValueCount(), 0u);
  EXPECT_EQ(ReadFile(root / "Install.log"),
            "Deleted registry value: Software\\Pkg\\A[InA]\n"
            "Deleted registry value: Software\\Pkg\\B[InB]\n"
            "Deleted registry value: Software\\Pkg[Top]\n"
            "Not deleted registry value: Software\\Pkg[Absent]\n");
  EXPECT_FALSE(DeleteRegistryValues(HKEY_CURRENT_USER, "", &section));
  EXPECT_FALSE(DeleteRegistryValues(HKEY_CURRENT_USER, nullptr, &section));
  EXPECT_GT(key.GetValueSize("Keep"), 0u);
}

// Values of a key that is not there are already gone: nothing is created for them (an uninstall
// that deleted the key first leaves no empty key behind).
TEST_F(SetupHelpersTest, DeleteRegistryValuesOfAMissingKeyCreatesNothing) {
  datatree::Section section("Gone");
  section.SetString("Value", "");
  section.CreateSection("Sub", nullptr)->SetString("Inner", "");
  SetLogPath(root / "Install.log");
  EXPECT_TRUE(DeleteRegistryValues(HKEY_CURRENT_USER, "Software\\Gone", &section));
  EXPECT_FALSE(RegistryKey(HKEY_CURRENT_USER, "Software\\Gone").IsOpen());
  EXPECT_EQ(ReadFile(root / "Install.log"),
            "Not deleted registry value: Software\\Gone\\Sub[Inner]\n"
            "Not deleted registry value: Software\\Gone[Value]\n");
}

TEST_F(SetupHelpersTest, RestartRunsTheRebootCommandWithoutAShell) {
  SetRestartCommandForTesting({"true"});
  EXPECT_TRUE(RestartSystem());
  SetRestartCommandForTesting({"false"});
  EXPECT_FALSE(RestartSystem());
  SetRestartCommandForTesting({"no-such-program-anywhere; true"});
  EXPECT_FALSE(RestartSystem());
  SetRestartCommandForTesting({});
}

TEST_F(SetupHelpersTest, StringMembers) {
  EXPECT_EQ(FindCharReverse("a/b/c", '/', 0), 3);
  EXPECT_EQ(FindCharReverse("a/b/c", '/', 4), -1);
  EXPECT_EQ(FindCharReverse("a/b/c", '/', -9), 3);
  EXPECT_EQ(FindNoCase("Hello World", "WORLD", 0), 6);
  EXPECT_EQ(FindNoCase("Hello World", "world", 7), -1);
  EXPECT_EQ(FindNoCase("", "x", 0), -1);
  EXPECT_EQ(FindNoCase("abc", "c", 3), -1);
  EXPECT_EQ(GetFullPathFileName("/opt/app/tool"), "tool");
  EXPECT_EQ(GetFullPathExtension("/opt/app/tool"), "");
  EXPECT_EQ(GetFullPathExtension("/opt/app.d/"), "");
  EXPECT_EQ(GetFullPathExtension("/opt/a/../lib.so"), "so");
  EXPECT_EQ(GetFullPath("/opt/./a/../b/"), "/opt/b/");
  char buffer[5];
  EXPECT_EQ(GetShortPathOrCopy("/long/path", buffer, sizeof buffer), 4u);
  EXPECT_STREQ(buffer, "/lon");
  EXPECT_EQ(GetShortPathOrCopy(nullptr, buffer, sizeof buffer), 0u);
}

}  // namespace
