#pragma once
// IStream: sequential and seekable byte streams, in memory and over files.
#include <string>
#include <vector>

#include "platform/com/unknown.h"

struct STATSTG {
  LPOLESTR pwcsName;  // allocated with CoTaskMemAlloc unless STATFLAG_NONAME
  DWORD type;
  ULARGE_INTEGER cbSize;
  FILETIME mtime;
  FILETIME ctime;
  FILETIME atime;
  DWORD grfMode;
  DWORD grfLocksSupported;
  CLSID clsid;
  DWORD grfStateBits;
  DWORD reserved;
};

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;
constexpr DWORD STATFLAG_DEFAULT = 0;
constexpr DWORD STATFLAG_NONAME = 1;
constexpr DWORD STGTY_STREAM = 2;

// Open modes (STGM_*).
constexpr DWORD STGM_READ = 0x00000000;
constexpr DWORD STGM_WRITE = 0x00000001;
constexpr DWORD STGM_READWRITE = 0x00000002;
constexpr DWORD STGM_SHARE_DENY_NONE = 0x00000040;
constexpr DWORD STGM_SHARE_DENY_READ = 0x00000030;
constexpr DWORD STGM_SHARE_DENY_WRITE = 0x00000020;
constexpr DWORD STGM_SHARE_EXCLUSIVE = 0x00000010;
constexpr DWORD STGM_CREATE = 0x00001000;
constexpr DWORD STGM_FAILIFTHERE = 0x00000000;
constexpr DWORD STGM_TRANSACTED = 0x00010000;
constexpr DWORD STGM_PRIORITY = 0x00040000;
constexpr DWORD STGM_DELETEONRELEASE = 0x04000000;

// Commit flags. (Region lock types are left out: glibc's <fcntl.h> takes their names as macros.)
constexpr DWORD STGC_DEFAULT = 0;

void* CoTaskMemAlloc(std::size_t bytes);
void CoTaskMemFree(void* p);

struct ISequentialStream : IUnknown {
  static constexpr IID kIid{0x0C733A30, 0x2A1C, 0x11CE, {0xAD, 0xE5, 0x00, 0xAA, 0x00, 0x44, 0x77, 0x3D}};
  using Base = IUnknown;
  // Reads up to n bytes; S_OK with fewer (even 0) bytes at the end of a memory or file stream.
  virtual HRESULT Read(void* buffer, ULONG n, ULONG* read) = 0;
  virtual HRESULT Write(const void* buffer, ULONG n, ULONG* written) = 0;

 protected:
  ~ISequentialStream() = default;
};

struct IStream : ISequentialStream {
  static constexpr IID kIid{0x0000000C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = ISequentialStream;
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* newPosition) = 0;
  virtual HRESULT SetSize(ULARGE_INTEGER size) = 0;
  virtual HRESULT CopyTo(IStream* target, ULARGE_INTEGER n, ULARGE_INTEGER* read,
                         ULARGE_INTEGER* written) = 0;
  virtual HRESULT Commit(DWORD flags) = 0;
  virtual HRESULT Revert() = 0;
  virtual HRESULT LockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER n, DWORD type) = 0;
  virtual HRESULT UnlockRegion(ULARGE_INTEGER offset, ULARGE_INTEGER n, DWORD type) = 0;
  virtual HRESULT Stat(STATSTG* stat, DWORD flags) = 0;
  virtual HRESULT Clone(IStream** out) = 0;

 protected:
  ~IStream() = default;
};

namespace platform::com {

// A growable stream in memory, positioned at 0, holding a copy of the initial bytes.
HRESULT CreateMemoryStream(IStream** out, const void* initial = nullptr, std::size_t size = 0);
// The whole contents of a memory stream made by CreateMemoryStream; false for other streams.
bool GetMemoryStreamBytes(IStream* stream, std::vector<BYTE>* out);
// A stream over a file. mode: STGM_READ, STGM_WRITE or STGM_READWRITE, with STGM_CREATE to create
// or truncate (not with STGM_READ alone); STGM_DELETEONRELEASE removes the file when the last
// clone is released; STGM_TRANSACTED and STGM_PRIORITY are not supported
// (STG_E_INVALIDFUNCTION); sharing flags are accepted and not enforced. Missing
// file: STG_E_FILENOTFOUND; missing folder: STG_E_PATHNOTFOUND; no permission or a folder:
// STG_E_ACCESSDENIED; access bits 3 or STGM_CREATE with STGM_READ: STG_E_INVALIDFLAG; an empty
// path: STG_E_INVALIDPARAMETER. Read at the end gives S_OK with 0 bytes; Write to a read-only
// stream STG_E_ACCESSDENIED; a full disk STG_E_MEDIUMFULL; other write errors STG_E_WRITEFAULT.
HRESULT CreateFileStream(const std::string& path, DWORD mode, IStream** out);

}  // namespace platform::com
