#include "net/HttpWrapper.h"

#include <cstdio>

#include "log/LogApi.h"
#include "settings/TextConversions.h"

namespace zv {
namespace {

constexpr wchar_t kFormHeader[] = L"Content-Type: application/x-www-form-urlencoded";
constexpr uint32_t kStatusOk = 200;
constexpr uint32_t kReadChunk = 4096;

// The port of ":<digits>" when the digits give 1 to 65535, else 0.
uint16_t ParsePort(const std::wstring& digits) {
  if (digits.empty() || digits.size() > 5) return 0;
  uint32_t port = 0;
  for (wchar_t c : digits) {
    if (c < L'0' || c > L'9') return 0;
    port = port * 10 + static_cast<uint32_t>(c - L'0');
  }
  return port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
}

// Takes a valid ":<port>" off the end of the server text. The colon must
// come after any "]", so the colons of a bracketed IPv6 address are not
// taken for one.
void SplitPort(ServerAndObject& parts) {
  const size_t colon = parts.server.rfind(L':');
  if (colon == std::wstring::npos) return;
  const size_t bracket = parts.server.rfind(L']');
  if (bracket != std::wstring::npos && bracket > colon) return;
  const uint16_t port = ParsePort(parts.server.substr(colon + 1));
  if (port == 0) return;
  parts.port = port;
  parts.server.erase(colon);
}

// The single-byte form of the body; false when a unit does not fit in a
// byte (only an unencoded field name can hold one).
bool NarrowBody(const std::wstring& body, std::string& out) {
  out.clear();
  out.reserve(body.size());
  for (wchar_t c : body) {
    const auto code = static_cast<uint32_t>(c);
    if (code > 0xFF) return false;
    out.push_back(static_cast<char>(code));
  }
  return true;
}

// An error of the Internet layer: its message becomes the response and is
// logged after the step's prefix; the result is the layer's code.
int InternetFailure(const platform::InternetError& error, const wchar_t* prefix, std::wstring& response) {
  response = error.message;
  LogError(L"%s", prefix + error.message);
  return static_cast<int>(error.code);
}

int Fail(int result, const wchar_t* text) {
  LogError(L"%s", text);
  return result;
}

// The post ran past its deadline: the same result and message as a time-out
// of the Internet layer.
int TimedOut(uint32_t deadlineMs, std::wstring& response) {
  LogError(L"No complete answer within %d ms.", static_cast<int32_t>(deadlineMs));
  response = kPostTimedOutMessage;
  return kPostTimedOut;
}

}  // namespace

ServerAndObject ExtractServerAndObject(const std::wstring& url) {
  ServerAndObject parts;
  std::wstring rest = url;
  // Schemes are case-insensitive: "HTTPS://" set by hand is still HTTPS.
  std::wstring lower = url;
  for (wchar_t& c : lower) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  if (lower.find(L"https") != std::wstring::npos) {
    rest.erase(0, 8);
    parts.https = true;
  } else if (lower.find(L"http") != std::wstring::npos) {
    rest.erase(0, 7);
  }
  const size_t slash = rest.find(L'/');
  parts.server = rest.substr(0, slash);
  if (slash != std::wstring::npos) parts.object = rest.substr(slash + 1);
  SplitPort(parts);
  return parts;
}

std::wstring EncodeFormValue(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size() * 3);
  for (char16_t unit : ToUtf16Units(text)) {
    const bool plain =
        (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
    if (plain) {
      out.push_back(static_cast<wchar_t>(unit));
    } else if (unit == u' ') {
      out.push_back(L'+');
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%%%02x", static_cast<unsigned>(unit));
      out.append(hex, hex + std::char_traits<char>::length(hex));
    }
  }
  return out;
}

CHttpWrapper::CHttpWrapper(platform::Internet& internet, platform::Clock& clock, const std::wstring& agent,
                           uint32_t deadlineMs)
    : clock_(clock), deadlineMs_(deadlineMs), session_(internet.OpenSession(agent, deadlineMs)) {}

int CHttpWrapper::AddPostArgument(const std::wstring& name, const std::wstring& value) {
  if (!body_.empty()) body_ += L'&';
  body_ += name;
  body_ += L'=';
  body_ += EncodeFormValue(value);
  return 1;
}

int CHttpWrapper::PostUrl(const std::wstring& url, std::wstring& response) {
  const uint64_t start = clock_.MonotonicMs();
  const auto pastDeadline = [&] { return clock_.MonotonicMs() - start > deadlineMs_; };
  if (!session_) return Fail(kPostNotSent, L"Can´t open an Internet session.");
  const ServerAndObject target = ExtractServerAndObject(url);
  const uint32_t secure = target.https ? platform::kInternetFlagSecure : 0;

  platform::InternetError error;
  const std::unique_ptr<platform::HttpConnection> connection =
      session_->Connect(target.server, target.port, secure, error);
  if (error.code != 0) return InternetFailure(error, L"extract server and objects failed because: ", response);
  if (!connection) return Fail(kPostNotSent, L"Can´t get an httpConnection");

  const std::unique_ptr<platform::HttpRequest> request =
      connection->OpenRequest(L"POST", target.object, platform::kInternetFlagExistingConnect | secure, error);
  if (error.code != 0) return InternetFailure(error, L"open request failed because: ", response);
  if (!request) return Fail(kPostNotSent, L"Can´t open Http request.");

  // An empty body is not sent; the status query below then fails.
  if (!body_.empty()) {
    std::string bytes;
    if (!NarrowBody(body_, bytes) || bytes.empty()) return Fail(kPostNotSent, L"Can´t send request.");
    const bool sent = request->Send(kFormHeader, bytes, error);
    if (error.code != 0) {
      const int result = InternetFailure(error, L"send the request failed because: ", response);
      LogError(L"%s", error.message);
      return result;
    }
    if (!sent) return Fail(kPostNotSent, L"Can´t send request.");
  }

  if (pastDeadline()) return TimedOut(deadlineMs_, response);

  uint32_t status = 0;
  if (!request->QueryStatusCode(status)) return Fail(kPostNoStatus, L"Can´t read status code.");
  if (status != kStatusOk) return static_cast<int>(status);

  // The body is collected apart so that a read failure leaves the response as it was.
  std::wstring body;
  char buffer[kReadChunk];
  for (;;) {
    uint32_t read = 0;
    const bool readOk = request->Read(buffer, kReadChunk, read);
    // A read the layer gave up on after waiting out its time-out is past the
    // deadline too, and reads as the time-out it is.
    if (pastDeadline()) return TimedOut(deadlineMs_, response);
    if (!readOk) return Fail(kPostNotSent, L"Can´t read response.");
    if (read == 0) break;
    if (read > kReadChunk) read = kReadChunk;
    if (read > kMaxResponseBytes - body.size()) {
      LogError(L"The response is longer than %d bytes.", static_cast<int32_t>(kMaxResponseBytes));
      return Fail(kPostNotSent, L"Can´t read response.");
    }
    for (uint32_t i = 0; i < read; ++i) body.push_back(static_cast<wchar_t>(static_cast<unsigned char>(buffer[i])));
  }
  response = std::move(body);
  return kPostOk;
}

}  // namespace zv
