#include "Listener.h"

#include <unistd.h>

#include <memory>

#include "Connection.h"

namespace zv::server {

Listener::Listener(const ListenerSettings& settings, const std::atomic<bool>& stopping)
    : settings_(settings), stopping_(stopping) {
  const size_t threads = settings.threads;
  new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  set_keep_alive_max_count(settings.keepAliveRequests);
}

bool Listener::process_and_close_socket(socket_t sock) {
  std::unique_ptr<Connection> connection;
  // Tells the handlers that a request came over TLS.
  std::function<void(httplib::Request&)> setup;
  if (settings_.tls != nullptr) {
    const int first = PeekFirstByte(sock, settings_.readTimeoutMs);
    if (first == kTlsHandshakeByte) {
      std::unique_ptr<TlsConnection> tls =
          TlsConnection::Accept(sock, settings_.tls, settings_.readTimeoutMs, settings_.writeTimeoutMs);
      if (!tls) return false;
      setup = [ssl = tls->Ssl()](httplib::Request& request) { request.ssl = ssl; };
      connection = std::move(tls);
    } else if (first >= 0 && settings_.plainOnTlsPort) {
      connection = std::make_unique<PlainConnection>(sock, settings_.readTimeoutMs, settings_.writeTimeoutMs);
    } else {
      ::close(sock);
      return false;
    }
  } else {
    connection = std::make_unique<PlainConnection>(sock, settings_.readTimeoutMs, settings_.writeTimeoutMs);
  }
  bool served = false;
  for (size_t left = settings_.keepAliveRequests; left > 0 && !stopping_; --left) {
    if (!connection->WaitForRequest(settings_.keepAliveTimeoutMs, stopping_)) break;
    bool closed = false;
    connection->BeginResponse();
    served = process_request(*connection, left == 1, closed, setup);
    if (!connection->EndResponse() || !served || closed) break;
  }
  return served;
}

}  // namespace zv::server
