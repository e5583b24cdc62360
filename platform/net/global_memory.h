#pragma once
// Movable global memory blocks and the storage medium that carries data to and from a binding.
#include <cstddef>

#include "platform/com/stream.h"

struct GlobalBlock;
using HGLOBAL = GlobalBlock*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// Null when the memory cannot be had. A block of 0 bytes is valid.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// The block's bytes (never null for a live block, also for 0 bytes); null for a null handle.
void* GlobalLock(HGLOBAL block);
// FALSE once the lock count is back at 0.
BOOL GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// Null on success, as Windows.
HGLOBAL GlobalFree(HGLOBAL block);

// Medium types (TYMED_*).
constexpr DWORD TYMED_NULL = 0;
constexpr DWORD TYMED_HGLOBAL = 1;
constexpr DWORD TYMED_FILE = 2;
constexpr DWORD TYMED_ISTREAM = 4;
constexpr DWORD TYMED_ISTORAGE = 8;

struct STGMEDIUM {
  DWORD tymed;
  union {
    HGLOBAL hGlobal;
    IStream* pstm;
    LPOLESTR lpszFileName;
  };
  IUnknown* pUnkForRelease;
};

// Frees what the medium holds: the block (GlobalFree), the stream (Release) or the file name
// (CoTaskMemFree); with pUnkForRelease set only that is released. The medium becomes TYMED_NULL.
void ReleaseStgMedium(STGMEDIUM* medium);

using CLIPFORMAT = WORD;
struct DVTARGETDEVICE;
constexpr DWORD DVASPECT_CONTENT = 1;

struct FORMATETC {
  CLIPFORMAT cfFormat;
  DVTARGETDEVICE* ptd;
  DWORD dwAspect;
  LONG lindex;
  DWORD tymed;
};
