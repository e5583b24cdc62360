#include "platform/net/transfer_engine.h"

#include <curl/curl.h>
#include <strings.h>

#include <algorithm>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "platform/net/net_errors.h"

namespace platform::net::detail {
namespace {

void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  std::size_t n = std::char_traits<char>::length(prefix);
  return s.size() >= n && strncasecmp(s.c_str(), prefix, n) == 0;
}

std::string Trim(std::string s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && space(s.back())) s.pop_back();
  std::size_t i = 0;
  while (i < s.size() && space(s[i])) ++i;
  return s.substr(i);
}

HRESULT StatusResult(long status) {
  if (status == 401 || status == 407) return INET_E_AUTHENTICATION_REQUIRED;
  if (status == 404 || status == 410) return INET_E_OBJECT_NOT_FOUND;
  if (status >= 300 && status < 400) return INET_E_REDIRECT_FAILED;
  return INET_E_DOWNLOAD_FAILURE;
}

HRESULT CurlResult(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return S_OK;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return INET_E_UNKNOWN_PROTOCOL;
    case CURLE_URL_MALFORMAT:
      return INET_E_INVALID_URL;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
      return INET_E_RESOURCE_NOT_FOUND;
    case CURLE_COULDNT_CONNECT:
      return INET_E_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT:
      return INET_E_CONNECTION_TIMEOUT;
    case CURLE_FILE_COULDNT_READ_FILE:
    case CURLE_REMOTE_FILE_NOT_FOUND:
      return INET_E_OBJECT_NOT_FOUND;
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
      return INET_E_AUTHENTICATION_REQUIRED;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
      return INET_E_SECURITY_PROBLEM;
    case CURLE_TOO_MANY_REDIRECTS:
      return INET_E_REDIRECT_FAILED;
    case CURLE_OUT_OF_MEMORY:
      return E_OUTOFMEMORY;
    case CURLE_ABORTED_BY_CALLBACK:
      return E_ABORT;
    default:
      return INET_E_DOWNLOAD_FAILURE;
  }
}

// One transfer's easy handle and what it has seen so far.
class Transfer {
 public:
  Transfer(TransferRequest request, TransferSink* sink)
      : request_(std::move(request)), sink_(sink) {
    GlobalInit();
    easy_ = curl_easy_init();
    if (easy_ == nullptr) return;
    curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https,ftp,file");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, request_.upload ? 0L : 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, 120L);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, error_);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &Transfer::Write);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &Transfer::Header);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &Transfer::Progress);
    curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    if (request_.upload) {
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                       static_cast<curl_off_t>(request_.body.size()));
      curl_easy_setopt(easy_, CURLOPT_POSTFIELDS,
                       request_.body.empty() ? "" : request_.body.data());
    }
    if (!request_.method.empty() && request_.method != "POST")
      curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, request_.method.c_str());
    for (const auto& h : request_.headers) headerList_ = curl_slist_append(headerList_, h.c_str());
    if (headerList_ != nullptr) curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
  }
  ~Transfer() {
    if (easy_ != nullptr) curl_easy_cleanup(easy_);
    curl_slist_free_all(headerList_);
  }
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;

  CURL* easy() const { return easy_; }

  void Finish(CURLcode code) {
    if (easy_ == nullptr) {
      sink_->OnDone(E_OUTOFMEMORY, {});
      return;
    }
    ReportResponse();
    HRESULT hr;
    if (sink_->aborted.load())
      hr = E_ABORT;
    else if (failure_ != S_OK)
      hr = failure_;
    else if (!response_.Ok())
      hr = StatusResult(response_.status);
    else if (code != CURLE_OK)
      hr = CurlResult(code);
    else if (response_.contentLength >= 0 &&
             received_ != static_cast<unsigned long long>(response_.contentLength))
      hr = INET_E_DOWNLOAD_FAILURE;  // ended short of (or past) its announced length
    else
      hr = S_OK;
    sink_->OnDone(hr, SUCCEEDED(hr) ? std::string() : std::string(error_));
  }
  void FinishAborted() { sink_->OnDone(E_ABORT, {}); }

 private:
  void ReportResponse() {
    if (reported_) return;
    reported_ = true;
    const char* scheme = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_SCHEME, &scheme);
    response_.http =
        scheme != nullptr && (strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0);
    long status = 0;
    curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
    response_.status = response_.http ? status : 0;
    response_.headers = headers_;
    const char* type = nullptr;
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_TYPE, &type);
    if (type != nullptr) {
      std::string t = type;
      response_.mimeType = Trim(t.substr(0, t.find(';')));
    }
    if (response_.mimeType.empty() && !response_.http) {
      const char* url = nullptr;
      curl_easy_getinfo(easy_, CURLINFO_EFFECTIVE_URL, &url);
      if (url != nullptr) response_.mimeType = MimeTypeFromName(url);
    }
    curl_off_t length = -1;
    curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    response_.contentLength = length;
    sink_->OnResponse(response_);
  }

  static std::size_t Write(char* data, std::size_t, std::size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    if (t->sink_->aborted.load()) return 0;
    t->ReportResponse();
    if (!t->response_.Ok()) {
      t->failure_ = StatusResult(t->response_.status);
      return 0;  // the body of a failed response is not delivered
    }
    t->received_ += n;
    if (n != 0) t->sink_->OnData(data, n);
    return t->sink_->aborted.load() ? 0 : n;
  }

  static std::size_t Header(char* data, std::size_t, std::size_t n, void* self) {
    auto* t = static_cast<Transfer*>(self);
    std::string line(data, n);
    if (StartsWithNoCase(line, "HTTP/")) t->headers_.clear();
    if (StartsWithNoCase(line, "Content-Disposition:"))
      t->response_.disposition = Trim(line.substr(20));
    t->headers_ += line;
    return n;
  }

  static int Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Transfer*>(self)->sink_->aborted.load() ? 1 : 0;
  }

  TransferRequest request_;
  TransferSink* sink_;
  CURL* easy_ = nullptr;
  curl_slist* headerList_ = nullptr;
  char error_[CURL_ERROR_SIZE] = {};
  std::string headers_;
  TransferResponse response_;
  bool reported_ = false;
  HRESULT failure_ = S_OK;
  unsigned long long received_ = 0;
};

// The worker that runs every asynchronous transfer through one multi handle.
class Engine {
 public:
  static Engine& Get() {
    static Engine engine;
    return engine;
  }

  void Start(TransferRequest request, std::shared_ptr<TransferSink> sink) {
    auto job = std::make_unique<Job>();
    job->sink = std::move(sink);
    job->transfer = std::make_unique<Transfer>(std::move(request), job->sink.get());
    if (job->transfer->easy() == nullptr || multi_ == nullptr) {
      job->transfer->Finish(CURLE_OUT_OF_MEMORY);
      return;
    }
    {
      std::lock_guard lock(mutex_);
      incoming_.push_back(std::move(job));
    }
    Wake();
  }

  void Wake() {
    if (multi_ != nullptr) curl_multi_wakeup(multi_);
  }

  ~Engine() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    Wake();
    if (thread_.joinable()) thread_.join();
    if (multi_ != nullptr) curl_multi_cleanup(multi_);
  }

 private:
  struct Job {
    std::shared_ptr<TransferSink> sink;
    std::unique_ptr<Transfer> transfer;
  };

  Engine() {
    GlobalInit();
    multi_ = curl_multi_init();
    if (multi_ != nullptr) thread_ = std::thread([this] { Run(); });
  }

  void Run() {
    std::map<CURL*, std::unique_ptr<Job>> running;
    for (;;) {
      bool stop;
      {
        std::lock_guard lock(mutex_);
        stop = stop_;
        for (auto& job : incoming_) {
          CURL* easy = job->transfer->easy();
          if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
            job->transfer->Finish(CURLE_OUT_OF_MEMORY);
            continue;
          }
          running.emplace(easy, std::move(job));
        }
        incoming_.clear();
      }
      for (auto it = running.begin(); it != running.end();) {
        if (stop || it->second->sink->aborted.load()) {
          curl_multi_remove_handle(multi_, it->first);
          it->second->transfer->FinishAborted();
          it = running.erase(it);
        } else {
          ++it;
        }
      }
      if (stop) return;
      int active = 0;
      curl_multi_perform(multi_, &active);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        auto it = running.find(msg->easy_handle);
        if (it == running.end()) continue;
        CURLcode code = msg->data.result;
        curl_multi_remove_handle(multi_, it->first);
        it->second->transfer->Finish(code);
        running.erase(it);
      }
      curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
  }

  CURLM* multi_ = nullptr;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Job>> incoming_;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace

void RunTransfer(const TransferRequest& request, TransferSink* sink) {
  Transfer transfer(request, sink);
  if (transfer.easy() == nullptr) {
    transfer.Finish(CURLE_OUT_OF_MEMORY);
    return;
  }
  transfer.Finish(curl_easy_perform(transfer.easy()));
}

void StartTransfer(TransferRequest request, std::shared_ptr<TransferSink> sink) {
  Engine::Get().Start(std::move(request), std::move(sink));
}

void WakeEngine() { Engine::Get().Wake(); }

std::string MimeTypeFromName(const std::string& name) {
  static const std::pair<const char*, const char*> kTypes[] = {
      {"png", "image/png"},   {"jpg", "image/jpeg"},   {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},   {"bmp", "image/bmp"},    {"tif", "image/tiff"},
      {"tiff", "image/tiff"}, {"ico", "image/x-icon"}, {"wmf", "image/x-wmf"},
      {"txt", "text/plain"},  {"htm", "text/html"},    {"html", "text/html"},
      {"xml", "text/xml"},    {"jp2", "image/jp2"},    {"jpx", "image/jpx"},
      {"j2k", "image/j2k"},   {"j2c", "image/j2k"},    {"jpc", "image/j2k"},
  };
  std::string path = name.substr(0, name.find_first_of("?#"));
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return {};
  std::string ext = path.substr(dot + 1);
  for (const auto& [e, type] : kTypes)
    if (strcasecmp(ext.c_str(), e) == 0) return type;
  return {};
}

}  // namespace platform::net::detail
