#pragma once
// Internal: one run of a URL moniker's BindToStorage, seen from the UI side.
#include <memory>
#include <string>

#include "platform/com/platform_object.h"
#include "platform/net/callback_queue.h"
#include "platform/net/transfer_engine.h"
#include "platform/net/url_moniker.h"

namespace platform::net {

com::ComPtr<IBindStatusCallback> RegisteredBindStatusCallback(IBindCtx* context);

namespace detail {

class Binding final : public com::PlatformObject<IBinding> {
 public:
  Binding(com::ComPtr<IBindStatusCallback> callback, std::u16string url);

  HRESULT Abort() override;

  // Runs the request inside the call; returns the result given to OnStopBinding.
  HRESULT RunSynchronous(const TransferRequest& request);
  // Starts the request on the worker; the callbacks follow from this thread's queue.
  void StartAsynchronous(TransferRequest request);
  // Ends a binding that could not start: OnStopBinding(result), from the queue when async.
  void FailBeforeStart(HRESULT result, bool async);

  IStream* stream() const { return stream_.Get(); }

  // The transfer's events, on the binding's thread.
  void HandleResponse(const TransferResponse& response);
  void HandleData(const char* data, std::size_t size);
  void HandleDone(HRESULT result, const std::string& error);

 private:
  void Progress(ULONG progress, ULONG max, ULONG status, const std::u16string& text);
  void Fail(HRESULT result);

  com::ComPtr<IBindStatusCallback> callback_;
  com::ComPtr<IHttpNegotiate> negotiate_;
  com::ComPtr<IStream> stream_;
  std::u16string url_;
  std::shared_ptr<TransferSink> sink_;
  com::ComPtr<IBinding> keepAlive_;  // an asynchronous binding lives until its end is handled
  ULONG total_ = 0;
  ULONG max_ = 0;
  bool async_ = false;
  bool sentData_ = false;
  bool stopping_ = false;  // aborted or failed by a callback: the rest is ignored
  bool stopped_ = false;
  HRESULT stopResult_ = E_ABORT;
  HRESULT result_ = S_OK;
};

}  // namespace detail
}  // namespace platform::net
