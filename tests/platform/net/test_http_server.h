#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (ephemeral port) for transfer tests: each path has a
// scripted reply; every request is recorded.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace nettest {

struct Reply {
  int status = 200;
  std::vector<std::string> headers;  // extra "Name: value" lines
  std::vector<std::string> pieces;   // the body, sent piece by piece
  int pauseMs = 0;                   // pause before every piece after the first
  bool chunked = false;              // Transfer-Encoding: chunked, one chunk per piece
  long long contentLength = -1;      // -1: the body's real length
  bool echo = false;                 // the body is the request's method, a line feed, its body
};

struct Request {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The value of the header, or "<none>".
  std::string Header(const std::string& name) const;
};

class TestHttpServer {
 public:
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  int port() const { return port_; }
  std::u16string Url(const std::string& path) const;
  // path: the request target without its query. Unknown paths get 404.
  void Route(const std::string& path, Reply reply);
  std::vector<Request> Requests() const;

 private:
  void AcceptLoop();
  void Serve(int fd);
  bool Send(int fd, const std::string& bytes);
  bool Pause(int ms);

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<const Reply>> routes_;
  std::vector<Request> requests_;
  std::vector<std::thread> connections_;
  std::thread acceptor_;
};

// A loopback port nothing listens on (connections are refused).
int UnusedPort();

}  // namespace nettest
