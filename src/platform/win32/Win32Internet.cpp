#include "platform/win32/Win32Internet.h"

#include <windows.h>
#include <wininet.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {
namespace {

constexpr DWORD_PTR kContext = 1;
constexpr size_t kMaxMessageChars = 1023;

inline void CloseInternetHandle(HINTERNET handle) { ::InternetCloseHandle(handle); }
using UniqueInternetHandle = UniqueHandle<HINTERNET, &CloseInternetHandle>;
// Shared so that a child handle can keep its parent open.
using SharedInternetHandle = std::shared_ptr<UniqueInternetHandle>;

SharedInternetHandle Share(HINTERNET handle) { return std::make_shared<UniqueInternetHandle>(handle); }

// Gives a handle the time-outs for connecting, sending and receiving. Set on
// every handle of a session: Windows passes the session's on to its
// connections and requests, Wine only honours them on the latter two.
bool SetTimeouts(HINTERNET handle, uint32_t timeoutMs) {
  DWORD timeout = timeoutMs;
  for (const DWORD option :
       {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT}) {
    if (!::InternetSetOptionW(handle, option, &timeout, sizeof timeout)) return false;
  }
  return true;
}

// The calling thread's last error as an InternetError.
platform::InternetError LastInternetError() {
  const DWORD code = ::GetLastError();
  if (code == ERROR_SUCCESS) return {};
  return {code, InternetErrorMessage(code)};
}

std::wstring FormatMessageText(DWORD source, HMODULE module, uint32_t code) {
  wchar_t buffer[kMaxMessageChars + 1] = {};
  const DWORD length = ::FormatMessageW(source | FORMAT_MESSAGE_IGNORE_INSERTS, module, code, 0, buffer,
                                        static_cast<DWORD>(kMaxMessageChars + 1), nullptr);
  std::wstring text;
  for (DWORD i = 0; i < length && i <= kMaxMessageChars; ++i) {
    if (buffer[i] != L'\r' && buffer[i] != L'\n') text.push_back(buffer[i]);
  }
  return text;
}

class Win32Request : public platform::HttpRequest {
 public:
  Win32Request(SharedInternetHandle connection, UniqueInternetHandle request)
      : connection_(std::move(connection)), request_(std::move(request)) {}

  bool Send(const std::wstring& headers, const std::string& body, platform::InternetError& error) override {
    void* data = body.empty() ? nullptr : const_cast<char*>(body.data());
    if (::HttpSendRequestW(request_.get(), headers.c_str(), static_cast<DWORD>(headers.size()), data,
                           static_cast<DWORD>(body.size()))) {
      error = {};
      return true;
    }
    error = LastInternetError();
    return false;
  }

  bool QueryStatusCode(uint32_t& status) override {
    DWORD value = 0;
    DWORD size = sizeof value;
    if (!::HttpQueryInfoW(request_.get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &value, &size, nullptr)) {
      return false;
    }
    status = value;
    return true;
  }

  // InternetReadFile alone waits until the whole buffer is filled, however
  // slowly the data comes; asking what has arrived first lets each read
  // return with the next piece.
  bool Read(char* buffer, uint32_t size, uint32_t& read) override {
    read = 0;
    DWORD available = 0;
    if (!::InternetQueryDataAvailable(request_.get(), &available, 0, 0)) return false;
    if (available == 0) return true;  // the end of the body
    DWORD count = 0;
    const BOOL ok = ::InternetReadFile(request_.get(), buffer, std::min<DWORD>(size, available), &count);
    if (ok) read = count;
    return ok != FALSE;
  }

 private:
  // Declared first so that it is released last.
  SharedInternetHandle connection_;
  UniqueInternetHandle request_;
};

class Win32Connection : public platform::HttpConnection {
 public:
  Win32Connection(SharedInternetHandle session, SharedInternetHandle connection, uint32_t timeoutMs)
      : session_(std::move(session)), connection_(std::move(connection)), timeoutMs_(timeoutMs) {}

  std::unique_ptr<platform::HttpRequest> OpenRequest(const std::wstring& verb, const std::wstring& object,
                                                     uint32_t flags, platform::InternetError& error) override {
    UniqueInternetHandle request(::HttpOpenRequestW(connection_->get(), verb.c_str(), object.c_str(), nullptr, nullptr,
                                                    nullptr, flags, kContext));
    if (!request || !SetTimeouts(request.get(), timeoutMs_)) {
      error = LastInternetError();
      return nullptr;
    }
    error = {};
    return std::make_unique<Win32Request>(connection_, std::move(request));
  }

 private:
  SharedInternetHandle session_;
  SharedInternetHandle connection_;
  uint32_t timeoutMs_;
};

class Win32Session : public platform::InternetSession {
 public:
  Win32Session(SharedInternetHandle session, uint32_t timeoutMs)
      : session_(std::move(session)), timeoutMs_(timeoutMs) {}

  std::unique_ptr<platform::HttpConnection> Connect(const std::wstring& server, uint16_t port, uint32_t flags,
                                                    platform::InternetError& error) override {
    SharedInternetHandle connection = Share(::InternetConnectW(session_->get(), server.c_str(), port, nullptr,
                                                               nullptr, INTERNET_SERVICE_HTTP, flags, kContext));
    if (!*connection || !SetTimeouts(connection->get(), timeoutMs_)) {
      error = LastInternetError();
      return nullptr;
    }
    error = {};
    return std::make_unique<Win32Connection>(session_, std::move(connection), timeoutMs_);
  }

 private:
  SharedInternetHandle session_;
  uint32_t timeoutMs_;
};

}  // namespace

std::wstring InternetErrorMessage(uint32_t code) {
  std::wstring text;
  if (const HMODULE wininet = ::GetModuleHandleW(L"wininet.dll")) {
    text = FormatMessageText(FORMAT_MESSAGE_FROM_HMODULE, wininet, code);
  }
  if (text.empty()) text = FormatMessageText(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, code);
  if (text.empty()) text = L"Internet error " + std::to_wstring(code);
  return text;
}

std::unique_ptr<platform::InternetSession> Win32Internet::OpenSession(const std::wstring& agent,
                                                                     uint32_t timeoutMs) {
  SharedInternetHandle session =
      Share(::InternetOpenW(agent.c_str(), INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0));
  if (!*session || !SetTimeouts(session->get(), timeoutMs)) return nullptr;
  return std::make_unique<Win32Session>(std::move(session), timeoutMs);
}

bool Win32Internet::IsConnected() {
  wchar_t offline[4] = {};
  const DWORD length = ::GetEnvironmentVariableW(L"ZV_SOLVANE_TEST_OFFLINE", offline, 4);
  if (length == 1 && offline[0] == L'1') return false;
  DWORD flags = 0;
  return ::InternetGetConnectedState(&flags, 0) != FALSE;
}

}  // namespace zv::win32
