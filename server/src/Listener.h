#pragma once
// One listening port of the service: the HTTP layer (cpp-httplib) with its
// own connection handling, so that the same port can speak TLS and plain
// HTTP, connections keep alive as long as a benchmark needs, and the
// service can be stopped promptly.
#include <httplib.h>

#include <atomic>
#include <cstddef>

namespace zv::server {

struct ListenerSettings {
  size_t threads = 64;           // connections served at the same time
  size_t keepAliveRequests = 100'000;
  int keepAliveTimeoutMs = 5'000;
  int readTimeoutMs = 5'000;
  int writeTimeoutMs = 5'000;
  SSL_CTX* tls = nullptr;        // null: plain HTTP only
  bool plainOnTlsPort = true;    // with tls: a connection that does not start a TLS handshake is served as HTTP
};

class Listener : public httplib::Server {
 public:
  // `stopping` is shared by everything that has to end when the service stops.
  Listener(const ListenerSettings& settings, const std::atomic<bool>& stopping);

  bool IsTls() const { return settings_.tls != nullptr; }

 private:
  bool process_and_close_socket(socket_t sock) override;

  ListenerSettings settings_;
  const std::atomic<bool>& stopping_;
};

}  // namespace zv::server
