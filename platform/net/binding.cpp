#include "platform/net/binding.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <mutex>

#include "platform/text/code_page.h"

namespace platform::net::detail {
namespace {

std::u16string Wide(const std::string& s) { return text::ToWide(s, text::CP_UTF8); }

ULONG Clamp(unsigned long long n) {
  return static_cast<ULONG>(std::min<unsigned long long>(n, ULONG_MAX));
}

// Events of a transfer inside the call: straight to the binding.
class DirectSink final : public TransferSink {
 public:
  explicit DirectSink(Binding* binding) : binding_(binding) {}
  void OnResponse(const TransferResponse& response) override { binding_->HandleResponse(response); }
  void OnData(const char* data, std::size_t size) override { binding_->HandleData(data, size); }
  void OnDone(HRESULT result, const std::string& error) override {
    binding_->HandleDone(result, error);
  }

 private:
  Binding* binding_;
};

// Events of a transfer on the worker: queued for the binding's thread. Data waiting for the
// thread is gathered, so a slow thread gets fewer, larger chunks. The binding outlives the
// queued calls: it keeps itself alive until the end call ran.
class QueuedSink final : public TransferSink, public std::enable_shared_from_this<QueuedSink> {
 public:
  QueuedSink(Binding* binding, std::shared_ptr<CallbackQueue> queue)
      : binding_(binding), queue_(std::move(queue)) {}
  void OnResponse(const TransferResponse& response) override {
    Binding* b = binding_;
    queue_->Post([b, response] { b->HandleResponse(response); });
  }
  void OnData(const char* data, std::size_t size) override {
    {
      std::lock_guard lock(mutex_);
      // In blocks of bounded size: a growing single buffer would copy what it holds.
      while (size > 0) {
        if (pending_.empty() || pending_.back().size() == kBlock) {
          pending_.emplace_back();
          pending_.back().reserve(kBlock);
        }
        const std::size_t count = std::min(size, kBlock - pending_.back().size());
        pending_.back().append(data, count);
        data += count;
        size -= count;
      }
      if (posted_) return;
      posted_ = true;
    }
    queue_->Post([self = shared_from_this()] {
      std::deque<std::string> blocks;
      {
        std::lock_guard lock(self->mutex_);
        blocks.swap(self->pending_);
        self->posted_ = false;
      }
      for (std::string& block : blocks) {
        self->binding_->HandleData(block.data(), block.size());
        std::string().swap(block);
      }
    });
  }
  void OnDone(HRESULT result, const std::string& error) override {
    Binding* b = binding_;
    queue_->Post([b, result, error] { b->HandleDone(result, error); });
  }

 private:
  Binding* binding_;
  std::shared_ptr<CallbackQueue> queue_;
  static constexpr std::size_t kBlock = 1 << 20;
  std::mutex mutex_;
  std::deque<std::string> pending_;
  bool posted_ = false;
};

}  // namespace

Binding::Binding(com::ComPtr<IBindStatusCallback> callback, std::u16string url)
    : callback_(std::move(callback)), url_(std::move(url)) {
  if (callback_) negotiate_ = callback_.As<IHttpNegotiate>();
  com::CreateMemoryStream(stream_.Put());
}

HRESULT Binding::Abort() {
  if (stopped_ || stopping_) return S_FALSE;
  Fail(E_ABORT);
  return S_OK;
}

void Binding::Fail(HRESULT result) {
  if (stopping_) return;
  stopping_ = true;
  stopResult_ = result;
  if (sink_) {
    sink_->aborted = true;
    if (async_) WakeEngine();
  }
}

HRESULT Binding::RunSynchronous(const TransferRequest& request) {
  auto sink = std::make_shared<DirectSink>(this);
  sink->aborted = stopping_;  // aborted in OnStartBinding
  sink_ = sink;
  RunTransfer(request, sink.get());
  sink_.reset();
  return result_;
}

void Binding::StartAsynchronous(TransferRequest request) {
  async_ = true;
  keepAlive_ = com::ComPtr<IBinding>(this);
  auto sink = std::make_shared<QueuedSink>(this, CallbackQueue::ForCurrentThread());
  sink->aborted = stopping_;  // aborted in OnStartBinding
  sink_ = sink;
  StartTransfer(std::move(request), std::move(sink));
}

void Binding::FailBeforeStart(HRESULT result, bool async) {
  if (!async) {
    HandleDone(result, {});
    return;
  }
  keepAlive_ = com::ComPtr<IBinding>(this);
  CallbackQueue::ForCurrentThread()->Post([this, result] { HandleDone(result, {}); });
}

void Binding::Progress(ULONG progress, ULONG max, ULONG status, const std::u16string& text) {
  if (callback_) callback_->OnProgress(progress, max, status, text.c_str());
}

void Binding::HandleResponse(const TransferResponse& response) {
  if (stopping_ || stopped_) return;
  max_ = response.contentLength >= 0
             ? Clamp(static_cast<unsigned long long>(response.contentLength))
             : 0;
  if (response.http && negotiate_) {
    LPOLESTR extra = nullptr;
    std::u16string headers = Wide(response.headers);
    HRESULT hr = negotiate_->OnResponse(static_cast<DWORD>(response.status), headers.c_str(),
                                        nullptr, &extra);
    CoTaskMemFree(extra);
    if (FAILED(hr)) {
      Fail(hr);
      return;
    }
  }
  if (!response.Ok()) return;
  if (!response.mimeType.empty())
    Progress(0, 0, BINDSTATUS_MIMETYPEAVAILABLE, Wide(response.mimeType));
  if (response.disposition.size() >= 10 &&
      std::equal(response.disposition.begin(), response.disposition.begin() + 10, "attachment",
                 [](char a, char b) { return (a | 0x20) == b; }))
    Progress(0, 0, BINDSTATUS_CONTENTDISPOSITIONATTACH, Wide(response.disposition));
  if (stopping_) return;
  Progress(0, max_, BINDSTATUS_BEGINDOWNLOADDATA, url_);
}

void Binding::HandleData(const char* data, std::size_t size) {
  if (stopping_ || stopped_ || size == 0) return;
  if (!stream_) {
    Fail(E_OUTOFMEMORY);
    return;
  }
  // Append behind what the reader has not read yet, keeping its position.
  ULARGE_INTEGER position{};
  stream_->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &position);
  stream_->Seek(LARGE_INTEGER{0}, STREAM_SEEK_END, nullptr);
  ULONG written = 0;
  HRESULT hr = stream_->Write(data, static_cast<ULONG>(size), &written);
  stream_->Seek(LARGE_INTEGER{static_cast<LONGLONG>(position.QuadPart)}, STREAM_SEEK_SET, nullptr);
  if (FAILED(hr) || written != size) {
    Fail(FAILED(hr) ? hr : E_OUTOFMEMORY);
    return;
  }
  total_ = Clamp(static_cast<unsigned long long>(total_) + size);
  Progress(total_, max_, BINDSTATUS_DOWNLOADINGDATA, url_);
  if (stopping_ || !callback_) return;
  FORMATETC format{0, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
  STGMEDIUM medium{};
  medium.tymed = TYMED_ISTREAM;
  medium.pstm = stream_.Get();
  DWORD flags = sentData_ ? BSCF_INTERMEDIATEDATANOTIFICATION : BSCF_FIRSTDATANOTIFICATION;
  sentData_ = true;
  hr = callback_->OnDataAvailable(flags, total_, &format, &medium);
  if (FAILED(hr)) Fail(hr);
  // Nobody else reads an asynchronous binding's stream: once its reader has read everything,
  // the stream starts again empty, so that it holds one chunk instead of the whole body.
  if (async_ && stream_) {
    ULARGE_INTEGER read{};
    STATSTG stat{};
    if (SUCCEEDED(stream_->Seek(LARGE_INTEGER{0}, STREAM_SEEK_CUR, &read)) &&
        SUCCEEDED(stream_->Stat(&stat, STATFLAG_NONAME)) && read.QuadPart == stat.cbSize.QuadPart) {
      stream_->SetSize(ULARGE_INTEGER{0});
      stream_->Seek(LARGE_INTEGER{0}, STREAM_SEEK_SET, nullptr);
    }
  }
}

void Binding::HandleDone(HRESULT result, const std::string& error) {
  com::ComPtr<IBinding> keepAlive = std::move(keepAlive_);  // released when this call ends
  if (stopped_) return;
  if (stopping_) result = stopResult_;
  if (SUCCEEDED(result) && callback_) {
    Progress(total_, total_, BINDSTATUS_ENDDOWNLOADDATA, url_);
    FORMATETC format{0, nullptr, DVASPECT_CONTENT, -1, TYMED_ISTREAM};
    STGMEDIUM medium{};
    medium.tymed = TYMED_ISTREAM;
    medium.pstm = stream_.Get();
    DWORD flags = BSCF_LASTDATANOTIFICATION | BSCF_DATAFULLYAVAILABLE;
    if (!sentData_) flags |= BSCF_FIRSTDATANOTIFICATION;
    sentData_ = true;
    if (!stopping_) {
      HRESULT hr = callback_->OnDataAvailable(flags, total_, &format, &medium);
      if (FAILED(hr)) Fail(hr);
    }
    if (stopping_) result = stopResult_;
  }
  stopped_ = true;
  result_ = result;
  com::ComPtr<IBindStatusCallback> callback = std::move(callback_);
  negotiate_.Reset();
  if (callback) {
    std::u16string text = Wide(error);
    callback->OnStopBinding(result, text.empty() ? nullptr : text.c_str());
  }
}

}  // namespace platform::net::detail
