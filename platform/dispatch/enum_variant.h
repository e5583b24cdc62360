#pragma once
// IEnumVARIANT, what a collection's _NewEnum hands out, and an enumerator over a snapshot.
#include <vector>

#include "platform/com/variant.h"

struct IEnumVARIANT : IUnknown {
  static constexpr IID kIid{0x00020404, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  using Base = IUnknown;
  // out receives copies (the caller clears them); S_FALSE when fewer than count were left.
  // fetched may be null only when count is 1.
  virtual HRESULT Next(ULONG count, VARIANT* out, ULONG* fetched) = 0;
  virtual HRESULT Skip(ULONG count) = 0;
  virtual HRESULT Reset() = 0;
  virtual HRESULT Clone(IEnumVARIANT** out) = 0;

 protected:
  ~IEnumVARIANT() = default;
};

namespace platform::com {

// An enumerator over the given values, in order; it holds the module lock while it lives.
HRESULT CreateVariantEnumerator(std::vector<Variant> items, IEnumVARIANT** out);

}  // namespace platform::com
