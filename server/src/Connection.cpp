#include "Connection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <openssl/err.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace zv::server {
namespace {

constexpr size_t kReadChunk = 16 * 1024;
constexpr int kStopPollMs = 50;

void SetTimeout(int socket, int option, int timeoutMs) {
  timeval tv{};
  tv.tv_sec = timeoutMs / 1000;
  tv.tv_usec = (timeoutMs % 1000) * 1000;
  setsockopt(socket, SOL_SOCKET, option, &tv, sizeof tv);
}

bool PollSocket(int socket, short events, int timeoutMs) {
  pollfd fd{socket, events, 0};
  int result = 0;
  do {
    result = ::poll(&fd, 1, timeoutMs);
  } while (result < 0 && errno == EINTR);
  return result > 0;
}

void AddressText(const sockaddr_storage& address, std::string& ip, int& port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (address.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    port = ntohs(in.sin_port);
  } else if (address.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(address);
    inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    port = ntohs(in6.sin6_port);
  }
  ip = text;
}

// The response head says the connection ends after this response.
bool SaysConnectionClose(const std::string& head) {
  if (head.compare(0, 5, "HTTP/") != 0) return false;
  const size_t end = head.find("\r\n\r\n");
  const size_t close = head.find("\r\nConnection: close\r\n");
  return close != std::string::npos && (end == std::string::npos || close < end);
}

}  // namespace

Connection::Connection(int socket, int readTimeoutMs, int writeTimeoutMs)
    : socket_(socket), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {
  SetTimeout(socket_, SO_RCVTIMEO, readTimeoutMs);
  SetTimeout(socket_, SO_SNDTIMEO, writeTimeoutMs);
  const int on = 1;
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

namespace {
// Set by a reply's fault mode on the thread that serves the connection.
thread_local bool tResetOnClose = false;
}  // namespace

void ResetConnectionOnClose() { tResetOnClose = true; }

Connection::~Connection() {
  if (tResetOnClose) {
    tResetOnClose = false;
    // A zero linger time makes close() discard what is unsent and answer with a reset.
    const linger abort{1, 0};
    setsockopt(socket_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  } else {
    ::shutdown(socket_, SHUT_RDWR);
  }
  ::close(socket_);
}

bool Connection::is_readable() const {
  return inputPos_ < input_.size() || HasPendingInput() || PollSocket(socket_, POLLIN, readTimeoutMs_);
}

bool Connection::is_writable() const { return !failed_ && PollSocket(socket_, POLLOUT, writeTimeoutMs_); }

ssize_t Connection::read(char* ptr, size_t size) {
  if (inputPos_ == input_.size()) {
    if (!SendHeld()) return -1;
    input_.resize(kReadChunk);
    const ssize_t received = Receive(input_.data(), input_.size());
    if (received <= 0) {
      input_.clear();
      inputPos_ = 0;
      return received;
    }
    input_.resize(static_cast<size_t>(received));
    inputPos_ = 0;
  }
  const size_t count = std::min(size, input_.size() - inputPos_);
  std::memcpy(ptr, input_.data() + inputPos_, count);
  inputPos_ += count;
  return static_cast<ssize_t>(count);
}

ssize_t Connection::write(const char* ptr, size_t size) {
  if (failed_) return -1;
  if (holdNextWrite_) {
    holdNextWrite_ = false;
    held_.assign(ptr, size);
    if (SaysConnectionClose(held_)) closeAfterResponse_ = true;
    return static_cast<ssize_t>(size);
  }
  if (!held_.empty()) {
    held_.append(ptr, size);
    return SendHeld() ? static_cast<ssize_t>(size) : -1;
  }
  if (!Send(ptr, size)) failed_ = true;
  return failed_ ? -1 : static_cast<ssize_t>(size);
}

bool Connection::SendHeld() {
  if (failed_) return false;
  if (held_.empty()) return true;
  if (!Send(held_.data(), held_.size())) failed_ = true;
  held_.clear();
  return !failed_;
}

void Connection::get_remote_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getpeername(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) AddressText(address, ip, port);
}

void Connection::get_local_ip_and_port(std::string& ip, int& port) const {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  if (getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) == 0) AddressText(address, ip, port);
}

bool Connection::WaitForRequest(int timeoutMs, const std::atomic<bool>& stopping) const {
  for (int waited = 0; waited < timeoutMs && !stopping; waited += kStopPollMs) {
    if (inputPos_ < input_.size() || HasPendingInput()) return true;
    if (PollSocket(socket_, POLLIN, std::min(kStopPollMs, timeoutMs - waited))) return true;
  }
  return false;
}

void Connection::BeginResponse() {
  holdNextWrite_ = true;
  held_.clear();
}

bool Connection::EndResponse() {
  holdNextWrite_ = false;
  return SendHeld() && !closeAfterResponse_;
}

ssize_t PlainConnection::Receive(char* ptr, size_t size) {
  ssize_t received = 0;
  do {
    received = ::recv(socket(), ptr, size, 0);
  } while (received < 0 && errno == EINTR);
  return received;
}

bool PlainConnection::Send(const char* ptr, size_t size) {
  while (size > 0) {
    const ssize_t sent = ::send(socket(), ptr, size, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    ptr += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

std::unique_ptr<TlsConnection> TlsConnection::Accept(int socket, SSL_CTX* context, int readTimeoutMs,
                                                     int writeTimeoutMs) {
  UniqueSsl ssl(SSL_new(context));
  // The connection owns the socket from here on, so a failed handshake closes it.
  std::unique_ptr<TlsConnection> connection(
      new TlsConnection(socket, readTimeoutMs, writeTimeoutMs, std::move(ssl)));
  SSL* raw = connection->ssl_.get();
  if (raw == nullptr || SSL_set_fd(raw, socket) != 1 || SSL_accept(raw) != 1) {
    ERR_clear_error();
    return nullptr;
  }
  return connection;
}

TlsConnection::TlsConnection(int socket, int readTimeoutMs, int writeTimeoutMs, UniqueSsl ssl)
    : Connection(socket, readTimeoutMs, writeTimeoutMs), ssl_(std::move(ssl)) {}

TlsConnection::~TlsConnection() {
  if (ssl_ && SSL_is_init_finished(ssl_.get())) SSL_shutdown(ssl_.get());
  ERR_clear_error();
}

ssize_t TlsConnection::Receive(char* ptr, size_t size) {
  const int received = SSL_read(ssl_.get(), ptr, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
  if (received > 0) return received;
  const int error = SSL_get_error(ssl_.get(), received);
  ERR_clear_error();
  return error == SSL_ERROR_ZERO_RETURN ? 0 : -1;
}

bool TlsConnection::Send(const char* ptr, size_t size) {
  while (size > 0) {
    const int sent = SSL_write(ssl_.get(), ptr, static_cast<int>(std::min<size_t>(size, INT32_MAX)));
    if (sent <= 0) {
      ERR_clear_error();
      return false;
    }
    ptr += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

bool TlsConnection::HasPendingInput() const { return SSL_has_pending(ssl_.get()) == 1; }

int PeekFirstByte(int socket, int timeoutMs) {
  if (!PollSocket(socket, POLLIN, timeoutMs)) return -1;
  unsigned char byte = 0;
  ssize_t received = 0;
  do {
    received = ::recv(socket, &byte, 1, MSG_PEEK);
  } while (received < 0 && errno == EINTR);
  return received == 1 ? byte : -1;
}

}  // namespace zv::server
