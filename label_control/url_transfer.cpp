#include "label_control/url_transfer.h"

#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "platform/com/safearray.h"
#include "platform/com/stream.h"
#include "platform/net/url_tools.h"
#include "platform/text/code_page.h"

namespace label_control {

using platform::com::Bstr;
using platform::com::ComPtr;
using platform::com::Variant;

namespace {

constexpr DWORD kCombineStep = 1024;
constexpr DWORD kCombineLimitBytes = 0x7FFF;

bool IsEmpty(LPCOLESTR text) { return text == nullptr || *text == 0; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

// base and url combined, growing the buffer by 1024 characters while it does not fit.
HRESULT CombineIntoBuffer(LPCOLESTR base, LPCOLESTR url, std::u16string* out) {
  for (DWORD size = kCombineStep;; size += kCombineStep) {
    if (size * sizeof(OLECHAR) > kCombineLimitBytes) return E_FAIL;
    std::vector<OLECHAR> buffer(size, 0);
    DWORD written = 0;
    const HRESULT hr = CoInternetCombineUrl(base, url, 0, buffer.data(), size, &written, 0);
    if (hr == S_FALSE) continue;
    if (hr != S_OK) return E_FAIL;
    out->assign(buffer.data(), written);
    return S_OK;
  }
}

}  // namespace

UrlTransfer::~UrlTransfer() {
  ReleaseBinding();
  if (dataStream_ != nullptr) dataStream_->Release();
  if (ownerRef_ != nullptr) ownerRef_->Release();
}

void UrlTransfer::ReleaseBinding() {
  IBinding* binding = binding_;
  IBindCtx* context = bindContext_;
  IMoniker* moniker = moniker_;
  binding_ = nullptr;
  bindContext_ = nullptr;
  moniker_ = nullptr;
  if (binding != nullptr) binding->Release();
  if (context != nullptr) {
    RevokeBindStatusCallback(context, this);
    context->Release();
  }
  if (moniker != nullptr) moniker->Release();
}

HRESULT UrlTransfer::Download(const UrlDownloadRequest& request) {
  ComPtr<UrlTransfer> transfer = ComPtr<UrlTransfer>::Adopt(new (std::nothrow) UrlTransfer);
  if (!transfer) return E_OUTOFMEMORY;
  return transfer->Start(request.owner, request.transferId, nullptr, nullptr, false, 0,
                         request.bindFlags, request.url, request.container, request.mode,
                         request.baseUrl, request.resolvedUrl);
}

HRESULT UrlTransfer::Upload(const UrlUploadRequest& request) {
  ComPtr<UrlTransfer> transfer = ComPtr<UrlTransfer>::Adopt(new (std::nothrow) UrlTransfer);
  if (!transfer) return E_OUTOFMEMORY;
  return transfer->Start(request.owner, request.transferId, request.verb, &request.body,
                         request.formFlag, request.codePage, kUrlTransferDefaultBindFlags,
                         request.url, request.container, request.mode, request.baseUrl, nullptr);
}

HRESULT UrlTransfer::Start(const UrlTransferOwner& owner, LONG transferId, LPCOLESTR verb,
                           const VARIANT* body, bool formFlag, unsigned codePage, DWORD bindFlags,
                           LPCOLESTR url, IUnknown* container, int mode, LPCOLESTR baseUrl,
                           std::u16string* resolvedUrl) {
  owner_ = owner;
  if (verb != nullptr) verb_ = Bstr(std::u16string_view(verb));
  if (body != nullptr) {
    const HRESULT hr = VariantCopy(&body_, body);
    if (FAILED(hr)) return hr;
  }
  formFlag_ = formFlag;
  codePage_ = codePage;
  transferId_ = transferId;
  bindFlags_ = bindFlags;
  if (IsEmpty(baseUrl)) {
    baseUrl = nullptr;
    resolvedUrl = nullptr;
  }
  const HRESULT hr = StartAsyncDownload(url, container, mode, baseUrl, resolvedUrl);
  if (SUCCEEDED(hr) && bindContext_ != nullptr && !stopped_ && owner_.ownerUnknown != nullptr) {
    ownerRef_ = owner_.ownerUnknown;
    ownerRef_->AddRef();
  }
  // A start that bound nothing (refused, resolved only, failed) keeps no binding: the starter's
  // reference is then the last one.
  if (hr == S_FALSE || FAILED(hr) || mode == kResolveOnly) {
    stopped_ = true;
    ReleaseBinding();
  }
  return hr;
}

HRESULT UrlTransfer::StartAsyncDownload(LPCOLESTR url, IUnknown* container, int mode,
                                        LPCOLESTR baseUrl, std::u16string* resolvedUrl) {
  bytesRead_ = 0;
  bytesAvailable_ = 0;
  ComPtr<IBindHost> bindHost;
  if (container != nullptr) {
    ComPtr<IServiceProvider> provider;
    if (SUCCEEDED(container->QueryInterface(IServiceProvider::kIid, provider.PutVoid())) &&
        provider)
      provider->QueryService(SID_IBindHost, IBindHost::kIid, bindHost.PutVoid());
  }
  if (bindHost) {
    if (mode == kResolveOnly) return S_OK;
    HRESULT hr = CreateAsyncBindCtx(0, this, nullptr, &bindContext_);
    if (FAILED(hr)) return hr;
    if (mode != kBindAsGiven)
      hr = bindHost->CreateMoniker(const_cast<LPOLESTR>(url), bindContext_, &moniker_, 0);
    else
      hr = CreateURLMoniker(nullptr, url, &moniker_);
    if (FAILED(hr)) return hr;
    if (owner_.security != nullptr && !CheckSendTarget()) return S_FALSE;
    ComPtr<IStream> stream;
    hr = bindHost->MonikerBindToStorage(moniker_, bindContext_, this, IStream::kIid,
                                        stream.PutVoid());
    return hr;
  }

  if (mode > 0 && baseUrl == nullptr) return E_INVALIDARG;
  std::u16string combined;
  HRESULT hr = S_OK;
  if (mode != kBindAsGiven && baseUrl != nullptr) {
    hr = CombineIntoBuffer(baseUrl, url, &combined);
    if (FAILED(hr)) return hr;
    if (resolvedUrl != nullptr) *resolvedUrl = combined;
    if (mode == kResolveOnly) return S_OK;
    hr = CreateURLMoniker(nullptr, combined.c_str(), &moniker_);
  } else {
    if (mode == kResolveOnly) return S_OK;
    hr = CreateURLMoniker(nullptr, url, &moniker_);
  }
  if (FAILED(hr)) return hr;
  hr = CreateBindCtx(0, &bindContext_);
  if (FAILED(hr)) {
    moniker_->Release();
    moniker_ = nullptr;
    return hr;
  }
  hr = RegisterBindStatusCallback(bindContext_, this, nullptr, 0);
  if (FAILED(hr)) return hr;
  if (owner_.security != nullptr && !CheckSendTarget()) return S_FALSE;
  ComPtr<IStream> stream;
  // Hold this object while a synchronous binding runs its callbacks inside the call.
  ComPtr<UrlTransfer> keep(this);
  ComPtr<IMoniker> moniker(moniker_);
  ComPtr<IBindCtx> context(bindContext_);
  return moniker->BindToStorage(context.Get(), nullptr, IStream::kIid, stream.PutVoid());
}

BOOL UrlTransfer::CheckSendTarget() {
  if (moniker_ == nullptr || owner_.security == nullptr) return FALSE;
  LPOLESTR name = nullptr;
  if (FAILED(moniker_->GetDisplayName(bindContext_, nullptr, &name)) || name == nullptr)
    return FALSE;
  DWORD usesNetwork = TRUE;
  DWORD written = 0;
  BOOL noNetwork = FALSE;
  if (SUCCEEDED(CoInternetQueryInfo(name, QUERY_USES_NETWORK, 0, &usesNetwork,
                                    sizeof(usesNetwork), &written, 0)) &&
      !usesNetwork)
    noNetwork = TRUE;
  OLECHAR domain[kCombineStep] = {};
  DWORD length = 0;
  const bool hasDomain =
      CoInternetCombineUrl(name, u"/", 0, domain, kCombineStep, &length, 0) == S_OK;
  domain[kCombineStep - 1] = 0;
  const BOOL allowed =
      owner_.security(owner_.owner, this, name, noNetwork, hasDomain ? domain : nullptr);
  CoTaskMemFree(name);
  return allowed;
}

HRESULT UrlTransfer::OnStartBinding(DWORD, IBinding* binding) {
  if (binding != nullptr) binding->AddRef();
  if (binding_ != nullptr) binding_->Release();
  binding_ = binding;
  return S_OK;
}

HRESULT UrlTransfer::GetPriority(LONG* priority) {
  if (priority != nullptr) *priority = 0;
  return S_OK;
}

HRESULT UrlTransfer::OnLowResource(DWORD) { return S_OK; }

HRESULT UrlTransfer::OnProgress(ULONG progress, ULONG progressMax, ULONG statusCode,
                                LPCOLESTR statusText) {
  if (statusCode == BINDSTATUS_MIMETYPEAVAILABLE ||
      statusCode == BINDSTATUS_VERIFIEDMIMETYPEAVAILABLE)
    mimeType_ = Bstr(std::u16string_view(statusText != nullptr ? statusText : u""));
  else if (statusCode == BINDSTATUS_CONTENTDISPOSITIONATTACH)
    attachment_ = true;
  if (owner_.progress != nullptr)
    owner_.progress(owner_.owner, this, progress, progressMax, statusCode, statusText);
  return S_OK;
}

HRESULT UrlTransfer::OnStopBinding(HRESULT result, LPCOLESTR) {
  ComPtr<UrlTransfer> keep(this);
  if (stopped_) return S_OK;
  stopped_ = true;
  if (owner_.data != nullptr) owner_.data(owner_.owner, this, nullptr, result);
  if (dataStream_ != nullptr) {
    dataStream_->Release();
    dataStream_ = nullptr;
  }
  ReleaseBinding();
  if (ownerRef_ != nullptr) {
    IUnknown* owner = ownerRef_;
    ownerRef_ = nullptr;
    owner->Release();
  }
  return S_OK;
}

HRESULT UrlTransfer::GetBindInfo(DWORD* bindFlags, BINDINFO* info) {
  if (bindFlags == nullptr || info == nullptr || info->cbSize == 0) return E_INVALIDARG;
  *bindFlags = bindFlags_;
  const ULONG size = info->cbSize;
  std::memset(static_cast<void*>(info), 0, sizeof(BINDINFO));
  info->cbSize = size;
  const std::string verb = platform::text::FromWide(verb_.View(), platform::text::CP_ACP);
  if (verb.empty() || EqualsNoCase(verb, "GET")) {
    info->dwBindVerb = BINDVERB_GET;
    if (formFlag_) *bindFlags |= BINDF_FORMS_SUBMIT;
  } else if (EqualsNoCase(verb, "POST")) {
    info->dwBindVerb = BINDVERB_POST;
    if (formFlag_) {
      info->grfBindInfoF = BINDINFOF_URLENCODESTGMEDDATA;
      *bindFlags |= BINDF_FORMS_SUBMIT;
    }
  } else if (EqualsNoCase(verb, "PUT")) {
    info->dwBindVerb = BINDVERB_PUT;
    if (formFlag_) *bindFlags |= BINDF_FORMS_SUBMIT;
  } else {
    info->dwBindVerb = BINDVERB_CUSTOM;
    const std::size_t bytes = (verb_.Length() + 1) * sizeof(OLECHAR);
    info->szCustomVerb = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
    if (info->szCustomVerb == nullptr) return E_OUTOFMEMORY;
    std::memcpy(info->szCustomVerb, verb_.View().data(), bytes - sizeof(OLECHAR));
    info->szCustomVerb[verb_.Length()] = 0;
    if (formFlag_) *bindFlags |= BINDF_FORMS_SUBMIT;
  }
  DWORD dataSize = 0;
  if (FAILED(MakePostMedium(&info->stgmedData, &dataSize))) {
    CoTaskMemFree(info->szCustomVerb);
    info->szCustomVerb = nullptr;
    info->dwBindVerb = 0;
    info->grfBindInfoF = 0;
    *bindFlags = 0;
    return E_INVALIDARG;
  }
  info->cbstgmedData = dataSize;
  info->dwCodePage = codePage_;
  return S_OK;
}

HRESULT UrlTransfer::MakePostMedium(STGMEDIUM* medium, DWORD* size) {
  medium->tymed = TYMED_NULL;
  medium->pstm = nullptr;
  medium->pUnkForRelease = nullptr;
  *size = 0;
  Variant body;
  HRESULT hr = VariantCopyInd(&body, &body_);
  if (FAILED(hr)) return hr;
  if (body.vt == VT_EMPTY || body.vt == VT_NULL) return S_OK;
  if ((body.vt == VT_UNKNOWN || body.vt == VT_DISPATCH) && body.punkVal != nullptr) {
    IStream* stream = nullptr;
    if (SUCCEEDED(body.punkVal->QueryInterface(IStream::kIid, reinterpret_cast<void**>(&stream))) &&
        stream != nullptr) {
      STATSTG stat{};
      if (SUCCEEDED(stream->Stat(&stat, STATFLAG_NONAME)))
        *size = static_cast<DWORD>(stat.cbSize.QuadPart & 0xFFFFFFFFu);
      medium->tymed = TYMED_ISTREAM;
      medium->pstm = stream;
      return S_OK;
    }
  }
  if (body.vt == (VT_ARRAY | VT_UI1)) {
    SAFEARRAY* array = body.parray;
    if (array == nullptr) return S_OK;
    if (SafeArrayGetDim(array) != 1) return E_INVALIDARG;
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(array, 1, &lower);
    SafeArrayGetUBound(array, 1, &upper);
    const LONG count = upper - lower + 1;
    if (count <= 0) return S_OK;
    void* data = nullptr;
    hr = SafeArrayAccessData(array, &data);
    if (FAILED(hr)) return hr;
    IStream* stream = nullptr;
    hr = platform::com::CreateMemoryStream(&stream, data, static_cast<std::size_t>(count));
    SafeArrayUnaccessData(array);
    if (FAILED(hr)) return E_OUTOFMEMORY;
    medium->tymed = TYMED_ISTREAM;
    medium->pstm = stream;
    *size = static_cast<DWORD>(count);
    return S_OK;
  }
  hr = VariantChangeType(&body, &body, 0, VT_BSTR);
  if (FAILED(hr)) return hr;
  // A text in a page that cannot be converted is refused, never sent empty.
  const std::optional<std::string> converted = platform::text::EncodeText(
      std::u16string_view(body.bstrVal != nullptr ? body.bstrVal : u"", SysStringLen(body.bstrVal)),
      codePage_);
  if (!converted) return E_INVALIDARG;
  const std::string& text = *converted;
  if (formFlag_) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, text.size());
    if (block == nullptr) return E_OUTOFMEMORY;
    void* bytes = GlobalLock(block);
    if (bytes == nullptr) {
      GlobalFree(block);
      return E_OUTOFMEMORY;
    }
    if (!text.empty()) std::memcpy(bytes, text.data(), text.size());
    GlobalUnlock(block);
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = block;
  } else {
    IStream* stream = nullptr;
    if (FAILED(platform::com::CreateMemoryStream(&stream, text.data(), text.size())))
      return E_OUTOFMEMORY;
    medium->tymed = TYMED_ISTREAM;
    medium->pstm = stream;
  }
  *size = static_cast<DWORD>(text.size());
  return S_OK;
}

HRESULT UrlTransfer::OnDataAvailable(DWORD flags, DWORD size, FORMATETC*, STGMEDIUM* medium) {
  HRESULT hr = S_OK;
  if (dataStream_ == nullptr && medium != nullptr && medium->tymed == TYMED_ISTREAM &&
      medium->pstm != nullptr) {
    dataStream_ = medium->pstm;
    dataStream_->AddRef();
  }
  if (dataStream_ != nullptr && size != bytesRead_ && size > bytesRead_) {
    const ULONG wanted = size - bytesRead_;
    std::vector<BYTE> buffer;
    try {
      buffer.assign(static_cast<std::size_t>(wanted) + 1, 0);
    } catch (const std::bad_alloc&) {
      return E_OUTOFMEMORY;
    }
    ULONG read = 0;
    hr = dataStream_->Read(buffer.data(), wanted, &read);
    if (FAILED(hr)) return hr;
    buffer[read] = 0;
    if (read > 0) {
      if (owner_.data != nullptr)
        owner_.data(owner_.owner, this, buffer.data(), static_cast<LONG>(read));
      bytesRead_ += read;
    }
  }
  if ((flags & BSCF_LASTDATANOTIFICATION) && dataStream_ != nullptr) {
    dataStream_->Release();
    dataStream_ = nullptr;
  }
  return hr;
}

HRESULT UrlTransfer::OnObjectAvailable(REFIID, IUnknown*) { return S_OK; }

HRESULT StartUrlDownload(const UrlDownloadRequest& request) {
  return UrlTransfer::Download(request);
}
HRESULT StartUrlUpload(const UrlUploadRequest& request) { return UrlTransfer::Upload(request); }

LONG UrlTransferId(const UrlTransfer* transfer) { return transfer->TransferId(); }
std::u16string UrlTransferMimeType(const UrlTransfer* transfer) {
  return std::u16string(transfer->MimeType().View());
}
bool UrlTransferIsAttachment(const UrlTransfer* transfer) { return transfer->IsAttachment(); }
void AbortUrlTransfer(UrlTransfer* transfer) { transfer->Abort(); }

}  // namespace label_control
