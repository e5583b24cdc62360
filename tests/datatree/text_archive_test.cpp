#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "datatree/section.h"
#include "datatree/text_archive.h"
#include "tests/datatree/test_files.h"
#include "tests/datatree/tree_dump.h"

namespace {

using namespace datatree;

using datatree_test::Dump;
using datatree_test::Lines;
using datatree_test::ReadAll;
using datatree_test::TempDir;
using datatree_test::WriteAll;

class TextArchiveTest : public ::testing::Test {
 protected:
  std::string SaveBytes(Section& tree) {
    Section root(path_.c_str(), 0);
    tree.CopyChildrenTo(&root);
    EXPECT_EQ(root.Save(), 1);
    return ReadAll(path_);
  }
  // Loads text into a fresh root and gives its picture; *ok receives Load's result.
  std::string LoadText(const std::string& text, int* ok = nullptr, Section* into = nullptr) {
    WriteAll(path_, text);
    Section root(path_.c_str(), 0);
    Section* target = into ? into : &root;
    if (into) {
      TextArchive archive(path_.c_str(), 0);
      int r = into->Read(&archive, -1);
      if (ok) *ok = r;
    } else {
      int r = root.Load();
      if (ok) *ok = r;
    }
    return Dump(target);
  }

  TempDir dir_;
  std::string path_ = dir_.File("test.cfg");
};

TEST_F(TextArchiveTest, WritesTheFormatByteForByte) {
  struct Case {
    const char* what;
    std::function<void(Section&)> build;
    std::string expected;
  };
  const unsigned char bytes[] = {0, 10, 255};
  const Case cases[] = {
      {"nested sections with class and value",
       [](Section& s) {
         Section* files = s.CreateSection("Files", nullptr);
         files->CreateSection("Main", nullptr)->SetClassName("ZEPInstBase.InstallTarget");
         files->AddInt("Count", 2, nullptr);
       },
       Lines({"{ Files:", "    { Main: (ZEPInstBase.InstallTarget)", "    } Main;",
              "    (int)Count=2", "} Files;"})},
      {"root has no line", [](Section& s) { s.AddInt("A", 1, nullptr); }, Lines({"(int)A=1"})},
      {"named value", [](Section& s) { s.AddInt("Key", 5, "x"); }, Lines({"(int)Key[x]=5"})},
      {"class id", [](Section& s) { s.CreateSection("X", nullptr)->SetClassId(31); },
       Lines({"{ X: {1F}", "} X;"})},
      {"numbers",
       [](Section& s) {
         s.AddDouble("D", 3.14159265, nullptr);
         s.AddDouble("E", 1e20, nullptr);
         s.AddFloat("F", 0.5f, nullptr);
         s.AddInt64("Q", -9000000000LL, nullptr);
         s.AddUInt("U", 4294967295u, nullptr);
       },
       Lines({"(double)D=3.14159", "(double)E=1E+020", "(float)F=0.500000",
              "(int64)Q=-9000000000", "(uint)U=4294967295"})},
      {"strings",
       [](Section& s) {
         s.AddString("S", "a=b", nullptr);
         s.AddString("E", "", nullptr);
       },
       Lines({"(string)S=a=b", "(string)E="})},
      {"binary block", [&](Section& s) { s.AddBinary("B", bytes, 3, nullptr); },
       Lines({"[ B:", "0", "A", "FF", "] B;"})},
      {"named binary block", [&](Section& s) { s.AddBinary("B", bytes, 1, "v"); },
       Lines({"[ B[v]:", "0", "] B[v];"})},
  };
  for (const Case& c : cases) {
    Section tree("t");
    c.build(tree);
    EXPECT_EQ(SaveBytes(tree), c.expected) << c.what;
  }
}

// A tree with every value type, nested and class-bound sections, blocks and awkward texts.
void BuildRich(Section& s) {
  const unsigned char bytes[] = {0, 1, 0x7f, 0x80, 0xff};
  s.AddInt("Int", -42, nullptr);
  s.AddInt("Int", 7, "seven");
  s.AddUInt("UInt", 4294967295u, nullptr);
  s.AddFloat("Float", -1.25f, nullptr);
  s.AddDouble("Double", 6.02214e23, nullptr);
  s.AddDouble("Double", -0.000123456, "small");
  s.AddInt64("Int64", INT64_MIN, nullptr);
  s.AddString("Str", "plain text", nullptr);
  s.AddString("Str", "", "empty");
  s.AddString("Str", " lead and trail ", "blanks");
  s.AddString("Marks", "a[b]=c;d}e{f (g) : h", nullptr);
  s.AddString("Path", "/opt/my app/[x]=y;z}", nullptr);
  s.AddString("", "unnamed list", nullptr);
  s.AddBinary("Blob", bytes, sizeof bytes, nullptr);
  s.AddBinary("Blob", nullptr, 0, "none");
  s.AddBinary("", bytes, 2, nullptr);
  Section* files = s.CreateSection("FILES", nullptr);
  Section* main = files->CreateSection("Main", nullptr);
  main->SetClassName("ZEPInstBase.InstallTarget");
  main->AddString("destination", "/usr/local/share/app", nullptr);
  Section* byId = files->CreateSection("ById", nullptr);
  byId->SetClassId(0xABCDEF);
  Section* deep = byId->CreateSection("a[1]=}", nullptr);
  deep->CreateSection("deeper", nullptr)->AddInt("n", 1, nullptr);
  files->CreateSection("Empty", nullptr);
  files->AddInt("Count", 2, nullptr);
}

TEST_F(TextArchiveTest, EveryValueTypeRoundTripsByteForByte) {
  Section tree("t");
  BuildRich(tree);
  const std::string first = SaveBytes(tree);
  Section loaded(path_.c_str(), 0);
  ASSERT_EQ(loaded.Load(), 1);
  EXPECT_EQ(Dump(&loaded), Dump(&tree));
  ASSERT_EQ(loaded.Save(), 1);
  EXPECT_EQ(ReadAll(path_), first);
  // The uint stays a uint and the empty string stays present.
  EXPECT_EQ(loaded.ValueListByName("UInt")->GetUInt(), 4294967295u);
  EXPECT_STREQ(loaded.ValueListByName("Str")->ValueByName("empty")->GetString(), "");
  EXPECT_EQ(loaded.ValueListByName("Blob")->ValueByName("none")->GetType(), TypedValue::kBinary);
}

TEST_F(TextArchiveTest, LargeBlocksAndManyListsRoundTrip) {
  // Blocks that span many read buffers, and more lists than a section scans by name.
  Section tree("t");
  std::vector<unsigned char> big(100000);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<unsigned char>(i * 7);
  tree.AddBinary("Big", big.data(), static_cast<unsigned>(big.size()), nullptr);
  Section* many = tree.CreateSection("Many", nullptr);
  for (int i = 0; i < 2000; ++i) {
    const std::string name = "/opt/dir" + std::to_string(i % 1000);
    many->AddInt(name.c_str(), i, nullptr);
    many->AddBinary(("b" + std::to_string(i)).c_str(), &big[static_cast<std::size_t>(i)], 3, nullptr);
  }
  const std::string first = SaveBytes(tree);
  Section loaded(path_.c_str(), 0);
  ASSERT_EQ(loaded.Load(), 1);
  EXPECT_EQ(loaded.SectionByName("many")->Count(), 3000);
  EXPECT_EQ(Dump(&loaded), Dump(&tree));
  ASSERT_EQ(loaded.Save(), 1);
  EXPECT_EQ(ReadAll(path_), first);
}

TEST_F(TextArchiveTest, CommentsAndTextLinesRoundTripThroughTheArchive) {
  {
    TextArchive out(path_.c_str(), 1);
    ASSERT_EQ(out.IsOpen(), 1);
    EXPECT_EQ(out.WriteComment("a comment; with marks {[("), 1);
    EXPECT_EQ(out.WriteComment(nullptr), 1);
    EXPECT_EQ(out.BeginSection("S"), 1);
    EXPECT_EQ(out.WriteText("Name", "some text"), 1);
    EXPECT_EQ(out.WriteComment(" indented"), 1);
    EXPECT_EQ(out.EndSection(), 1);
    EXPECT_EQ(out.Close(), 1);
  }
  const std::string first = ReadAll(path_);
  EXPECT_EQ(first, Lines({"; a comment; with marks {[(", ";", "{ S:", "    Name: some text",
                          "    ;  indented", "} S;"}));
  // Read every line back and write it again from what the reader saw.
  TextArchive in(path_.c_str(), 0);
  const std::string copyPath = dir_.File("copy.cfg");
  TextArchive out(copyPath.c_str(), 1);
  while (in.Next()) {
    switch (in.ReadToken()) {
      case kTokenComment:
        out.WriteComment(std::strlen(in.GetLine()) > std::strspn(in.GetLine(), " ") + 1
                             ? in.GetCommentText()
                             : nullptr);
        break;
      case kTokenText: out.WriteText(in.GetValueName(nullptr), in.GetLineText()); break;
      case kTokenSectionOpen: out.BeginSection(in.GetValueName(nullptr)); break;
      case kTokenSectionClose: out.EndSection(); break;
      default: ADD_FAILURE() << in.GetLine();
    }
  }
  EXPECT_EQ(out.Close(), 1);
  EXPECT_EQ(ReadAll(copyPath), first);
}

TEST_F(TextArchiveTest, ReaderClassifiesLines) {
  struct Case {
    const char* line;
    int token;
    const char* name;   // GetValueName(nullptr), or null to skip the check
    const char* value;  // GetString, or null to skip
  };
  const Case cases[] = {
      {"", kTokenNone, nullptr, nullptr},
      {"(int)N=0x10", kTokenInt, "N", nullptr},
      {"(int)N=010", kTokenInt, "N", nullptr},
      {"(INT)N=4294967295", kTokenInt, "N", nullptr},
      {"(int)N=abc", kTokenNone, nullptr, nullptr},
      {"(int)N=", kTokenNone, nullptr, nullptr},
      {"(string)S=", kTokenString, "S", ""},
      {"(string)S= ", kTokenString, "S", " "},
      {"(string)S=a=b", kTokenString, "S", "a=b"},
      {"\t\t(string)Tabbed=x", kTokenString, "Tabbed", "x"},
      {"(string)=unnamed", kTokenString, "", "unnamed"},
      {"(string) sp ace =x", kTokenString, " sp ace ", "x"},
      {"(bogus)N=1", kTokenNone, nullptr, nullptr},
      {"()N=1", kTokenNone, nullptr, nullptr},
      {"(double)D=1E+020", kTokenDouble, "D", nullptr},
      {"(int64)Q=-0x10", kTokenInt64, "Q", nullptr},
      {"(uint)U=4294967295", kTokenUInt, "U", nullptr},
      {"; note", kTokenComment, nullptr, nullptr},
      {"{Files:", kTokenNone, nullptr, nullptr},
      {"{ Files", kTokenSectionOpen, "Files", nullptr},
      {"{ :", kTokenNone, nullptr, nullptr},
      {"] B;", kTokenNone, nullptr, nullptr},
      {"} X;", kTokenNone, nullptr, nullptr},
      {"   ", kTokenText, nullptr, nullptr},
      {"plain words here", kTokenText, "plain", nullptr},
  };
  for (const Case& c : cases) {
    WriteAll(path_, std::string(c.line) + "\r\n");
    TextArchive in(path_.c_str(), 0);
    ASSERT_EQ(in.Next(), 1) << c.line;
    EXPECT_EQ(in.ReadToken(), c.token) << c.line;
    if (c.name) {
      EXPECT_STREQ(in.GetValueName(nullptr), c.name) << c.line;
    }
    if (c.value) {
      EXPECT_STREQ(in.GetString(), c.value) << c.line;
    }
  }
}

TEST_F(TextArchiveTest, ReaderNumbersAndClassInfo) {
  WriteAll(path_, Lines({"(int)A=0x10", "(int)B=010", "(int)C=4294967295", "{ X: {1F}",
                         "{ Y: (A.B) {1F}", "{ Z: ()"}));
  TextArchive in(path_.c_str(), 0);
  const int ints[] = {16, 8, -1};
  for (int expected : ints) {
    ASSERT_EQ(in.Next(), 1);
    ASSERT_EQ(in.ReadToken(), kTokenInt);
    EXPECT_EQ(in.GetInt(), expected);
  }
  const char* text = nullptr;
  in.Next();
  ASSERT_EQ(in.ReadToken(), kTokenSectionOpen);
  EXPECT_EQ(in.GetClassInfo(&text), 1);
  EXPECT_STREQ(text, "1F");
  in.Next();
  in.ReadToken();
  EXPECT_EQ(in.GetClassInfo(&text), 2);
  EXPECT_STREQ(text, "A.B");
  in.Next();
  in.ReadToken();
  EXPECT_EQ(in.GetClassInfo(&text), 0);
  EXPECT_EQ(text, nullptr);
}

TEST_F(TextArchiveTest, SectionReadingRules) {
  // A close line with another name is ignored; "} files;" closes "Files".
  EXPECT_EQ(LoadText(Lines({"{ Files:", "} Other;", "(int)A=1", "} files;", "(int)B=2"})),
            "section Files\n  list A: {int 1}\nlist B: {int 2}\n");
  // A section line adds a new child even when one of that name exists.
  EXPECT_EQ(LoadText(Lines({"{ S:", "} S;", "{ s:", "} s;"})), "section S\nsection s\n");
  // Class id text parsed as hexadecimal.
  EXPECT_EQ(LoadText(Lines({"{ X: {1F}", "} X;"})), "section X id 31\n");
  // An editor's UTF-8 byte-order mark does not hide the first line.
  EXPECT_EQ(LoadText("\xEF\xBB\xBF" + Lines({"{ S:", "} S;"})), "section S\n");
}

TEST_F(TextArchiveTest, ReadWithACountStopsAfterThatManySections) {
  const std::string text = Lines({"{ A:", "(int)x=1", "} A;", "{ B:", "} B;"});
  for (int count : {0, 1}) {
    WriteAll(path_, text);
    TextArchive in(path_.c_str(), 0);
    Section root("r");
    EXPECT_EQ(root.Read(&in, count), 1);
    EXPECT_EQ(root.Count(), count);
  }
}

TEST_F(TextArchiveTest, LoadingTwiceAddsEverythingAgain) {
  WriteAll(path_, Lines({"(int)A=1", "{ S:", "} S;"}));
  Section root(path_.c_str(), 0);
  EXPECT_EQ(root.Load(), 1);
  EXPECT_EQ(root.Load(), 1);
  EXPECT_EQ(Dump(&root), "list A: {int 1} {int 1}\nsection S\nsection S\n");
}

TEST_F(TextArchiveTest, BlockReadingKeepsTheListNameAndNeverInventsBytes) {
  // The hex lines would overwrite the name buffer; the list keeps its own name.
  EXPECT_EQ(LoadText(Lines({"[ Data:", "41", "FF", "] Data;", "(int)After=1"})),
            "list Data: {binary 65 255}\nlist After: {int 1}\n");
  // A line that is no byte is not stored as one (and reported).
  int ok = 1;
  EXPECT_EQ(LoadText(Lines({"[ D:", "41", "zz", "42", "] D;"}), &ok), "list D: {binary 65 66}\n");
  EXPECT_EQ(ok, 0);
  // An empty block is an empty binary value; the close of an older writer is accepted too.
  EXPECT_EQ(LoadText(Lines({"[ E:", "] E;", "[ N[v]:", "1", "] N;"}), &ok),
            "list E: {binary}\nlist N: {[v]binary 1}\n");
  EXPECT_EQ(ok, 1);
}

TEST_F(TextArchiveTest, TruncatedAndDamagedFilesAreReported) {
  struct Case {
    const char* what;
    std::string text;
    std::string picture;
  };
  const std::string longLine = "(string)Long=" + std::string(TextArchive::kMaxLine, '{') + "(int)X=1";
  const Case cases[] = {
      {"section never closed", Lines({"{ A:", "(int)x=1"}), "section A\n  list x: {int 1}\n"},
      {"block never closed", Lines({"[ B:", "1"}), "list B: {binary 1}\n"},
      {"line over the limit is read past whole, never in pieces",
       Lines({"(int)Before=1", longLine.c_str(), "(int)After=2"}),
       "list Before: {int 1}\nlist After: {int 2}\n"},
  };
  for (const Case& c : cases) {
    int ok = 1;
    EXPECT_EQ(LoadText(c.text, &ok), c.picture) << c.what;
    EXPECT_EQ(ok, 0) << c.what;
  }
  // A line just under the limit is read as it is.
  const std::string fits = "(string)S=" + std::string(TextArchive::kMaxLine - 10, 'x');
  int ok = 0;
  LoadText(fits + "\r\n", &ok);
  EXPECT_EQ(ok, 1);
}

TEST_F(TextArchiveTest, AFileCutInsideItsLastLineIsReported) {
  struct Case {
    const char* what;
    std::string text;
    std::string picture;
    int ok;
  };
  const std::string whole = Lines({"(int)A=1", "{ S:", "    (string)P=/opt/app", "} S;"});
  const Case cases[] = {
      {"whole file", whole, "list A: {int 1}\nsection S\n  list P: {string '/opt/app'}\n", 1},
      {"empty file", "", "", 1},
      {"cut inside a top-level value line", Lines({"(int)A=1"}) + "(string)P=/opt/a",
       "list A: {int 1}\n", 0},
      {"cut inside a number", Lines({"(int)A=1"}) + "(int)N=12", "list A: {int 1}\n", 0},
      {"cut between CR and LF", Lines({"(int)A=1"}) + "(int)N=12\r", "list A: {int 1}\n", 0},
      {"cut inside the close line of a top-level section", whole.substr(0, whole.size() - 3),
       "list A: {int 1}\nsection S\n  list P: {string '/opt/app'}\n", 0},
      {"one line without its line end", "(int)A=1", "", 0},
  };
  for (const Case& c : cases) {
    int ok = -1;
    EXPECT_EQ(LoadText(c.text, &ok), c.picture) << c.what;
    EXPECT_EQ(ok, c.ok) << c.what;
    // The same text in memory reads the same way.
    Section fromMemory("m");
    TextArchive archive = TextArchive::FromText(c.text);
    EXPECT_EQ(fromMemory.Read(&archive, -1), c.ok) << c.what;
    EXPECT_EQ(Dump(&fromMemory), c.picture) << c.what;
  }
}

TEST_F(TextArchiveTest, OnlyRegularFilesAreRead) {
  const std::string fifo = dir_.File("pipe.cfg");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // A reader that waited for a writer is let go after a while, so that the test ends either way.
  std::atomic<bool> done{false};
  int result = -1;
  std::thread reader([&] {
    Section root(fifo.c_str(), 0);
    result = root.Load();
    done = true;
  });
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const bool waited = !done;
  if (waited) {
    int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) close(fd);
  }
  reader.join();
  EXPECT_FALSE(waited) << "the reader blocked on a FIFO";
  EXPECT_EQ(result, 0);
  for (const char* device : {"/dev/null", "/dev/zero"}) {
    if (access(device, R_OK) != 0) continue;
    TextArchive archive(device, 0);
    EXPECT_EQ(archive.IsOpen(), 0) << device;
    if (archive.IsOpen()) continue;  // reading /dev/zero on would never end
    Section root(device, 0);
    EXPECT_EQ(root.Load(), 0) << device;
  }
}

TEST_F(TextArchiveTest, FilesOverTheSizeLimitAreRefusedBeforeTheyAreRead) {
  // Sparse files: their size costs no disk, but reading one would cost its size in memory.
  struct Case {
    std::uint64_t size;
    bool opens;
  };
  const std::uint64_t limit = TextArchive::kMaxFileBytes;
  for (const Case& c : {Case{limit, true}, Case{limit + 1, false}, Case{std::uint64_t{1} << 30, false}}) {
    const std::string path = dir_.File("big" + std::to_string(c.size) + ".cfg");
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(c.size)), 0);
    close(fd);
    {
      TextArchive archive(path.c_str(), 0);
      EXPECT_EQ(archive.IsOpen(), c.opens ? 1 : 0) << c.size;
    }
    if (!c.opens) {
      Section root(path.c_str(), 0);
      EXPECT_EQ(root.Load(), 0) << c.size;
    }
    unlink(path.c_str());
  }
}

TEST_F(TextArchiveTest, ASaveRemovesTheTemporariesOfKilledSaves) {
  WriteAll(path_, Lines({"(int)Old=1"}));
  // A save killed half way leaves its temporary behind.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    TextArchive archive(path_.c_str(), 1);
    archive.WriteInt("Half", 1, nullptr);
    raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  auto names = [&] {
    std::set<std::string> found;
    for (auto& e : std::filesystem::directory_iterator(dir_.Path()))
      found.insert(e.path().filename().string());
    return found;
  };
  const std::string stalePrefix = "test.cfg.tmp" + std::to_string(child) + "_";
  int stale = 0;
  for (const std::string& name : names()) stale += name.rfind(stalePrefix, 0) == 0;
  ASSERT_EQ(stale, 1);
  // Kept: a temporary of a process that still runs, and names of other patterns or files.
  const std::vector<std::string> kept = {
      "test.cfg.tmp" + std::to_string(getppid()) + "_7",
      "other.cfg.tmp" + std::to_string(child) + "_0",
      "test.cfg.tmp" + std::to_string(child) + "_x",
      "test.cfg.tmp" + std::to_string(child),
      "test.cfg.tmp_" + std::to_string(child) + "_0",
  };
  for (const std::string& name : kept) WriteAll(dir_.File(name), "x");

  Section root(path_.c_str(), 0);
  root.AddInt("New", 2, nullptr);
  ASSERT_EQ(root.Save(), 1);
  EXPECT_EQ(ReadAll(path_), Lines({"(int)New=2"}));
  std::set<std::string> expected(kept.begin(), kept.end());
  expected.insert("test.cfg");
  EXPECT_EQ(names(), expected);
}

TEST_F(TextArchiveTest, MemoryArchivesMatchTheFileBytes) {
  Section tree("t");
  BuildRich(tree);
  const std::string fileBytes = SaveBytes(tree);
  TextArchive out = TextArchive::ToText();
  ASSERT_EQ(tree.WriteChildren(&out), 1);
  ASSERT_EQ(out.Close(), 1);
  EXPECT_EQ(out.Text(), fileBytes);

  const std::string text = out.Text();
  TextArchive in = TextArchive::FromText(text);
  Section back("b");
  ASSERT_EQ(back.Read(&in, -1), 1);
  Section fromFile(path_.c_str(), 0);
  ASSERT_EQ(fromFile.Load(), 1);
  EXPECT_EQ(Dump(&back), Dump(&fromFile));
  // Navigation works on memory the same way.
  TextArchive nav = TextArchive::FromText(text);
  EXPECT_EQ(nav.OpenPath("FILES/Main"), 1);
  char* destination = nullptr;
  EXPECT_EQ(nav.ReadStringNamed("destination", &destination, 0), 1);
  EXPECT_STREQ(destination, "/usr/local/share/app");
  std::free(destination);
  // A discarded memory write gives nothing.
  TextArchive discarded = TextArchive::ToText();
  discarded.WriteInt("A", 1, nullptr);
  discarded.Discard();
  EXPECT_EQ(discarded.Text(), "");
}

TEST_F(TextArchiveTest, LoadAndSaveReportFilesThatCannotBeUsed) {
  Section missing(dir_.File("absent.cfg").c_str(), 0);
  EXPECT_EQ(missing.Load(), 0);
  Section directory(dir_.Path().c_str(), 0);
  EXPECT_EQ(directory.Load(), 0);
  Section noDir(dir_.File("no/such/dir/x.cfg").c_str(), 0);
  noDir.AddInt("A", 1, nullptr);
  EXPECT_EQ(noDir.Save(), 0);
  Section notBacked("plain");
  EXPECT_EQ(notBacked.Save(), 0);
  EXPECT_EQ(notBacked.Load(), 0);
}

TEST_F(TextArchiveTest, AFailedSaveKeepsThePreviousFile) {
  const std::string previous = Lines({"(int)Old=1"});
  struct Case {
    const char* what;
    std::function<void(Section&)> build;
  };
  const Case cases[] = {
      {"list name with '='", [](Section& s) { s.AddInt("a=b", 1, nullptr); }},
      {"list name with '['", [](Section& s) { s.AddString("/opt/a[1]/x", "v", nullptr); }},
      {"value name with ']'", [](Section& s) { s.AddInt("k", 1, "x]y"); }},
      {"text with a line end", [](Section& s) { s.AddString("k", "two\r\nlines", nullptr); }},
      {"section name with ';'", [](Section& s) { s.CreateSection("a;b", nullptr); }},
      {"section name with ':'", [](Section& s) { s.CreateSection("C:", nullptr); }},
      {"unnamed section", [](Section& s) { s.Add(new Section("")); }},
      {"class name with ')'", [](Section& s) { s.CreateSection("x", nullptr)->SetClassName("a)b"); }},
      {"block name with ';'", [](Section& s) { s.AddBinary("a;b", "x", 1, nullptr); }},
      {"line over the limit",
       [](Section& s) { s.AddString("k", std::string(TextArchive::kMaxLine, 'x').c_str(), nullptr); }},
      {"too deep", [](Section& s) {
         Section* at = &s;
         for (int i = 0; i <= TextArchive::kMaxDepth; ++i) at = at->CreateSection("d", nullptr);
       }},
  };
  for (const Case& c : cases) {
    WriteAll(path_, previous);
    Section root(path_.c_str(), 0);
    root.AddInt("Fine", 1, nullptr);
    c.build(root);
    EXPECT_EQ(root.Save(), 0) << c.what;
    EXPECT_EQ(ReadAll(path_), previous) << c.what;
  }
  // Nothing is left behind but the file itself.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir_.Path())) entries += e.is_regular_file();
  EXPECT_EQ(entries, 1);
}

TEST_F(TextArchiveTest, AReadOnlyFileIsNotReplaced) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write any file";
  WriteAll(path_, "old");
  chmod(path_.c_str(), 0444);
  Section root(path_.c_str(), 0);
  root.AddInt("A", 1, nullptr);
  EXPECT_EQ(root.Save(), 0);
  EXPECT_EQ(ReadAll(path_), "old");
}

TEST_F(TextArchiveTest, SaveKeepsTheFilesModeAndWritesThroughALink) {
  WriteAll(path_, "old");
  chmod(path_.c_str(), 0640);
  const std::string link = dir_.File("link.cfg");
  ASSERT_EQ(symlink(path_.c_str(), link.c_str()), 0);
  Section root(link.c_str(), 0);
  root.AddInt("A", 1, nullptr);
  ASSERT_EQ(root.Save(), 1);
  EXPECT_EQ(ReadAll(path_), Lines({"(int)A=1"}));
  struct stat st{};
  ASSERT_EQ(lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(TextArchiveTest, NavigationFindsSectionsAndValues) {
  WriteAll(path_, Lines({"(int)Top=1", "{ a:", "    (int)V=1", "    { b:", "        (int)V=2",
                         "        (string)Name=x", "        [ Blk:", "        41", "        ] Blk;",
                         "    } b;", "    (int)W=3", "} a;", "{ c:", "} c;"}));
  TextArchive in(path_.c_str(), 0);
  EXPECT_EQ(in.OpenPath("/a//b/"), 1);
  int v = 0;
  EXPECT_EQ(in.ReadIntNamed("v", &v, 0), 1);
  EXPECT_EQ(v, 2);
  char* text = nullptr;
  EXPECT_EQ(in.ReadStringNamed("Name", &text, 0), 1);
  EXPECT_STREQ(text, "x");
  std::free(text);
  unsigned char block[4] = {};
  EXPECT_EQ(in.ReadBlockNamed("blk", block, sizeof block, 0), 1u);
  EXPECT_EQ(block[0], 0x41);
  EXPECT_EQ(in.FindValue("Missing", 0, 0), 0);  // back at the start of b
  EXPECT_EQ(in.ReadIntNamed("V", &v, 0), 1);
  EXPECT_EQ(v, 2);
  EXPECT_EQ(in.RestartSection(), 1);
  EXPECT_EQ(in.SkipSection(), 1);  // leaves b
  EXPECT_EQ(in.ReadIntNamed("W", &v, 0), 1);
  EXPECT_EQ(v, 3);
  EXPECT_EQ(in.OpenPath("a/b"), 1);
  EXPECT_EQ(in.OpenPath("a/zz"), 0);
  EXPECT_EQ(in.OpenPath("c"), 1);
  EXPECT_EQ(in.Rewind(), 1);
  EXPECT_EQ(in.FindSection("b"), 0);  // only children of the innermost open section
  EXPECT_EQ(in.NextSection(), 1);
  EXPECT_STREQ(in.GetValueName(nullptr), "a");
  const char* index = nullptr;
  EXPECT_EQ(TextArchive::LookupTypeName("INT64"), 5);
  EXPECT_EQ(TextArchive::LookupTypeName("long"), 0);
  std::string part;
  EXPECT_STREQ(TextArchive::NextPathToken("//ab/c", '/', &part), "/c");
  EXPECT_EQ(part, "ab");
  (void)index;
}

TEST_F(TextArchiveTest, CountBlockBytesLeavesTheBlockOpen) {
  WriteAll(path_, Lines({"[ B[v]:", "1", "2", "3", "] B[v];"}));
  TextArchive in(path_.c_str(), 0);
  in.Next();
  ASSERT_EQ(in.ReadToken(), kTokenBlockOpen);
  const char* index = nullptr;
  EXPECT_STREQ(in.GetValueName(&index), "B");
  EXPECT_STREQ(index, "v");
  EXPECT_EQ(in.CountBlockBytes(), 3u);
  unsigned char bytes[2] = {};
  EXPECT_EQ(in.ReadBlockBytes(bytes, 2), 3u);  // three lines, two stored
  EXPECT_EQ(bytes[1], 2);
  EXPECT_EQ(in.HasError(), 0);
}

// A block whose only byte line is cut short (no line end) holds no byte and is reported, also
// when it is counted first.
TEST_F(TextArchiveTest, ABlockCutInsideItsByteLineIsReported) {
  const std::string input("[ \xF4\r\n\x16", 6);
  {
    TextArchive in = TextArchive::FromText(input);
    ASSERT_EQ(in.Next(), 1);
    ASSERT_EQ(in.ReadToken(), kTokenBlockOpen);
    EXPECT_EQ(in.CountBlockBytes(), 1u);
    unsigned char bytes[4] = {};
    EXPECT_EQ(in.ReadBlockBytes(bytes, sizeof bytes), 0u);
    EXPECT_EQ(in.HasError(), 1);
  }
  Section root("root");
  TextArchive in = TextArchive::FromText(input);
  EXPECT_EQ(root.Read(&in, -1), 0);
}

}  // namespace
