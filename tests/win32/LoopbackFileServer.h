#pragma once
// A small HTTP server on 127.0.0.1 for the download tests. It answers GET
// requests from a table of routes, one connection at a time, on its own
// thread, and can misbehave as a real server or network does: an error
// status, a body sent slowly in pieces, a body cut off before its announced
// length. A connection that opens with a TLS handshake is closed at once, so
// an https:// address to it fails as it would against a plain HTTP server.
#include <winsock2.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {

inline void CloseTestSocket(SOCKET socket) { ::closesocket(socket); }
using UniqueTestSocket = UniqueHandle<SOCKET, &CloseTestSocket, INVALID_SOCKET>;

struct FileRoute {
  int status = 200;
  std::string body;
  size_t sentBytes = std::string::npos;  // body bytes sent before the connection is closed; npos: all
  size_t pieceBytes = 0;                 // send the body in pieces of this size (0: at once) ...
  int pauseMs = 0;                       // ... this far apart
};

class LoopbackFileServer {
 public:
  LoopbackFileServer();
  ~LoopbackFileServer();
  LoopbackFileServer(const LoopbackFileServer&) = delete;
  LoopbackFileServer& operator=(const LoopbackFileServer&) = delete;

  bool Listening() const { return static_cast<bool>(listener_); }
  void Add(const std::string& path, FileRoute route);
  // "http://127.0.0.1:<port><path>" (or https://).
  std::wstring Url(const std::string& path, bool https = false) const;
  // How many requests asked for the path.
  int Requests(const std::string& path) const;

 private:
  void Serve();
  void Answer(SOCKET client);

  bool wsaStarted_ = false;
  UniqueTestSocket listener_;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::map<std::string, FileRoute> routes_;
  std::map<std::string, int> requests_;
  std::thread thread_;
};

}  // namespace zv::win32
