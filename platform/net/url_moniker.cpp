#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "platform/net/binding.h"
#include "platform/net/url_parts.h"
#include "platform/net/url_tools.h"
#include "platform/text/code_page.h"

namespace platform::net {
namespace {

LPOLESTR TaskCopy(const std::u16string& s) {
  auto* p = static_cast<LPOLESTR>(CoTaskMemAlloc((s.size() + 1) * sizeof(char16_t)));
  if (p != nullptr) std::memcpy(p, s.c_str(), (s.size() + 1) * sizeof(char16_t));
  return p;
}

bool IsTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool HasHeader(const std::vector<std::string>& headers, const char* name) {
  std::size_t n = std::strlen(name);
  for (const auto& h : headers)
    if (h.size() > n && h[n] == ':' && strncasecmp(h.c_str(), name, n) == 0) return true;
  return false;
}

// "Name: value" lines of the caller's; lines without a name, or with controls, are dropped, and
// so is Content-Length, which follows from the body.
void AddHeaderLines(std::u16string_view text, std::vector<std::string>* out) {
  std::string all = text::FromWide(text, text::CP_UTF8);
  std::size_t start = 0;
  while (start < all.size()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string::npos) continue;
    bool valid = true;
    for (std::size_t i = 0; i < colon; ++i) valid = valid && IsTokenChar(line[i]);
    for (unsigned char c : line) valid = valid && (c >= 0x20 || c == '\t') && c != 0x7F;
    if (!valid || strncasecmp(line.c_str(), "Content-Length:", 15) == 0) continue;
    out->push_back(line);
  }
}

HRESULT ReadBody(const BINDINFO& info, std::vector<char>* body) {
  switch (info.stgmedData.tymed) {
    case TYMED_NULL:
      return S_OK;
    case TYMED_HGLOBAL: {
      HGLOBAL block = info.stgmedData.hGlobal;
      // Never beyond the block, whatever cbstgmedData says.
      std::size_t n = std::min<std::size_t>(info.cbstgmedData, GlobalSize(block));
      const char* bytes = static_cast<const char*>(GlobalLock(block));
      if (bytes == nullptr) return E_INVALIDARG;
      body->assign(bytes, bytes + n);
      GlobalUnlock(block);
      return S_OK;
    }
    case TYMED_ISTREAM: {
      IStream* stream = info.stgmedData.pstm;
      if (stream == nullptr) return E_INVALIDARG;
      body->resize(info.cbstgmedData);
      std::size_t got = 0;
      while (got < body->size()) {
        ULONG read = 0;
        HRESULT hr =
            stream->Read(body->data() + got, static_cast<ULONG>(body->size() - got), &read);
        if (FAILED(hr)) return hr;
        if (read == 0) break;
        got += read;
      }
      body->resize(got);
      return S_OK;
    }
    default:
      return E_INVALIDARG;
  }
}

// The request of a binding from its bind information; a failure ends the binding before start.
HRESULT MakeRequest(const std::u16string& url, DWORD flags, const BINDINFO& info,
                    detail::TransferRequest* request) {
  std::u16string scheme = UrlScheme(url);
  bool http = scheme == u"http" || scheme == u"https";
  if (!http && scheme != u"ftp" && scheme != u"file") return INET_E_UNKNOWN_PROTOCOL;
  switch (info.dwBindVerb) {
    case BINDVERB_GET:
      break;
    case BINDVERB_POST:
      request->method = "POST";
      break;
    case BINDVERB_PUT:
      request->method = "PUT";
      break;
    case BINDVERB_CUSTOM: {
      std::u16string verb = info.szCustomVerb != nullptr ? info.szCustomVerb : u"";
      if (verb.empty()) return INET_E_INVALID_REQUEST;
      for (char16_t c : verb) {
        if (c > 0x7F || !IsTokenChar(static_cast<char>(c))) return INET_E_INVALID_REQUEST;
        request->method.push_back(static_cast<char>(c));
      }
      break;
    }
    default:
      return INET_E_INVALID_REQUEST;
  }
  request->upload = info.dwBindVerb != BINDVERB_GET;
  // Uploads go over the network only: nothing is ever written to a local file.
  if (request->upload && !http) return INET_E_INVALID_REQUEST;
  if ((flags & BINDF_OFFLINEOPERATION) != 0 && scheme != u"file") return INET_E_DATA_NOT_AVAILABLE;
  // Only regular files are read: a FIFO would block the transfer, a device never end.
  if (scheme == u"file") {
    const auto path = LocalPathOfFileUrl(url);
    struct stat info {};
    if (path && ::stat(path->c_str(), &info) == 0 && !S_ISREG(info.st_mode))
      return INET_E_DOWNLOAD_FAILURE;
  }
  if (request->upload) {
    HRESULT hr = ReadBody(info, &request->body);
    if (FAILED(hr)) return hr;
  }
  request->url = WireUrl(url);
  return S_OK;
}

class UrlMoniker final : public com::PlatformObject<IMoniker> {
 public:
  explicit UrlMoniker(std::u16string url) : url_(std::move(url)) {}

  HRESULT GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override {
    if (name == nullptr) return E_POINTER;
    *name = TaskCopy(url_);
    return *name != nullptr ? S_OK : E_OUTOFMEMORY;
  }

  HRESULT BindToStorage(IBindCtx* context, IMoniker* left, REFIID iid, void** out) override {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (left != nullptr) return E_INVALIDARG;
    if (iid != IStream::kIid) return E_NOINTERFACE;
    com::ComPtr<IBindStatusCallback> callback = RegisteredBindStatusCallback(context);

    DWORD flags = 0;
    BINDINFO info{};
    info.cbSize = sizeof info;
    if (callback) {
      HRESULT hr = callback->GetBindInfo(&flags, &info);
      if (FAILED(hr)) {
        ReleaseBindInfo(&info);
        return hr;
      }
    }
    bool async = callback && (flags & BINDF_ASYNCHRONOUS) != 0;
    detail::TransferRequest request;
    HRESULT prepared = MakeRequest(url_, flags, info, &request);
    DWORD verb = info.dwBindVerb;
    ReleaseBindInfo(&info);

    com::ComPtr<detail::Binding> binding =
        com::ComPtr<detail::Binding>::Adopt(new detail::Binding(callback, url_));
    if (callback) {
      HRESULT hr = callback->OnStartBinding(0, binding.Get());
      if (FAILED(hr)) return hr;
    }
    if (SUCCEEDED(prepared)) prepared = Negotiate(callback, verb, flags, &request);
    if (FAILED(prepared)) {
      binding->FailBeforeStart(prepared, async);
      return async ? MK_S_ASYNCHRONOUS : prepared;
    }
    if (async) {
      binding->StartAsynchronous(std::move(request));
      return MK_S_ASYNCHRONOUS;
    }
    HRESULT result = binding->RunSynchronous(request);
    if (SUCCEEDED(result) && binding->stream() != nullptr) {
      binding->stream()->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
      binding->stream()->AddRef();
      *out = binding->stream();
    }
    return result;
  }

 private:
  static void ReleaseBindInfo(BINDINFO* info) {
    CoTaskMemFree(info->szCustomVerb);
    info->szCustomVerb = nullptr;
    ReleaseStgMedium(&info->stgmedData);
  }

  // The request headers: the callback's, and the body's type.
  HRESULT Negotiate(const com::ComPtr<IBindStatusCallback>& callback, DWORD verb, DWORD flags,
                    detail::TransferRequest* request) {
    std::u16string scheme = UrlScheme(url_);
    if (scheme != u"http" && scheme != u"https") return S_OK;
    if (auto negotiate = callback ? callback.As<IHttpNegotiate>() : com::ComPtr<IHttpNegotiate>()) {
      LPOLESTR extra = nullptr;
      HRESULT hr = negotiate->BeginningTransaction(url_.c_str(), nullptr, 0, &extra);
      if (extra != nullptr) AddHeaderLines(extra, &request->headers);
      CoTaskMemFree(extra);
      if (FAILED(hr)) return hr;
    }
    if (request->upload) {
      request->headers.push_back("Expect:");
      if (!HasHeader(request->headers, "Content-Type")) {
        request->headers.push_back(verb == BINDVERB_POST && (flags & BINDF_FORMS_SUBMIT) != 0
                                       ? "Content-Type: application/x-www-form-urlencoded"
                                       : "Content-Type:");
      }
    }
    return S_OK;
  }

  std::u16string url_;
};

}  // namespace
}  // namespace platform::net

HRESULT CreateURLMoniker(IMoniker* base, LPCOLESTR url, IMoniker** out) {
  if (out == nullptr) return E_POINTER;
  *out = nullptr;
  if (url == nullptr || *url == 0) return E_INVALIDARG;
  std::u16string target = url;
  if (base != nullptr) {
    LPOLESTR baseName = nullptr;
    HRESULT hr = base->GetDisplayName(nullptr, nullptr, &baseName);
    if (FAILED(hr)) return hr;
    std::u16string combined;
    hr = platform::net::CombineUrl(baseName, target, &combined);
    CoTaskMemFree(baseName);
    if (FAILED(hr)) return hr;
    target = combined;
  }
  if (target[0] == u'/' && (target.size() == 1 || target[1] != u'/'))
    target = platform::net::FileUrlFromPath(target);
  *out = new platform::net::UrlMoniker(std::move(target));
  return S_OK;
}
