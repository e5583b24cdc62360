#include "platform/com/error_info.h"

#include <new>

#include "platform/com/bstr.h"
#include "platform/com/platform_object.h"

namespace {

using platform::com::Bstr;
using platform::com::ComPtr;

class ErrorInfo final : public platform::com::PlatformObject<IErrorInfo, ICreateErrorInfo> {
 public:
  HRESULT GetGUID(GUID* guid) override {
    if (guid == nullptr) return E_INVALIDARG;
    *guid = guid_;
    return S_OK;
  }
  HRESULT GetSource(BSTR* source) override { return CopyOut(source_, source); }
  HRESULT GetDescription(BSTR* description) override { return CopyOut(description_, description); }
  HRESULT GetHelpFile(BSTR* helpFile) override { return CopyOut(helpFile_, helpFile); }
  HRESULT GetHelpContext(DWORD* context) override {
    if (context == nullptr) return E_INVALIDARG;
    *context = helpContext_;
    return S_OK;
  }

  HRESULT SetGUID(REFGUID guid) override {
    guid_ = guid;
    return S_OK;
  }
  HRESULT SetSource(LPOLESTR source) override { return CopyIn(source, &source_); }
  HRESULT SetDescription(LPOLESTR description) override {
    return CopyIn(description, &description_);
  }
  HRESULT SetHelpFile(LPOLESTR helpFile) override { return CopyIn(helpFile, &helpFile_); }
  HRESULT SetHelpContext(DWORD context) override {
    helpContext_ = context;
    return S_OK;
  }

 private:
  static HRESULT CopyOut(const Bstr& from, BSTR* to) {
    if (to == nullptr) return E_INVALIDARG;
    *to = from.Get() ? Bstr(from).Detach() : nullptr;
    return (from.Get() && *to == nullptr) ? E_OUTOFMEMORY : S_OK;
  }
  static HRESULT CopyIn(LPCOLESTR from, Bstr* to) {
    if (from == nullptr) {
      *to = Bstr();
      return S_OK;
    }
    BSTR b = SysAllocString(from);
    if (b == nullptr) return E_OUTOFMEMORY;
    *to = Bstr::Adopt(b);
    return S_OK;
  }

  GUID guid_ = GUID_NULL;
  Bstr source_;
  Bstr description_;
  Bstr helpFile_;
  DWORD helpContext_ = 0;
};

ComPtr<IErrorInfo>& ThreadErrorInfo() {
  thread_local ComPtr<IErrorInfo> info;
  return info;
}

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = new (std::nothrow) ErrorInfo();
  return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info) {
  if (reserved != 0) return E_INVALIDARG;
  ThreadErrorInfo() = ComPtr<IErrorInfo>(info);
  return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** out) {
  if (out == nullptr) return E_INVALIDARG;
  *out = nullptr;
  if (reserved != 0) return E_INVALIDARG;
  *out = ThreadErrorInfo().Detach();
  return *out ? S_OK : S_FALSE;
}

namespace platform::com {

void SetErrorInfoText(REFGUID iid, std::u16string_view source, std::u16string_view description) {
  ComPtr<ICreateErrorInfo> create;
  if (FAILED(CreateErrorInfo(create.Put()))) return;
  Bstr src(source);
  Bstr desc(description);
  create->SetGUID(iid);
  create->SetSource(src.Get());
  create->SetDescription(desc.Get());
  if (auto info = create.As<IErrorInfo>()) SetErrorInfo(0, info.Get());
}

}  // namespace platform::com
