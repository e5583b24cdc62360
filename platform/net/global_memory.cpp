#include "platform/net/global_memory.h"

#include <cstdlib>
#include <cstring>
#include <new>

struct GlobalBlock {
  std::size_t size;
  unsigned locks;
  unsigned char* bytes;
};

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  auto* block = new (std::nothrow) GlobalBlock{bytes, 0, nullptr};
  if (block == nullptr) return nullptr;
  block->bytes = static_cast<unsigned char*>(std::malloc(bytes != 0 ? bytes : 1));
  if (block->bytes == nullptr) {
    delete block;
    return nullptr;
  }
  if ((flags & GMEM_ZEROINIT) != 0) std::memset(block->bytes, 0, bytes);
  return block;
}

void* GlobalLock(HGLOBAL block) {
  if (block == nullptr) return nullptr;
  ++block->locks;
  return block->bytes;
}

BOOL GlobalUnlock(HGLOBAL block) {
  if (block == nullptr || block->locks == 0) return FALSE;
  return --block->locks != 0 ? TRUE : FALSE;
}

std::size_t GlobalSize(HGLOBAL block) { return block != nullptr ? block->size : 0; }

HGLOBAL GlobalFree(HGLOBAL block) {
  if (block != nullptr) {
    std::free(block->bytes);
    delete block;
  }
  return nullptr;
}

void ReleaseStgMedium(STGMEDIUM* medium) {
  if (medium == nullptr) return;
  if (medium->pUnkForRelease != nullptr) {
    medium->pUnkForRelease->Release();
  } else {
    switch (medium->tymed) {
      case TYMED_HGLOBAL:
        GlobalFree(medium->hGlobal);
        break;
      case TYMED_ISTREAM:
        if (medium->pstm != nullptr) medium->pstm->Release();
        break;
      case TYMED_FILE:
        CoTaskMemFree(medium->lpszFileName);
        break;
      default:
        break;
    }
  }
  medium->tymed = TYMED_NULL;
  medium->hGlobal = nullptr;
  medium->pUnkForRelease = nullptr;
}
