/*
 * Pins down the file layer of the installer: folders with their searches, copies and deletions,
 * single files, the delimiter search used on path-like text, and a buffer that reads whole text
 * files. Most tests build a small tree in a TempRoot, call one operation and check both its result
 * code and what is left on disk. The codes differ from method to method, so 0 means success for
 * deletions and copies while SetAttributes answers 1. Several refusals are tested against targets
 * that do exist, which shows that the refusal comes from a rule and not from a missing entry.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "installer/delimiter_matcher.h"
#include "installer/file_dir.h"
#include "installer/text_file_buffer.h"
#include "temp_root.h"

namespace {

using namespace installer;
using installer_test::Exists;
using installer_test::TempRoot;

TEST(FileDirTest, SetPathKeepsOneTrailingSlashAndRefusesFiles) {
  TempRoot root;
  root.MakeDir("a/b");
  std::string file = root.Write("a/file.txt", "x");
  FileDir dir;
  EXPECT_EQ(dir.State(), FileDir::kNoPath);
  // The mixed run of slashes and backslashes at the end collapses into a single '/'.
  ASSERT_TRUE(dir.SetPath((root / "a/b//\\/").c_str()));
  EXPECT_EQ(dir.Path(), root / "a/b/");
  // A path to a file is refused without touching the object: the old path and the valid state
  // stay. A missing path, below, clears the path and changes the state.
  EXPECT_FALSE(dir.SetPath(file.c_str()));
  EXPECT_EQ(dir.Path(), root / "a/b/");
  EXPECT_EQ(dir.State(), FileDir::kValid);
  EXPECT_FALSE(dir.SetPath((root / "missing").c_str()));
  EXPECT_EQ(dir.State(), FileDir::kNotFound);
  EXPECT_EQ(dir.Path(), "");
  // Null counts as a successful reset, so the result is true although no folder is set.
  EXPECT_TRUE(dir.SetPath(nullptr));
  EXPECT_EQ(dir.State(), FileDir::kNoPath);
}

TEST(FileDirTest, ParentIsOneLevelUpWithItsSlash) {
  TempRoot root;
  root.MakeDir("one/two");
  FileDir dir(root / "one/two");
  EXPECT_EQ(dir.Parent().Path(), root / "one/");
  // The root has no parent, which shows as kNotFound rather than as the root again.
  EXPECT_EQ(FileDir("/").Parent().State(), FileDir::kNotFound);
  EXPECT_EQ(FileDir(root / "one").SubDir("two").Path(), root / "one/two/");
  // ".." is refused as a subfolder name although that folder exists, so SubDir cannot climb
  // upwards.
  EXPECT_EQ(FileDir(root / "one").SubDir("..").IsValid(), false);
  FileDir copy(dir);
  EXPECT_EQ(copy.Path(), root / "one/two/");
  FileDir missing;
  missing.SetPath((root / "gone").c_str());
  // Assignment also carries over a failed state, replacing the valid path that copy held before.
  copy = missing;
  EXPECT_EQ(copy.State(), FileDir::kNotFound);
  EXPECT_EQ(copy.Path(), "");
}

// DeleteFile answers 0 when the file is gone, 1 for a null name, 3 for a folder or a missing name,
// 4 for a refused path or a read-only file, and -1 when the object has no valid folder.
TEST(FileDirTest, OperationsOnEntriesKeepToTheirKind) {
  TempRoot root;
  root.MakeDir("d/sub");
  root.Write("d/f", "x");
  FileDir dir(root / "d");
  EXPECT_EQ(dir.DeleteFile("sub"), 3);
  EXPECT_TRUE(Exists(root / "d/sub"));
  EXPECT_EQ(dir.DeleteFile("missing"), 3);
  EXPECT_EQ(dir.DeleteFile(nullptr), 1);
  EXPECT_EQ(dir.RemoveSubdirectory("f"), 2);
  // The path leads back to the existing file d/f, so code 4 is about the ".." in the name; the
  // next line checks that the file survived.
  EXPECT_EQ(dir.DeleteFile("../d/f"), 4);
  EXPECT_TRUE(Exists(root / "d/f"));
  EXPECT_TRUE(dir.IsDirectory("sub"));
  EXPECT_TRUE(dir.IsFile("f"));
  EXPECT_EQ(dir.Attributes("f"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(dir.SetAttributes(FILE_ATTRIBUTE_READONLY, "f"), 1);
  EXPECT_EQ(dir.Attributes("f"), FILE_ATTRIBUTE_READONLY);
  // Read-only blocks the deletion until the attribute is set back to normal.
  EXPECT_EQ(dir.DeleteFile("f"), 4);
  EXPECT_EQ(dir.SetAttributes(FILE_ATTRIBUTE_NORMAL, "f"), 1);
  EXPECT_EQ(dir.DeleteFile("f"), 0);
  EXPECT_FALSE(Exists(root / "d/f"));
  EXPECT_EQ(dir.RemoveSubdirectory("sub"), 0);
  FileDir invalid;
  EXPECT_EQ(invalid.DeleteFile("x"), -1);
  EXPECT_EQ(invalid.DeleteTree(false), -1);
}

// "*.*" also matches names without a dot, such as "a", as well as the "." and ".." entries. The
// expected vector fixes the order of the results too.
TEST(FileDirTest, SearchListsDotEntriesAndEveryNameForStarDotStar) {
  TempRoot root;
  root.Write("s/b.txt", "");
  root.Write("s/a", "");
  root.Write("s/.hidden", "");
  FileDir dir(root / "s");
  std::vector<std::string> names;
  // FindFirst already stands on the first match, so the name is read before FindNext moves on.
  for (bool more = dir.FindFirst("*.*"); more; more = dir.FindNext())
    names.push_back(dir.CurrentName());
  EXPECT_EQ(names, (std::vector<std::string>{".", "..", ".hidden", "a", "b.txt"}));
  names.clear();
  for (bool more = dir.FindFirst("*.txt"); more; more = dir.FindNext())
    names.push_back(dir.CurrentName());
  EXPECT_EQ(names, (std::vector<std::string>{"b.txt"}));
  // The search that ran out still remembers its last match; FindClose is what clears the name and
  // the attributes.
  EXPECT_EQ(dir.CurrentFile().Path(), root / "s/b.txt");
  dir.FindClose();
  EXPECT_EQ(dir.CurrentAttributes(), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(dir.CurrentName(), "");
}

TEST(FileDirTest, TreeDeletionRemovesNestedTreesAndStopsAtReadOnlyFiles) {
  TempRoot root;
  root.Write("t/a/b/c/deep.txt", "1");
  root.Write("t/a/file", "2");
  root.Write("t/top", "3");
  EXPECT_TRUE(DeleteDirectoryTree(root / "t", false));
  EXPECT_FALSE(Exists(root / "t"));

  root.Write("r/sub/locked", "1");
  root.Write("r/plain", "2");
  // The permissions are taken away only after both files are written. One file lies at the top and
  // one a level deeper, because the resetting variants treat the levels differently.
  chmod((root / "r/sub/locked").c_str(), 0444);
  chmod((root / "r/plain").c_str(), 0444);
  EXPECT_FALSE(DeleteDirectoryTree(root / "r", false));
  EXPECT_TRUE(Exists(root / "r/sub/locked"));
  EXPECT_TRUE(Exists(root / "r/plain"));
  // Resetting clears the top level's read-only files; deeper ones still hold their folder.
  EXPECT_FALSE(FileDir(root / "r").DeleteTree(true) == 0);
  // The reset at the top level let plain go, while sub/locked kept its mode and with it the
  // folders above it.
  EXPECT_FALSE(Exists(root / "r/plain"));
  EXPECT_TRUE(Exists(root / "r/sub/locked"));
  // Resetting from r reaches the files directly in sub, so locked can go now. That leaves r empty
  // and the plain deletion after it succeeds.
  EXPECT_EQ(FileDir(root / "r").DeleteSubdirectoryTreeResetting("sub"), 0);
  EXPECT_EQ(FileDir(root / "r").DeleteTree(false), 0);
  EXPECT_FALSE(Exists(root / "r"));
  EXPECT_FALSE(DeleteDirectoryTree("/", true));
  // A folder of the folder map is never deleted, even when it is empty.
  std::string programs = root.MakeDir("opt");
  EXPECT_FALSE(DeleteDirectoryTree(programs, true));
  // The method gives its own code, 5, for such a protected folder, where the free function only
  // answers false.
  EXPECT_EQ(FileDir(programs).DeleteTree(true), 5);
  EXPECT_TRUE(Exists(programs));
}

TEST(FileDirTest, TreeDeletionNeverFollowsSymbolicLinks) {
  TempRoot root;
  std::string outside = root.Write("outside/keep.txt", "keep");
  root.MakeDir("tree/inner");
  ASSERT_EQ(symlink((root / "outside").c_str(), (root / "tree/dirlink").c_str()), 0);
  ASSERT_EQ(symlink(outside.c_str(), (root / "tree/inner/filelink").c_str()), 0);
  // The target outside is made read-only so that a reset which followed the link would show as a
  // changed mode further down.
  chmod(outside.c_str(), 0444);
  EXPECT_TRUE(DeleteDirectoryTree(root / "tree", true));
  EXPECT_FALSE(Exists(root / "tree"));
  EXPECT_EQ(installer_test::ReadFile(outside), "keep");
  struct stat info;
  // stat is used on the real file, so the mode compared is that of the target and not of a link.
  ASSERT_EQ(stat(outside.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0444u);
  // A link to a directory is not a tree of its own.
  ASSERT_EQ(symlink((root / "outside").c_str(), (root / "alias").c_str()), 0);
  EXPECT_FALSE(DeleteDirectoryTree(root / "alias", false));
  EXPECT_TRUE(Exists(outside));
}

TEST(FileDirTest, CopyToCopiesTreesAndCreateSubdirectoryHonoursExisting) {
  TempRoot root;
  root.Write("src/pkg/a.txt", "A");
  root.Write("src/pkg/deeper/b.txt", "B");
  root.MakeDir("dst");
  FileDir src(root / "src"), dst(root / "dst");
  EXPECT_EQ(src.CopyTo("pkg", dst, false), 0);
  EXPECT_EQ(installer_test::ReadFile(root / "dst/pkg/deeper/b.txt"), "B");
  // The copy made above now exists in dst, and with true as the last argument an existing target
  // is refused with 5. A missing source gives 1 and an invalid destination -1.
  EXPECT_EQ(src.CopyTo("pkg", dst, true), 5);
  EXPECT_EQ(src.CopyTo("missing", dst, false), 1);
  EXPECT_EQ(src.CopyTo("pkg", FileDir(), false), -1);
  // The flag decides about a folder that already exists: true accepts it, false reports
  // kCreateFailed.
  EXPECT_TRUE(dst.CreateSubdirectory("pkg", true).IsValid());
  EXPECT_EQ(dst.CreateSubdirectory("pkg", false).State(), FileDir::kCreateFailed);
  EXPECT_EQ(dst.CreateSubdirectory("../escape", true).State(), FileDir::kCreateFailed);
  EXPECT_FALSE(Exists(root / "escape"));
}

TEST(FileObjectTest, NamePartsCopiesAndDeletes) {
  TempRoot root;
  std::string file = root.Write("f/name.tar.gz", "data");
  FileObject object(file);
  EXPECT_TRUE(object.IsValid());
  EXPECT_EQ(object.Name(), "name.tar.gz");
  // Only the part after the last dot counts, so name.tar.gz gives "gz". A name without a dot gives
  // an empty extension.
  EXPECT_EQ(object.Extension(), "gz");
  EXPECT_EQ(object.DirectoryPath(), root / "f/");
  EXPECT_EQ(FileObject(root / "f/noext").Extension(), "");
  EXPECT_TRUE(object.Directory().IsValid());
  EXPECT_FALSE(FileObject(root / "f").IsValid());
  // A folder gives 3, a missing file 1 and an object without a path -1, and none of these calls
  // removes anything.
  EXPECT_EQ(FileObject(root / "f").Delete(), 3);
  EXPECT_EQ(FileObject(root / "none").Delete(), 1);
  EXPECT_EQ(FileObject().Delete(), -1);

  root.MakeDir("g");
  FileObject copy = object.CopyToDirectory(FileDir(root / "g"));
  EXPECT_EQ(copy.Path(), root / "g/name.tar.gz");
  EXPECT_EQ(installer_test::ReadFile(copy.Path()), "data");
  // Failure shows as an object with an empty path. With true an existing target is not replaced,
  // and a copy onto itself fails even with false.
  EXPECT_TRUE(object.CopyTo(copy, true).Path().empty());
  EXPECT_TRUE(object.CopyTo(object, false).Path().empty());
  FileObject moved = copy.MoveTo((root / "g/moved").c_str());
  EXPECT_EQ(moved.Path(), root / "g/moved");
  EXPECT_FALSE(Exists(root / "g/name.tar.gz"));
  EXPECT_EQ(moved.Delete(), 0);
}

// Adjacent delimiters form one run, and a run counts as one occurrence. In "a//b\c" the first run
// is at 1 with length 2 and the second at 4 with length 1. Backward from 6 in "/x/y//" the runs
// come as 4, 2 and 0, and the index is still the left end of the run. A start beyond the end finds
// nothing, while a negative one acts like 0.
TEST(DelimiterMatcherTest, RunsForwardAndBackward) {
  struct Case {
    const char* text;
    int start;
    bool backward;
    int occurrence;
    int index;
    int length;
  } cases[] = {
      {"a//b\\c", 0, false, 1, 1, 2},   {"a//b\\c", 0, false, 2, 4, 1},
      {"a//b\\c", 0, false, 3, -1, 0},  {"ab//", 0, false, 1, 2, 2},
      {"/x/y//", 6, true, 1, 4, 2},     {"/x/y//", 6, true, 2, 2, 1},
      {"/x/y//", 6, true, 3, 0, 1},     {"/x/y//", 6, true, 4, -1, 0},
      {"a/b", 99, false, 1, -1, 0},     {"a/b", -5, false, 1, 1, 1},
  };
  for (const Case& c : cases) {
    label_document::AnsiString text(c.text);
    // This overload of Find takes its starting point from the selection of the text.
    text.SetSelectionStart(c.start);
    DelimiterMatcher matcher = DelimiterMatcher("/\\", c.backward).WithOccurrence(c.occurrence);
    // A value no search can produce, so the check shows that Find writes the length even when
    // nothing is found, as 0.
    int length = -7;
    EXPECT_EQ(matcher.Find(text, &length), c.index) << c.text << " " << c.occurrence;
    EXPECT_EQ(length, c.length) << c.text << " " << c.occurrence;
  }
  int length = 0;
  // Without delimiters there is nothing to find, whether the set is null or empty.
  EXPECT_EQ(DelimiterMatcher(nullptr).Find("a/b", 0, &length), -1);
  EXPECT_EQ(DelimiterMatcher("").Find("a/b", 0, &length), -1);
  // Occurrences count from 1, so 0 is raised to 1.
  EXPECT_EQ(DelimiterMatcher("/").WithOccurrence(0).Occurrence(), 1);
  label_document::AnsiString selected = SelectMatch("ab/c", DelimiterMatcher("/"));
  EXPECT_EQ(selected.GetSelectionStart(), 2);
  EXPECT_EQ(selected.GetSelectionLength(), 1);
}

TEST(TextFileBufferTest, AWholeFileWithItsNul) {
  TempRoot root;
  std::string file = root.Write("readme.txt", "0123456789");
  TextFileBuffer buffer(0, 0);
  ASSERT_TRUE(buffer.ReadFile(file.c_str()));
  // The size includes the terminating NUL: ten characters give 11, with the zero at index 10.
  EXPECT_EQ(buffer.GetSize(), 11u);
  EXPECT_EQ(buffer.GetData()[10], 0);
  EXPECT_STREQ(buffer.Text(), "0123456789");
  // An empty file counts as a failed read, and the failure also drops the text read before.
  EXPECT_FALSE(buffer.ReadFile(root.Write("empty", "").c_str()));
  EXPECT_EQ(buffer.GetSize(), 0u);
  EXPECT_FALSE(buffer.ReadFile((root / "missing").c_str()));
  // Past the buffer's limit the file is refused, never cut.
  EXPECT_FALSE(buffer.ReadFile(root.Write("big", std::string(4096, 'x')).c_str()));
  EXPECT_EQ(buffer.GetSize(), 0u);
  // The same 4096 bytes fit here, and with the NUL the size becomes 4097.
  TextFileBuffer large(8192, 1024);
  EXPECT_TRUE(large.ReadFile((root / "big").c_str()));
  EXPECT_EQ(large.GetSize(), 4097u);
  EXPECT_FALSE(large.ReadFileBesideModule("no-such-file-beside-the-program", nullptr));
}

}  // namespace
