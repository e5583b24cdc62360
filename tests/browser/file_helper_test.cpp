// The program's file stream: open modes and their errors, reads and writes at the end, copying
// in chunks, size changes that keep the position, and clones that share it.
#include "browser/file_helper.h"

#include <gtest/gtest.h>

#include <limits.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "browser/app_module.h"
#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

namespace {

using browser::CreateFileHelper;
using platform::com::ComPtr;

// Gives each test process a folder of its own, named by the process id, so that runs side by side
// do not meet. The streams' module locks are counted against the number found at set-up.
class FileHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("tessview-file-helper-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    locks_ = browser::Module().LockCount();
  }
  // Module locks held by streams of this test.
  long StreamLocks() const { return browser::Module().LockCount() - locks_; }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  void Write(const std::string& path, const std::string& bytes) {
    // The temporary stream is destroyed at the end of the statement, so the bytes are flushed and
    // the file closed before a test opens it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // Returns an empty string for a missing file as well as for an empty one; a test that cares has
  // to check that the file exists.
  std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  HRESULT Open(const std::string& path, DWORD mode, bool create, IStream** out) {
    // Widens byte by byte, which is right for ASCII paths only; the temporary folder's path must
    // be ASCII too.
    std::u16string wide(path.begin(), path.end());
    BSTR text = SysAllocString(wide.c_str());
    const HRESULT hr = CreateFileHelper(text, mode, create, out);
    // The text is freed before the caller uses the stream, so a stream must not go on using this
    // pointer.
    SysFreeString(text);
    return hr;
  }
  std::filesystem::path dir_;
  long locks_ = 0;
};

TEST_F(FileHelperTest, OpenModesAndTheirErrors) {
  const std::string existing = Path("there.bin");
  Write(existing, "0123456789");
  // The rows go from bad access or sharing bits, through flags that are not supported, to errors
  // of the file itself. In the third bad one, 0x50 is the bits of exclusive (0x10) and deny-none
  // (0x40) together, which is no sharing mode.
  struct Case {
    DWORD mode;
    bool create;
    const char* name;
    HRESULT expected;
  } cases[] = {
      {STGM_READ | STGM_SHARE_EXCLUSIVE, false, "there.bin", S_OK},
      {STGM_READ, false, "there.bin", STG_E_INVALIDFLAG},  // sharing 0
      {STGM_READWRITE | 1 | STGM_SHARE_EXCLUSIVE, false, "there.bin", STG_E_INVALIDFLAG},  // access 3
      {STGM_READ | 0x50, false, "there.bin", STG_E_INVALIDFLAG},
      {STGM_READ | STGM_SHARE_DENY_NONE | STGM_TRANSACTED, false, "there.bin", STG_E_INVALIDFUNCTION},
      {STGM_READ | STGM_SHARE_DENY_NONE | STGM_PRIORITY, false, "there.bin", STG_E_INVALIDFUNCTION},
      {STGM_READ | STGM_SHARE_DENY_NONE | 0x100000, false, "there.bin", STG_E_INVALIDFUNCTION},
      {STGM_READ | STGM_SHARE_EXCLUSIVE, false, "missing.bin", STG_E_FILENOTFOUND},
      {STGM_READWRITE | STGM_SHARE_EXCLUSIVE, true, "no-folder/x.bin", STG_E_FILENOTFOUND},
      {STGM_READWRITE | STGM_SHARE_EXCLUSIVE, true, "", STG_E_INVALIDPARAMETER},
      {STGM_READWRITE | STGM_SHARE_EXCLUSIVE, true, ".", STG_E_ACCESSDENIED},  // a folder
  };
  for (const Case& c : cases) {
    // Starts as a bogus non-null pointer, so the null check below proves that a failed open clears
    // the result.
    IStream* stream = reinterpret_cast<IStream*>(0x1);
    // Path("") would give the folder with a slash at its end; the empty name has to reach the call
    // as an empty path.
    const std::string path = c.name[0] != 0 ? Path(c.name) : std::string();
    EXPECT_EQ(Open(path, c.mode, c.create, &stream), c.expected) << c.name << " " << c.mode;
    if (SUCCEEDED(c.expected)) {
      ASSERT_NE(stream, nullptr);
      stream->Release();
    } else {
      EXPECT_EQ(stream, nullptr);
    }
  }
  // A null path, and an over-long one (refused, never cut to another name).
  IStream* stream = nullptr;
  // Called directly because Open turns even an empty path into a non-null BSTR.
  EXPECT_EQ(CreateFileHelper(nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, true, &stream),
            STG_E_INVALIDPARAMETER);
  // The name alone has PATH_MAX characters, so the path is too long whatever the temporary folder
  // is.
  const std::string longName = Path((std::string(PATH_MAX, 'n')).c_str());
  EXPECT_EQ(Open(longName, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, true, &stream),
            STG_E_INVALIDPARAMETER);
  EXPECT_EQ(stream, nullptr);
  // Every stream released: the module holds no lock of theirs.
  EXPECT_EQ(StreamLocks(), 0);
  // None of the openings without create changed the file's contents.
  EXPECT_EQ(Read(existing), "0123456789");
}

TEST_F(FileHelperTest, CreateTruncatesAndReadsAtTheEndGiveSFalse) {
  const std::string path = Path("data.bin");
  Write(path, "old contents that are long");
  ComPtr<IStream> stream;
  ASSERT_EQ(Open(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, true, stream.Put()), S_OK);
  // An open stream holds one lock on the module, so the program cannot count as idle while a file
  // is in use.
  EXPECT_EQ(StreamLocks(), 1);
  ULONG done = 0;
  EXPECT_EQ(stream->Write("abc", 3, &done), S_OK);
  EXPECT_EQ(done, 3u);
  char buffer[16];
  // The write left the position at 3, the end of the file. A read that gets no byte there gives
  // S_FALSE, while asking for zero bytes is S_OK.
  EXPECT_EQ(stream->Read(buffer, 10, &done), S_FALSE);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(stream->Read(buffer, 0, &done), S_OK);
  EXPECT_EQ(stream->Read(nullptr, 1, &done), E_POINTER);
  LARGE_INTEGER start{};
  ULARGE_INTEGER at{};
  // 7 is none of the three seek origins.
  EXPECT_EQ(stream->Seek(start, 7, &at), STG_E_INVALIDFUNCTION);
  ASSERT_EQ(stream->Seek(start, STREAM_SEEK_SET, &at), S_OK);
  // 10 bytes asked for, 3 delivered: a short read still counts as S_OK.
  EXPECT_EQ(stream->Read(buffer, 10, &done), S_OK);
  EXPECT_EQ(std::string(buffer, done), "abc");
  // SetSize keeps the position.
  LARGE_INTEGER one{};
  // Position 1 differs from the start, the old end 3 and the new end 8, so a SetSize that moved
  // the position would show.
  one.QuadPart = 1;
  stream->Seek(one, STREAM_SEEK_SET, nullptr);
  ULARGE_INTEGER size{};
  size.QuadPart = 8;
  EXPECT_EQ(stream->SetSize(size), S_OK);
  LARGE_INTEGER zero{};
  // A move by zero from the current place changes nothing and reports the position.
  stream->Seek(zero, STREAM_SEEK_CUR, &at);
  EXPECT_EQ(at.QuadPart, 1u);
  // 2 to the power 63 does not fit a signed 64-bit file offset and is refused.
  size.QuadPart = 1ull << 63;
  EXPECT_EQ(stream->SetSize(size), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream->Commit(0), S_OK);
  EXPECT_EQ(stream->Revert(), S_OK);
  EXPECT_EQ(stream->Stat(nullptr, 0), E_NOTIMPL);
  ULARGE_INTEGER offset{}, count{};
  count.QuadPart = 4;
  // Lock type 1 is refused and 2 is accepted; the unlock names the same range and type as the
  // lock.
  EXPECT_EQ(stream->LockRegion(offset, count, 1), STG_E_INVALIDFUNCTION);
  EXPECT_EQ(stream->LockRegion(offset, count, 2), S_OK);
  EXPECT_EQ(stream->UnlockRegion(offset, count, 2), S_OK);
  // The stream is released before the file is read back from disk.
  stream.Reset();
  // The three bytes written and five zeros from growing to 8; nothing of the old, longer contents
  // is left.
  EXPECT_EQ(Read(path), std::string("abc") + std::string(5, '\0'));
  EXPECT_EQ(StreamLocks(), 0);
}

// A target that records the size of every write.
class RecordingStream final : public platform::com::RefCountedObject<false, IStream> {
 public:
  std::vector<ULONG> writes;
  std::string bytes;
  // Apart from Write, Commit and Revert the methods answer E_NOTIMPL, so a copy that relied on
  // them would get an error.
  HRESULT Read(void*, ULONG, ULONG*) override { return E_NOTIMPL; }
  // Accepts everything in one go and allows a null count, as IStream does.
  HRESULT Write(const void* buffer, ULONG n, ULONG* written) override {
    writes.push_back(n);
    bytes.append(static_cast<const char*>(buffer), n);
    if (written != nullptr) *written = n;
    return S_OK;
  }
  HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
  HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
  HRESULT Commit(DWORD) override { return S_OK; }
  HRESULT Revert() override { return S_OK; }
  HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
  HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
  HRESULT Clone(IStream**) override { return E_NOTIMPL; }
};

TEST_F(FileHelperTest, CopyToGoesInChunksAndClonesShareThePosition) {
  const std::string path = Path("copy.bin");
  std::string contents;
  // The pattern repeats every 26 bytes and 1024 is not a multiple of 26, so chunks that were
  // swapped or sent twice would show in the bytes.
  for (int i = 0; i < 2500; ++i) contents.push_back(static_cast<char>('a' + i % 26));
  Write(path, contents);
  ComPtr<IStream> stream;
  ASSERT_EQ(Open(path, STGM_READ | STGM_SHARE_DENY_WRITE, false, stream.Put()), S_OK);
  auto* target = new RecordingStream();
  ULARGE_INTEGER want{}, read{}, written{};
  // More than the 2500 bytes in the file: the copy ends at the end of the file with S_OK, and both
  // counts give what was really moved.
  want.QuadPart = 3000;
  // The null target is refused before anything is read, as the next copy still gets the file from
  // its first byte.
  EXPECT_EQ(stream->CopyTo(nullptr, want, &read, &written), STG_E_INVALIDPOINTER);
  ASSERT_EQ(stream->CopyTo(target, want, &read, &written), S_OK);
  // 1024 + 1024 + 452 = 2500, with no empty write at the end.
  EXPECT_EQ(target->writes, (std::vector<ULONG>{1024, 1024, 452}));
  EXPECT_EQ(read.QuadPart, 2500u);
  EXPECT_EQ(written.QuadPart, 2500u);
  EXPECT_EQ(target->bytes, contents);
  // The raw pointer held the target until here, so its records had to be checked first.
  target->Release();

  // A clone of a stream opened with create: same file and position, nothing truncated.
  ComPtr<IStream> writer;
  ASSERT_EQ(Open(Path("clone.bin"), STGM_READWRITE | STGM_SHARE_EXCLUSIVE, true, writer.Put()), S_OK);
  writer->Write("hello world", 11, nullptr);
  LARGE_INTEGER six{};
  // Offset 6 is the w of "world".
  six.QuadPart = 6;
  writer->Seek(six, STREAM_SEEK_SET, nullptr);
  ComPtr<IStream> clone;
  ASSERT_EQ(writer->Clone(clone.Put()), S_OK);
  char buffer[16];
  ULONG done = 0;
  // The clone reads on from 6 without a seek of its own. Had cloning opened the file with create
  // again, it would be empty and there would be nothing to read.
  ASSERT_EQ(clone->Read(buffer, 5, &done), S_OK);
  EXPECT_EQ(std::string(buffer, done), "world");
  clone.Reset();
  writer.Reset();
  EXPECT_EQ(Read(Path("clone.bin")), "hello world");

  // Delete on release removes the file with the last stream.
  ComPtr<IStream> temporary;
  ASSERT_EQ(Open(Path("gone.bin"), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_DELETEONRELEASE,
                 true, temporary.Put()),
            S_OK);
  // The file has to stay visible while the stream is open and go with the release, not before.
  EXPECT_TRUE(std::filesystem::exists(Path("gone.bin")));
  temporary.Reset();
  EXPECT_FALSE(std::filesystem::exists(Path("gone.bin")));
}

}  // namespace
