#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/com/bstr.h"
#include "platform/com/stream.h"

namespace {

namespace fs = std::filesystem;
using platform::com::ComPtr;
using platform::com::CreateFileStream;

class FileStreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string base = (fs::temp_directory_path() / "com-file-stream-XXXXXX").string();
    ASSERT_NE(mkdtemp(base.data()), nullptr);
    dir_ = base;
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir_ / "locked", fs::perms::owner_all, ec);
    fs::remove_all(dir_, ec);
  }

  std::string Path(const char* name) const { return (dir_ / name).string(); }

  std::string WriteFile(const char* name, std::string_view content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
    return Path(name);
  }

  static std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

TEST_F(FileStreamTest, OpenErrors) {
  std::string file = WriteFile("plain", "x");
  struct Case {
    const char* name;
    std::string path;
    DWORD mode;
    HRESULT hr;
  };
  const Case cases[] = {
      {"missing file", Path("missing"), STGM_READ, STG_E_FILENOTFOUND},
      {"missing file for writing", Path("missing"), STGM_READWRITE, STG_E_FILENOTFOUND},
      {"missing folder", Path("no/such/file"), STGM_WRITE | STGM_CREATE, STG_E_PATHNOTFOUND},
      {"file used as a folder", file + "/inner", STGM_READ, STG_E_PATHNOTFOUND},
      {"a folder", dir_.string(), STGM_READ, STG_E_ACCESSDENIED},
      {"a folder for writing", dir_.string(), STGM_READWRITE, STG_E_ACCESSDENIED},
      {"empty path", "", STGM_READ, STG_E_INVALIDPARAMETER},
      {"access bits 3", file, 3, STG_E_INVALIDFLAG},
      {"create for reading only", file, STGM_READ | STGM_CREATE, STG_E_INVALIDFLAG},
      {"transacted", file, STGM_READWRITE | STGM_TRANSACTED, STG_E_INVALIDFUNCTION},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IStream* stream = reinterpret_cast<IStream*>(1);
    EXPECT_EQ(CreateFileStream(c.path, c.mode, &stream), c.hr);
    EXPECT_EQ(stream, nullptr);
  }
  EXPECT_FALSE(fs::exists(Path("missing"))) << "opening without STGM_CREATE creates nothing";
  EXPECT_EQ(ReadAll(file), "x") << "a refused mode leaves the file alone";
}

TEST_F(FileStreamTest, NoPermissionIsAccessDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not bind the superuser";
  std::string file = WriteFile("locked", "secret");
  fs::permissions(file, fs::perms::none);
  ComPtr<IStream> s;
  EXPECT_EQ(CreateFileStream(file, STGM_READ, s.Put()), STG_E_ACCESSDENIED);
  EXPECT_EQ(CreateFileStream(file, STGM_WRITE, s.Put()), STG_E_ACCESSDENIED);
}

TEST_F(FileStreamTest, ReadOnlyStreamRefusesChanges) {
  std::string file = WriteFile("data", "0123456789");
  ComPtr<IStream> s;
  ASSERT_EQ(CreateFileStream(file, STGM_READ | STGM_SHARE_DENY_WRITE, s.Put()), S_OK);
  ULONG written = 7;
  EXPECT_EQ(s->Write("x", 1, &written), STG_E_ACCESSDENIED);
  EXPECT_EQ(written, 0u);
  EXPECT_EQ(s->SetSize(ULARGE_INTEGER{2}), STG_E_ACCESSDENIED);
  EXPECT_EQ(ReadAll(file), "0123456789");

  char buffer[16];
  ULONG read = 0;
  ASSERT_EQ(s->Read(buffer, 4, &read), S_OK);
  EXPECT_EQ(std::string(buffer, read), "0123");
  ASSERT_EQ(s->Read(buffer, 16, &read), S_OK) << "short read at the end";
  EXPECT_EQ(std::string(buffer, read), "456789");
  ASSERT_EQ(s->Read(buffer, 16, &read), S_OK);
  EXPECT_EQ(read, 0u);

  ComPtr<IStream> writeOnly;
  ASSERT_EQ(CreateFileStream(file, STGM_WRITE, writeOnly.Put()), S_OK);
  EXPECT_EQ(writeOnly->Read(buffer, 1, &read), STG_E_ACCESSDENIED);
}

TEST_F(FileStreamTest, CreateWriteSeekAndStat) {
  std::string file = WriteFile("out", "old contents that are longer");
  ComPtr<IStream> s;
  ASSERT_EQ(CreateFileStream(file, STGM_READWRITE | STGM_CREATE, s.Put()), S_OK);
  EXPECT_EQ(ReadAll(file), "") << "STGM_CREATE truncates";
  ULONG written = 0;
  ASSERT_EQ(s->Write("hello world", 11, &written), S_OK);
  EXPECT_EQ(written, 11u);

  struct SeekCase {
    LONGLONG move;
    DWORD origin;
    HRESULT hr;
    std::uint64_t position;
  };
  const SeekCase seeks[] = {
      {6, STREAM_SEEK_SET, S_OK, 6},     {-1, STREAM_SEEK_CUR, S_OK, 5},
      {-5, STREAM_SEEK_END, S_OK, 6},    {-7, STREAM_SEEK_END, S_OK, 4},
      {-5, STREAM_SEEK_CUR, STG_E_INVALIDFUNCTION, 4}, {0, 7, STG_E_INVALIDFUNCTION, 4},
      {6, STREAM_SEEK_SET, S_OK, 6},
  };
  for (const SeekCase& c : seeks) {
    ULARGE_INTEGER pos{};
    EXPECT_EQ(s->Seek(LARGE_INTEGER{c.move}, c.origin, &pos), c.hr);
    ULARGE_INTEGER now{};
    s->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &now);
    EXPECT_EQ(now.QuadPart, c.position);
  }
  ASSERT_EQ(s->Write("WORLD", 5, &written), S_OK);
  EXPECT_EQ(ReadAll(file), "hello WORLD");
  // Writing past the end leaves a zero-filled gap.
  s->Seek(LARGE_INTEGER{2}, STREAM_SEEK_END, nullptr);
  s->Write("!", 1, nullptr);
  EXPECT_EQ(ReadAll(file), std::string("hello WORLD\0\0!", 14));
  EXPECT_EQ(s->Commit(STGC_DEFAULT), S_OK);

  STATSTG stat{};
  ASSERT_EQ(s->Stat(&stat, STATFLAG_DEFAULT), S_OK);
  EXPECT_EQ(stat.cbSize.QuadPart, 14u);
  EXPECT_EQ(stat.type, STGTY_STREAM);
  ASSERT_NE(stat.pwcsName, nullptr);
  EXPECT_EQ(platform::com::Utf16ToUtf8(stat.pwcsName), file);
  EXPECT_NE(stat.mtime.dwHighDateTime, 0u);
  CoTaskMemFree(stat.pwcsName);

  ASSERT_EQ(s->SetSize(ULARGE_INTEGER{5}), S_OK);
  EXPECT_EQ(ReadAll(file), "hello");
}

TEST_F(FileStreamTest, CloneHasItsOwnPositionAndCopyToWorks) {
  std::string file = WriteFile("data", "abcdefghij");
  ComPtr<IStream> s;
  ASSERT_EQ(CreateFileStream(file, STGM_READ, s.Put()), S_OK);
  s->Seek(LARGE_INTEGER{3}, STREAM_SEEK_SET, nullptr);
  ComPtr<IStream> clone;
  ASSERT_EQ(s->Clone(clone.Put()), S_OK);
  char buffer[4];
  ULONG read = 0;
  clone->Read(buffer, 4, &read);
  EXPECT_EQ(std::string(buffer, read), "defg");
  s->Read(buffer, 2, &read);
  EXPECT_EQ(std::string(buffer, read), "de") << "the original did not move";

  ComPtr<IStream> memory;
  ASSERT_EQ(platform::com::CreateMemoryStream(memory.Put()), S_OK);
  ULARGE_INTEGER copiedIn{}, copiedOut{};
  ASSERT_EQ(clone->CopyTo(memory.Get(), ULARGE_INTEGER{3000}, &copiedIn, &copiedOut), S_OK);
  EXPECT_EQ(copiedIn.QuadPart, 3u);
  EXPECT_EQ(copiedOut.QuadPart, 3u);
  std::vector<BYTE> bytes;
  platform::com::GetMemoryStreamBytes(memory.Get(), &bytes);
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hij");

  // A target that refuses writes stops the copy with its error.
  ComPtr<IStream> readOnly;
  ASSERT_EQ(CreateFileStream(WriteFile("other", "z"), STGM_READ, readOnly.Put()), S_OK);
  s->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
  EXPECT_EQ(s->CopyTo(readOnly.Get(), ULARGE_INTEGER{5}, nullptr, nullptr), STG_E_ACCESSDENIED);
}

TEST_F(FileStreamTest, DeleteOnReleaseRemovesTheFileWithTheLastClone) {
  std::string file = Path("temporary");
  ComPtr<IStream> s;
  ASSERT_EQ(CreateFileStream(file, STGM_READWRITE | STGM_CREATE | STGM_DELETEONRELEASE, s.Put()),
            S_OK);
  s->Write("abc", 3, nullptr);
  ComPtr<IStream> clone;
  ASSERT_EQ(s->Clone(clone.Put()), S_OK);
  s.Reset();
  EXPECT_TRUE(fs::exists(file));
  clone.Reset();
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(FileStreamTest, FullDiskIsMediumFull) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  ComPtr<IStream> s;
  ASSERT_EQ(CreateFileStream("/dev/full", STGM_WRITE, s.Put()), S_OK);
  ULONG written = 9;
  EXPECT_EQ(s->Write("data", 4, &written), STG_E_MEDIUMFULL);
  EXPECT_EQ(written, 0u);
}

}  // namespace
