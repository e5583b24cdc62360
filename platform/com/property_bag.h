#pragma once
// IPropertyBag: named properties of an object saved by its container.
#include "platform/com/variant.h"

struct IErrorLog;

struct IPropertyBag : IUnknown {
  static constexpr IID kIid{0x55272A00, 0x42CB, 0x11CE, {0x81, 0x35, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
  using Base = IUnknown;
  // value->vt on entry is the wanted type (VT_EMPTY: as stored). Missing name: E_INVALIDARG.
  virtual HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* log) = 0;
  virtual HRESULT Write(LPCOLESTR name, VARIANT* value) = 0;

 protected:
  ~IPropertyBag() = default;
};

namespace platform::com {
// A property bag in memory (names case-insensitive), for hosts and tests.
HRESULT CreateMemoryPropertyBag(IPropertyBag** out);
}  // namespace platform::com
