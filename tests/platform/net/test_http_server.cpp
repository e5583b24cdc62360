#include "tests/platform/net/test_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace nettest {
namespace {

int BindLoopback() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return -1;
  return fd;
}

int PortOf(int fd) {
  sockaddr_in addr{};
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  return ntohs(addr.sin_port);
}

const char* Reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 302:
      return "Found";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    default:
      return "Status";
  }
}

}  // namespace

std::string Request::Header(const std::string& name) const {
  for (const auto& [n, v] : headers)
    if (strcasecmp(n.c_str(), name.c_str()) == 0) return v;
  return "<none>";
}

int UnusedPort() {
  int fd = BindLoopback();
  int port = PortOf(fd);
  close(fd);
  return port;
}

TestHttpServer::TestHttpServer() {
  listen_ = BindLoopback();
  if (listen_ >= 0 && ::listen(listen_, 16) == 0) port_ = PortOf(listen_);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

TestHttpServer::~TestHttpServer() {
  stop_ = true;
  acceptor_.join();
  std::vector<std::thread> connections;
  {
    std::lock_guard lock(mutex_);
    connections.swap(connections_);
  }
  for (auto& t : connections) t.join();
  if (listen_ >= 0) close(listen_);
}

std::u16string TestHttpServer::Url(const std::string& path) const {
  std::string url = "http://127.0.0.1:" + std::to_string(port_) + path;
  return std::u16string(url.begin(), url.end());
}

void TestHttpServer::Route(const std::string& path, Reply reply) {
  std::lock_guard lock(mutex_);
  routes_[path] = std::make_shared<const Reply>(std::move(reply));
}

std::vector<Request> TestHttpServer::Requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

void TestHttpServer::AcceptLoop() {
  while (!stop_) {
    pollfd p{listen_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    int fd = accept(listen_, nullptr, nullptr);
    if (fd < 0) continue;
    std::lock_guard lock(mutex_);
    connections_.emplace_back([this, fd] { Serve(fd); });
  }
}

bool TestHttpServer::Pause(int ms) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (stop_) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

bool TestHttpServer::Send(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

void TestHttpServer::Serve(int fd) {
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  std::string in;
  char buffer[4096];
  std::size_t headerEnd;
  while ((headerEnd = in.find("\r\n\r\n")) == std::string::npos) {
    pollfd p{fd, POLLIN, 0};
    if (stop_ || poll(&p, 1, 2000) <= 0) return (void)close(fd);
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return (void)close(fd);
    in.append(buffer, static_cast<std::size_t>(n));
  }
  Request request;
  std::string head = in.substr(0, headerEnd + 2);
  std::size_t lineEnd = head.find("\r\n");
  std::string first = head.substr(0, lineEnd);
  std::size_t sp1 = first.find(' '), sp2 = first.rfind(' ');
  request.method = first.substr(0, sp1);
  request.target = first.substr(sp1 + 1, sp2 - sp1 - 1);
  for (std::size_t pos = lineEnd + 2; pos < head.size();) {
    std::size_t end = head.find("\r\n", pos);
    std::string line = head.substr(pos, end - pos);
    pos = end + 2;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::size_t v = line.find_first_not_of(' ', colon + 1);
    request.headers.emplace_back(line.substr(0, colon),
                                 v == std::string::npos ? "" : line.substr(v));
  }
  std::string lengthText = request.Header("Content-Length");
  std::size_t length = lengthText == "<none>" ? 0 : std::stoul(lengthText);
  request.body = in.substr(headerEnd + 4);
  while (request.body.size() < length) {
    pollfd p{fd, POLLIN, 0};
    if (stop_ || poll(&p, 1, 2000) <= 0) break;
    ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.body.append(buffer, static_cast<std::size_t>(n));
  }

  // Shared, not copied: a large body is held once.
  std::shared_ptr<const Reply> route;
  {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    auto it = routes_.find(request.target.substr(0, request.target.find('?')));
    if (it != routes_.end()) route = it->second;
  }
  Reply local;
  if (!route) {
    local.status = 404;
    local.pieces = {"missing"};
  } else if (route->echo) {
    local = *route;
    local.pieces = {request.method + "\n" + request.body};
  }
  const Reply& reply = route && !route->echo ? *route : local;
  std::size_t bodySize = 0;
  for (const auto& p : reply.pieces) bodySize += p.size();
  std::string out =
      "HTTP/1.1 " + std::to_string(reply.status) + " " + Reason(reply.status) + "\r\n";
  for (const auto& h : reply.headers) out += h + "\r\n";
  if (reply.chunked)
    out += "Transfer-Encoding: chunked\r\n";
  else
    out += "Content-Length: " +
           std::to_string(reply.contentLength >= 0 ? reply.contentLength
                                                   : static_cast<long long>(bodySize)) +
           "\r\n";
  out += "Connection: close\r\n\r\n";
  bool ok = Send(fd, out);
  for (std::size_t i = 0; ok && i < reply.pieces.size(); ++i) {
    if (i > 0 && reply.pauseMs > 0) ok = Pause(reply.pauseMs);
    if (!ok) break;
    if (reply.chunked) {
      char size[32];
      std::snprintf(size, sizeof size, "%zx\r\n", reply.pieces[i].size());
      ok = Send(fd, size + reply.pieces[i] + "\r\n");
    } else {
      ok = Send(fd, reply.pieces[i]);
    }
  }
  if (ok && reply.chunked) Send(fd, "0\r\n\r\n");
  shutdown(fd, SHUT_WR);
  // Let the client read everything before the socket goes.
  pollfd p{fd, POLLIN, 0};
  while (!stop_ && poll(&p, 1, 200) > 0 && recv(fd, buffer, sizeof buffer, 0) > 0) {
  }
  close(fd);
}

}  // namespace nettest
