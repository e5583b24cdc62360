#pragma once
// ISpecifyPropertyPages: the property pages an object lists for its property frame, as a
// counted array of page CLSIDs.
#include "platform/com/guid.h"
#include "platform/com/unknown.h"

// A counted array of GUIDs (the page list of ISpecifyPropertyPages), allocated with
// CoTaskMemAlloc; the receiver frees pElems with CoTaskMemFree.
struct CAUUID {
  ULONG cElems;
  GUID* pElems;
};

// The property pages an object lists for its property frame.
struct ISpecifyPropertyPages : IUnknown {
  // {B196B28B-BAB4-101A-B69C-00AA00341D07}
  static constexpr IID kIid{0xB196B28B, 0xBAB4, 0x101A,
                            {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
  using Base = IUnknown;
  virtual HRESULT GetPages(CAUUID* pages) = 0;

 protected:
  ~ISpecifyPropertyPages() = default;
};
