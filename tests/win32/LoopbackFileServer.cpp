#include "LoopbackFileServer.h"

#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>

namespace zv::win32 {
namespace {

constexpr DWORD kReceiveTimeoutMs = 10000;
constexpr char kTlsHandshake = 0x16;

std::string StatusLine(int status) {
  switch (status) {
    case 200: return "200 OK";
    case 404: return "404 Not Found";
    default: return std::to_string(status) + " Status";
  }
}

bool SendAll(SOCKET socket, const char* data, size_t size) {
  while (size > 0) {
    const int sent = ::send(socket, data, static_cast<int>(std::min<size_t>(size, 1 << 20)), 0);
    if (sent <= 0) return false;
    data += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

}  // namespace

LoopbackFileServer::LoopbackFileServer() {
  WSADATA data = {};
  wsaStarted_ = ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  if (!wsaStarted_) return;
  UniqueTestSocket listener(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!listener) return;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::listen(listener.get(), 4) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  listener_ = std::move(listener);
  thread_ = std::thread([this] { Serve(); });
}

LoopbackFileServer::~LoopbackFileServer() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  listener_.reset();
  if (wsaStarted_) ::WSACleanup();
}

void LoopbackFileServer::Add(const std::string& path, FileRoute route) {
  std::lock_guard<std::mutex> lock(mutex_);
  routes_[path] = std::move(route);
}

std::wstring LoopbackFileServer::Url(const std::string& path, bool https) const {
  return (https ? L"https://127.0.0.1:" : L"http://127.0.0.1:") + std::to_wstring(port_) +
         std::wstring(path.begin(), path.end());
}

int LoopbackFileServer::Requests(const std::string& path) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = requests_.find(path);
  return found == requests_.end() ? 0 : found->second;
}

// Waits for connections a tenth of a second at a time, so that stopping
// never waits on a blocked accept.
void LoopbackFileServer::Serve() {
  while (!stop_) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(listener_.get(), &readable);
    timeval wait = {0, 100000};
    if (::select(0, &readable, nullptr, nullptr, &wait) != 1) continue;
    UniqueTestSocket client(::accept(listener_.get(), nullptr, nullptr));
    if (client) Answer(client.get());
  }
}

void LoopbackFileServer::Answer(SOCKET client) {
  const DWORD timeout = kReceiveTimeoutMs;
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
  std::string head;
  char buffer[4096];
  while (head.find("\r\n\r\n") == std::string::npos) {
    const int got = ::recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    head.append(buffer, static_cast<size_t>(got));
    if (head[0] == kTlsHandshake) return;  // closed unanswered
  }
  // "GET /path HTTP/1.1"
  const size_t pathStart = head.find(' ') + 1;
  const std::string path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
  FileRoute route{404, "<html><body>Not Found</body></html>"};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++requests_[path];
    auto found = routes_.find(path);
    if (found != routes_.end()) route = found->second;
  }
  const std::string answerHead = "HTTP/1.1 " + StatusLine(route.status) + "\r\nContent-Type: " +
                                 (route.status == 200 ? "application/octet-stream" : "text/html") +
                                 "\r\nContent-Length: " + std::to_string(route.body.size()) +
                                 "\r\nConnection: close\r\n\r\n";
  if (!SendAll(client, answerHead.data(), answerHead.size())) return;
  const size_t toSend = std::min(route.sentBytes, route.body.size());
  const size_t piece = route.pieceBytes == 0 ? toSend : route.pieceBytes;
  for (size_t at = 0; at < toSend && !stop_; at += piece) {
    if (at > 0 && route.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(route.pauseMs));
    if (!SendAll(client, route.body.data() + at, std::min(piece, toSend - at))) return;
  }
  ::shutdown(client, SD_SEND);
}

}  // namespace zv::win32
