#pragma once
// One accepted client connection as the HTTP layer reads and writes it,
// over plain TCP or over TLS. A connection is served by one thread from
// accept to close.
//
// Writes of one response are coalesced: the response head is held back and
// sent together with the first piece of the body, so that a small answer
// leaves in one segment. What is held is sent before the connection blocks
// on a read and at the end of every response.
#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>

#include "TlsContext.h"

namespace zv::server {

// Asks that the connection the calling thread serves ends with a reset (TCP
// RST) rather than an orderly close, once it is closed.
void ResetConnectionOnClose();

class Connection : public httplib::Stream {
 public:
  // Takes ownership of the socket; reads and writes block for at most the
  // given times.
  Connection(int socket, int readTimeoutMs, int writeTimeoutMs);
  ~Connection() override;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  bool is_readable() const override;
  bool is_writable() const override;
  ssize_t read(char* ptr, size_t size) override;
  ssize_t write(const char* ptr, size_t size) override;
  void get_remote_ip_and_port(std::string& ip, int& port) const override;
  void get_local_ip_and_port(std::string& ip, int& port) const override;
  int socket() const override { return socket_; }

  // Waits until the next request starts to arrive: true when there is
  // something to read (or the peer closed), false after timeoutMs or when
  // `stopping` is set.
  bool WaitForRequest(int timeoutMs, const std::atomic<bool>& stopping) const;
  // Marks the start of a response: its first write is held back.
  void BeginResponse();
  // Sends what is held. False when the connection is to be closed: a write
  // failed, or the response said "Connection: close".
  bool EndResponse();

 protected:
  // Transport: receive up to size bytes (0 at the end, -1 on failure); send
  // all bytes (false on failure); whether the transport holds received bytes
  // not yet read.
  virtual ssize_t Receive(char* ptr, size_t size) = 0;
  virtual bool Send(const char* ptr, size_t size) = 0;
  virtual bool HasPendingInput() const = 0;

 private:
  bool SendHeld();

  int socket_;
  int readTimeoutMs_;
  int writeTimeoutMs_;
  std::string input_;
  size_t inputPos_ = 0;
  std::string held_;
  bool holdNextWrite_ = false;
  bool closeAfterResponse_ = false;
  bool failed_ = false;
};

class PlainConnection final : public Connection {
 public:
  using Connection::Connection;

 protected:
  ssize_t Receive(char* ptr, size_t size) override;
  bool Send(const char* ptr, size_t size) override;
  bool HasPendingInput() const override { return false; }
};

class TlsConnection final : public Connection {
 public:
  // Runs the TLS handshake on the socket (owned from here on, closed on
  // failure). Nothing when the handshake fails.
  static std::unique_ptr<TlsConnection> Accept(int socket, SSL_CTX* context, int readTimeoutMs,
                                               int writeTimeoutMs);
  ~TlsConnection() override;

  const SSL* Ssl() const { return ssl_.get(); }

 protected:
  ssize_t Receive(char* ptr, size_t size) override;
  bool Send(const char* ptr, size_t size) override;
  bool HasPendingInput() const override;

 private:
  TlsConnection(int socket, int readTimeoutMs, int writeTimeoutMs, UniqueSsl ssl);
  UniqueSsl ssl_;
};

// The first byte of a TLS handshake record: a connection that starts with
// it speaks TLS.
constexpr unsigned char kTlsHandshakeByte = 0x16;

// Peeks at the first byte the client sends, waiting up to timeoutMs. -1 when
// nothing arrived or the client closed.
int PeekFirstByte(int socket, int timeoutMs);

}  // namespace zv::server
