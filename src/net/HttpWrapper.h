#pragma once
// CHttpWrapper: one form-encoded POST over HTTP or HTTPS through the Internet
// layer, returning the status and the body as text. The web-service client
// makes one per call; it is used by one thread at a time, and several may
// work at once on different threads (each has its own session).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/Internet.h"

namespace zv {

// Result codes of PostUrl besides the HTTP status and the Internet layer's
// error code.
constexpr int kPostOk = 0;        // status 200, the body is the response
constexpr int kPostNotSent = 1;   // no session, connection or request; not sent; body unreadable
constexpr int kPostNoStatus = 2;  // the status code could not be queried

// The longest one post may take, from its start to the end of the body. The
// Internet layer gets it as the session's time-out for connecting, sending
// and each wait for data, and the client checks it between reads, so a
// service that accepts the request and then never answers, or trickles its
// answer, ends the post. A real answer is a few kilobytes: even a modem link
// delivers it in a few seconds, so a slow but live link still completes.
// Past it the post fails as a time-out of the layer does: kPostTimedOut.
constexpr uint32_t kExchangeDeadlineMs = 60000;
constexpr int kPostTimedOut = 12002;  // ERROR_INTERNET_TIMEOUT
inline constexpr wchar_t kPostTimedOutMessage[] = L"The operation timed out";

// The longest response body that is read. A web-service answer is a few
// kilobytes; the body is held several times over while it is used (as wide
// text, narrowed again, as the escaped inner document and as TinyXML's tree),
// so a large or endless answer would exhaust the 32-bit process's address
// space. 4 MiB is a thousand times the largest real answer and keeps those
// copies within a few tens of MiB. A longer body fails like an unreadable one.
constexpr size_t kMaxResponseBytes = 4 * 1024 * 1024;

// The parts of a URL the Internet layer is called with.
struct ServerAndObject {
  std::wstring server;  // host name (or address) without scheme, path or explicit port
  std::wstring object;  // path after the host, without its leading "/"; empty when there is none
  bool https = false;
  uint16_t port = platform::kInternetDefaultPort;  // 0: the scheme's default port
};

// Splits a URL: a URL that contains "https" anywhere loses its first 8
// characters and is HTTPS; otherwise one that contains "http" anywhere loses
// its first 7; otherwise it is taken whole. The server is the text up to the
// first "/", the object the text after it. A ":<port>" ending the server
// text is taken as the port when it is 1 to 65535 written in digits; any
// other text after the colon is not a port and stays part of the server name
// (so the Internet layer reports the bad name instead of the request going
// to the default port). A URL shorter than the part to remove gives an empty
// server.
ServerAndObject ExtractServerAndObject(const std::wstring& url);

// Form encoding, one UTF-16 code unit at a time (characters above U+FFFF as
// their two surrogates): ASCII letters and digits stay, a blank becomes "+",
// every other unit "%" and its value in lower-case hex, at least two digits
// ("." -> %2e, line feed -> %0a, U+20AC -> %20ac).
std::wstring EncodeFormValue(const std::wstring& text);

class CHttpWrapper {
 public:
  // Opens the session with the agent name (the executable's file name
  // without its extension) and the deadline of each post as its time-out.
  // A session that cannot be opened is not an error here: every PostUrl then
  // fails with kPostNotSent. The clock measures the deadline.
  CHttpWrapper(platform::Internet& internet, platform::Clock& clock, const std::wstring& agent,
               uint32_t deadlineMs = kExchangeDeadlineMs);
  CHttpWrapper(const CHttpWrapper&) = delete;
  CHttpWrapper& operator=(const CHttpWrapper&) = delete;

  // Appends "name=<encoded value>" to the form body, after "&" when the body
  // is not empty. The name is taken as it is. Always returns 1.
  int AddPostArgument(const std::wstring& name, const std::wstring& value);

  // Posts the whole form body to url; may be called again on the same object
  // and sends the same body. Returns kPostOk with the body as the response
  // (each byte one unit of its unsigned value), the HTTP status when it is
  // not 200 (response untouched), kPostNotSent or kPostNoStatus, or the
  // Internet layer's error code with its message as the response. A body
  // that fails to read part-way, or grows past kMaxResponseBytes, returns
  // kPostNotSent with "Can´t read response." and leaves the response
  // untouched (reading stops at the limit). A post still under way when its
  // deadline has passed returns kPostTimedOut with the layer's time-out
  // message kPostTimedOutMessage as the response. Every failure writes
  // LogError lines; the connection and the request are closed on return.
  int PostUrl(const std::wstring& url, std::wstring& response);

 private:
  platform::Clock& clock_;
  uint32_t deadlineMs_;
  std::unique_ptr<platform::InternetSession> session_;  // null when it could not be opened
  std::wstring body_;
};

}  // namespace zv
