#pragma once
// A bind status callback that records every call, reads the data as a client does, and can be
// told what to send and when to abort.
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/com/platform_object.h"
#include "platform/net/transfer_callbacks.h"
#include "platform/net/url_moniker.h"

namespace nettest {

struct Call {
  std::string name;  // "GetBindInfo", "OnStartBinding", "BeginningTransaction", "OnResponse",
                     // "OnProgress", "OnDataAvailable", "OnStopBinding"
  DWORD code = 0;    // status code, BSCF flags, HTTP status or HRESULT
  DWORD size = 0;    // progress or data size
  std::u16string text;
  std::thread::id thread;
};

class RecordingCallback final
    : public platform::com::PlatformObject<IBindStatusCallback, IHttpNegotiate> {
 public:
  // What GetBindInfo answers.
  DWORD flags =
      BINDF_ASYNCHRONOUS | BINDF_ASYNCSTORAGE | BINDF_GETNEWESTVERSION | BINDF_NOWRITECACHE;
  DWORD verb = BINDVERB_GET;
  std::u16string customVerb;
  std::function<void(BINDINFO*)> body;  // fills stgmedData and cbstgmedData
  std::u16string extraHeaders;
  bool abortOnFirstData = false;
  HRESULT dataResult = S_OK;

  // What happened.
  std::vector<Call> calls;
  std::string data;
  platform::com::ComPtr<IBinding> binding;
  bool stopped = false;
  HRESULT result = E_UNEXPECTED;
  HRESULT abortResult = E_UNEXPECTED;
  HRESULT secondAbortResult = E_UNEXPECTED;

  int Count(const std::string& name) const {
    int n = 0;
    for (const auto& c : calls) n += c.name == name;
    return n;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& c : calls)
      if (names.empty() || names.back() != c.name || c.name == "OnStopBinding")
        names.push_back(c.name);
    return names;
  }
  // Runs this thread's transfer callbacks until the binding stopped (false after the timeout).
  bool Wait(int timeoutMs = 10000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!stopped && std::chrono::steady_clock::now() < end)
      platform::net::WaitForTransferCallbacks(50);
    return stopped;
  }

  HRESULT OnStartBinding(DWORD, IBinding* b) override {
    Record("OnStartBinding", 0, 0, nullptr);
    binding = platform::com::ComPtr<IBinding>(b);
    return S_OK;
  }
  HRESULT GetPriority(LONG* priority) override {
    *priority = 0;
    return S_OK;
  }
  HRESULT OnLowResource(DWORD) override { return S_OK; }
  HRESULT OnProgress(ULONG progress, ULONG, ULONG status, LPCOLESTR text) override {
    Record("OnProgress", status, progress, text);
    return S_OK;
  }
  HRESULT OnStopBinding(HRESULT hr, LPCOLESTR text) override {
    Record("OnStopBinding", static_cast<DWORD>(hr), 0, text);
    stopped = true;
    result = hr;
    binding.Reset();
    return S_OK;
  }
  HRESULT GetBindInfo(DWORD* f, BINDINFO* info) override {
    Record("GetBindInfo", 0, 0, nullptr);
    *f = flags;
    info->dwBindVerb = verb;
    if (!customVerb.empty()) {
      std::size_t bytes = (customVerb.size() + 1) * sizeof(char16_t);
      info->szCustomVerb = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
      std::memcpy(info->szCustomVerb, customVerb.c_str(), bytes);
    }
    if (body) body(info);
    return S_OK;
  }
  HRESULT OnDataAvailable(DWORD f, DWORD size, FORMATETC*, STGMEDIUM* medium) override {
    Record("OnDataAvailable", f, size, nullptr);
    if (size > data.size() && medium->tymed == TYMED_ISTREAM) {
      std::string chunk(size - data.size(), '\0');
      ULONG read = 0;
      HRESULT hr = medium->pstm->Read(chunk.data(), static_cast<ULONG>(chunk.size()), &read);
      if (FAILED(hr)) return hr;
      data.append(chunk.data(), read);
    }
    if (abortOnFirstData && binding) {
      abortResult = binding->Abort();
      secondAbortResult = binding->Abort();
      abortOnFirstData = false;
    }
    return dataResult;
  }
  HRESULT OnObjectAvailable(REFIID, IUnknown*) override { return S_OK; }

  HRESULT BeginningTransaction(LPCOLESTR, LPCOLESTR, DWORD, LPOLESTR* extra) override {
    Record("BeginningTransaction", 0, 0, nullptr);
    *extra = nullptr;
    if (!extraHeaders.empty()) {
      std::size_t bytes = (extraHeaders.size() + 1) * sizeof(char16_t);
      *extra = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
      std::memcpy(*extra, extraHeaders.c_str(), bytes);
    }
    return S_OK;
  }
  HRESULT OnResponse(DWORD status, LPCOLESTR headers, LPCOLESTR, LPOLESTR* extra) override {
    Record("OnResponse", status, 0, headers);
    if (extra != nullptr) *extra = nullptr;
    return S_OK;
  }

 private:
  void Record(const char* name, DWORD code, DWORD size, LPCOLESTR text) {
    calls.push_back({name, code, size, text != nullptr ? std::u16string(text) : std::u16string(),
                     std::this_thread::get_id()});
  }
};

}  // namespace nettest
