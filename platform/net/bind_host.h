#pragma once
// The container side of URL bindings: a container offers a bind host through its service
// provider, and the bind host resolves and binds addresses for the objects it contains.
#include "platform/net/url_moniker.h"

struct IServiceProvider : IUnknown {
  static constexpr IID kIid{
      0x6D5140C1, 0x7436, 0x11CE, {0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA}};
  virtual HRESULT QueryService(REFGUID service, REFIID iid, void** out) = 0;

 protected:
  ~IServiceProvider() = default;
};

struct IBindHost : IUnknown {
  static constexpr IID kIid{
      0xFC4801A1, 0x2BA9, 0x11CF, {0xA2, 0x29, 0x00, 0xAA, 0x00, 0x3D, 0x73, 0x52}};
  virtual HRESULT CreateMoniker(LPOLESTR name, IBindCtx* context, IMoniker** moniker,
                                DWORD reserved) = 0;
  virtual HRESULT MonikerBindToStorage(IMoniker* moniker, IBindCtx* context,
                                       IBindStatusCallback* callback, REFIID iid, void** out) = 0;

 protected:
  ~IBindHost() = default;
};
inline constexpr const GUID& SID_IBindHost = IBindHost::kIid;
