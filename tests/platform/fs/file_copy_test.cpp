#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fs/file_copy.h"

namespace {

using platform::fs::CopyFileReplacing;
using platform::fs::CopyResult;
using platform::fs::MoveFileReplacing;

class FileCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = std::filesystem::temp_directory_path() / "tessary-copy-XXXXXX";
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    dir_ = base;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  std::string Write(const std::string& name, const std::string& text) const {
    std::ofstream(Path(name), std::ios::binary) << text;
    return Path(name);
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string dir_;
};

TEST_F(FileCopyTest, CopiesKeepModeAndTimeAndLeaveNoTemporaries) {
  std::string source = Write("src", "payload");
  chmod(source.c_str(), 0751);
  struct timespec times[2] = {{0, UTIME_OMIT}, {1234567, 890}};
  utimensat(AT_FDCWD, source.c_str(), times, 0);
  std::string target = Write("dst", "old");
  ASSERT_EQ(CopyFileReplacing(source, target, false), CopyResult::kDone);
  EXPECT_EQ(Read(target), "payload");
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0751u);
  EXPECT_EQ(info.st_mtim.tv_sec, 1234567);
  EXPECT_EQ(info.st_mtim.tv_nsec, 890);
  EXPECT_EQ(CopyFileReplacing(source, target, true), CopyResult::kExists);
  EXPECT_EQ(CopyFileReplacing(source, source, false), CopyResult::kSame);
  EXPECT_EQ(CopyFileReplacing(Path("missing"), target, false), CopyResult::kFailed);
  EXPECT_EQ(CopyFileReplacing(source, Path("no/dir/x"), false), CopyResult::kFailed);
  std::size_t entries = 0;
  for (auto& entry : std::filesystem::directory_iterator(dir_)) (void)entry, ++entries;
  EXPECT_EQ(entries, 2u);
}

TEST_F(FileCopyTest, ALinkTargetIsReplacedNeverWrittenThrough) {
  std::string source = Write("src", "new");
  std::string elsewhere = Write("elsewhere", "keep");
  ASSERT_EQ(symlink(elsewhere.c_str(), Path("link").c_str()), 0);
  ASSERT_EQ(CopyFileReplacing(source, Path("link"), false), CopyResult::kDone);
  EXPECT_EQ(Read(elsewhere), "keep");
  EXPECT_EQ(Read(Path("link")), "new");
  EXPECT_FALSE(std::filesystem::is_symlink(Path("link")));
}

TEST_F(FileCopyTest, AFileLockedByAnotherProcessIsReportedLocked) {
  std::string target = Write("dst", "old");
  std::string source = Write("src", "new");
  EXPECT_FALSE(platform::fs::IsFileLocked(target));
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t child = fork();
  if (child == 0) {
    int fd = open(target.c_str(), O_RDONLY);
    char byte = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    if (write(ready[1], &byte, 1) != 1) _exit(2);
    close(release[1]);
    while (read(release[0], &byte, 1) > 0) {
    }
    _exit(0);
  }
  close(release[0]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  ASSERT_EQ(byte, 'y');
  EXPECT_TRUE(platform::fs::IsFileLocked(target));
  EXPECT_EQ(CopyFileReplacing(source, target, false), CopyResult::kLocked);
  EXPECT_EQ(MoveFileReplacing(source, target, false), CopyResult::kLocked);
  EXPECT_EQ(Read(target), "old");
  close(release[1]);
  waitpid(child, nullptr, 0);
  close(ready[0]);
  EXPECT_FALSE(platform::fs::IsFileLocked(target));
  EXPECT_EQ(MoveFileReplacing(source, target, false), CopyResult::kDone);
  EXPECT_EQ(Read(target), "new");
  EXPECT_FALSE(std::filesystem::exists(source));
}

}  // namespace
