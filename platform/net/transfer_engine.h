#pragma once
// Internal: the libcurl side of a binding. A transfer runs either inside the call (RunTransfer)
// or on the engine's worker thread (StartTransfer); its sink hears of it on that thread.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/hresult.h"

namespace platform::net::detail {

struct TransferRequest {
  std::string url;     // wire form
  std::string method;  // empty for GET
  bool upload = false;
  std::vector<char> body;
  std::vector<std::string> headers;
};

struct TransferResponse {
  bool http = false;
  long status = 0;          // HTTP status (0 for other protocols)
  std::string headers;      // header lines of the final response
  std::string mimeType;     // without parameters; empty when unknown
  std::string disposition;  // Content-Disposition value
  long long contentLength = -1;
  bool Ok() const { return !http || (status >= 200 && status < 300); }
};

class TransferSink {
 public:
  virtual ~TransferSink() = default;
  // Once, before any data; also for a failed status (then no data follows).
  virtual void OnResponse(const TransferResponse& response) = 0;
  virtual void OnData(const char* data, std::size_t size) = 0;
  // Once, last. error: libcurl's text, may be empty.
  virtual void OnDone(HRESULT result, const std::string& error) = 0;

  // Set by the owner to stop the transfer (then WakeEngine for a started one).
  std::atomic<bool> aborted{false};
};

void RunTransfer(const TransferRequest& request, TransferSink* sink);
// The sink is kept until OnDone has returned.
void StartTransfer(TransferRequest request, std::shared_ptr<TransferSink> sink);
void WakeEngine();

// A MIME type from the name's extension (for protocols that send none); empty when unknown.
std::string MimeTypeFromName(const std::string& name);

}  // namespace platform::net::detail
