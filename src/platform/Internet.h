#pragma once
// The Internet layer as the HTTP client needs it: a session, a connection to
// a server, a request on it. Each step reports failure as the layer's error
// code (the 12000 range) with the layer's message; that is what an Internet
// exception carries. Objects close their handles when destroyed.
#include <cstdint>
#include <memory>
#include <string>

namespace zv::platform {

struct InternetError {
  uint32_t code = 0;      // 0: no error of the Internet layer
  std::wstring message;   // the layer's message for the code (at most 1023 characters)
};

// Flags of the Internet layer that cross the seam unchanged.
constexpr uint32_t kInternetFlagSecure = 0x00800000;           // INTERNET_FLAG_SECURE
constexpr uint32_t kInternetFlagExistingConnect = 0x20000000;  // INTERNET_FLAG_EXISTING_CONNECT
constexpr uint16_t kInternetDefaultPort = 0;                   // INTERNET_INVALID_PORT_NUMBER

class HttpRequest {
 public:
  virtual ~HttpRequest() = default;
  // HttpSendRequestW with the headers and the body bytes. False with
  // error.code set for a failure of the layer; false with code 0 when the
  // request was simply not sent.
  virtual bool Send(const std::wstring& headers, const std::string& body, InternetError& error) = 0;
  // HttpQueryInfoW(HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER).
  virtual bool QueryStatusCode(uint32_t& status) = 0;
  // Waits for the next piece of the body (InternetQueryDataAvailable) and
  // reads what has arrived into buffer, at most size bytes, so a slow body
  // comes back piece by piece; read = 0 at the end of the body. False on
  // failure (a time-out of the session included).
  virtual bool Read(char* buffer, uint32_t size, uint32_t& read) = 0;
};

class HttpConnection {
 public:
  virtual ~HttpConnection() = default;
  // HttpOpenRequestW: verb, object path, no referer, no accept types, default
  // version, the flags given. Null with error.code set for a failure of the
  // layer; null with code 0 when no request object resulted.
  virtual std::unique_ptr<HttpRequest> OpenRequest(const std::wstring& verb, const std::wstring& object,
                                                   uint32_t flags, InternetError& error) = 0;
};

class InternetSession {
 public:
  virtual ~InternetSession() = default;
  // InternetConnectW for HTTP: server, port (0 = the scheme's default), no
  // user or password, the flags given.
  virtual std::unique_ptr<HttpConnection> Connect(const std::wstring& server, uint16_t port, uint32_t flags,
                                                  InternetError& error) = 0;
};

class Internet {
 public:
  virtual ~Internet() = default;
  // InternetOpenW with the agent name and the system's preconfigured settings
  // (proxy included), with timeoutMs as the session's time-out for
  // connecting, sending and receiving (INTERNET_OPTION_CONNECT_TIMEOUT,
  // _SEND_TIMEOUT, _RECEIVE_TIMEOUT): a step that waits longer fails with
  // 12002 (ERROR_INTERNET_TIMEOUT). Null when no session can be opened or its
  // time-outs cannot be set.
  virtual std::unique_ptr<InternetSession> OpenSession(const std::wstring& agent, uint32_t timeoutMs) = 0;
  // InternetGetConnectedState.
  virtual bool IsConnected() = 0;
};

}  // namespace zv::platform
