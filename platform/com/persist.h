#pragma once
// IPersist and IPersistStreamInit: objects that identify their class and save themselves to,
// or load themselves from, a stream.
#include "platform/com/stream.h"
#include "platform/com/unknown.h"

struct IPersist : IUnknown {
  static constexpr IID kIid{0x0000010C, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IUnknown;
  virtual HRESULT GetClassID(CLSID* out) = 0;

 protected:
  ~IPersist() = default;
};

struct IPersistStreamInit : IPersist {
  static constexpr IID kIid{0x7FD52380, 0x4E07, 0x101B, {0xAE, 0x2D, 0x08, 0x00, 0x2B, 0x2E, 0xC7, 0x13}};
  using Base = IPersist;
  // S_OK when the object has changes not yet saved, S_FALSE otherwise.
  virtual HRESULT IsDirty() = 0;
  virtual HRESULT Load(IStream* stream) = 0;
  virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
  virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
  virtual HRESULT InitNew() = 0;

 protected:
  ~IPersistStreamInit() = default;
};
