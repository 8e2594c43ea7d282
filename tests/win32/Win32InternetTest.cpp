// CHttpWrapper over the real WinInet under Wine, against a one-shot HTTP
// responder on the loopback address inside the test.
#include "platform/win32/Win32Internet.h"  // first: keeps windows.h from renaming interface methods

#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <wininet.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "net/HttpWrapper.h"
#include "platform/win32/Win32Clock.h"
#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {
namespace {

inline void CloseSocket(SOCKET socket) { ::closesocket(socket); }
using UniqueSocket = UniqueHandle<SOCKET, &CloseSocket, INVALID_SOCKET>;

constexpr DWORD kWaitMs = 10000;

// A listening socket on 127.0.0.1 with a port of the system's choosing.
UniqueSocket Listen(uint16_t& port) {
  UniqueSocket listener(::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP));
  if (!listener) return listener;
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int length = sizeof address;
  if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::listen(listener.get(), 1) != 0) {
    return UniqueSocket();
  }
  port = ntohs(address.sin_port);
  return listener;
}

// The value of Content-Length in a request head, 0 when there is none.
size_t ContentLength(std::string head) {
  std::transform(head.begin(), head.end(), head.begin(), [](unsigned char c) { return std::tolower(c); });
  const size_t field = head.find("\r\ncontent-length:");
  if (field == std::string::npos) return 0;
  return static_cast<size_t>(std::strtoul(head.c_str() + field + 17, nullptr, 10));
}

// Accepts one connection on its own thread, reads one request (head and
// Content-Length bytes of body), answers the canned response and closes.
// Gives up after kWaitMs without a client.
class OneShotHttpServer {
 public:
  explicit OneShotHttpServer(std::string response) : response_(std::move(response)) {
    listener_ = Listen(port_);
    if (listener_) thread_ = std::thread([this] { Serve(); });
  }
  ~OneShotHttpServer() { Join(); }

  bool Listening() const { return static_cast<bool>(listener_); }
  uint16_t Port() const { return port_; }
  // The request as received; waits for the exchange to end.
  const std::string& Request() {
    Join();
    return request_;
  }

 private:
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

  void Serve() {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(listener_.get(), &readable);
    timeval wait = {static_cast<long>(kWaitMs / 1000), 0};
    if (::select(0, &readable, nullptr, nullptr, &wait) != 1) return;
    UniqueSocket client(::accept(listener_.get(), nullptr, nullptr));
    if (!client) return;
    const DWORD timeout = kWaitMs;
    ::setsockopt(client.get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    char buffer[4096];
    size_t headEnd = std::string::npos;
    while (headEnd == std::string::npos || request_.size() < headEnd + 4 + ContentLength(request_.substr(0, headEnd))) {
      const int got = ::recv(client.get(), buffer, sizeof buffer, 0);
      if (got <= 0) break;
      request_.append(buffer, static_cast<size_t>(got));
      if (headEnd == std::string::npos) headEnd = request_.find("\r\n\r\n");
    }
    ::send(client.get(), response_.data(), static_cast<int>(response_.size()), 0);
    ::shutdown(client.get(), SD_SEND);
  }

  std::string response_;
  UniqueSocket listener_;
  uint16_t port_ = 0;
  std::string request_;
  std::thread thread_;
};

std::string Answer(const std::string& statusLine, const std::string& body) {
  return "HTTP/1.1 " + statusLine + "\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::wstring Url(uint16_t port, const std::wstring& path) {
  return L"http://127.0.0.1:" + std::to_wstring(port) + path;
}

class Win32InternetTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &wsa_), 0); }
  void TearDown() override { ::WSACleanup(); }

  WSADATA wsa_ = {};
  Win32Internet internet_;
  Win32Clock clock_;
};

TEST_F(Win32InternetTest, PostsTheFormAndReadsA200Body) {
  struct Case {
    std::wstring path;
    std::string requestLine;
  };
  const std::vector<Case> cases = {
      {L"/Solvane/ZVSVWebservice.asmx/QuickCheck", "POST /Solvane/ZVSVWebservice.asmx/QuickCheck HTTP/1.1"},
      {L"", "POST / HTTP/1.1"},
  };
  const std::string body = "<string>ok \xFC</string>" + std::string(6000, 'x');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.requestLine);
    OneShotHttpServer server(Answer("200 OK", body));
    ASSERT_TRUE(server.Listening());
    CHttpWrapper http(internet_, clock_, L"ZVSolvane");
    http.AddPostArgument(L"QuickCheckXML", EncodeFormValue(L"a b<c"));
    std::wstring response = L"old";
    EXPECT_EQ(http.PostUrl(Url(server.Port(), c.path), response), 0);
    ASSERT_EQ(response.size(), body.size());
    EXPECT_EQ(response.substr(0, 16), L"<string>ok \u00FC</st");

    const std::string& request = server.Request();
    const size_t headEnd = request.find("\r\n\r\n");
    ASSERT_NE(headEnd, std::string::npos) << request;
    const std::string head = request.substr(0, headEnd + 2);
    EXPECT_EQ(head.substr(0, head.find("\r\n")), c.requestLine);
    EXPECT_NE(head.find("\r\nContent-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nUser-Agent: ZVSolvane\r\n"), std::string::npos) << head;
    EXPECT_NE(head.find("\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n"), std::string::npos) << head;
    EXPECT_EQ(request.substr(headEnd + 4), "QuickCheckXML=a%2bb%253cc");
  }
}

TEST_F(Win32InternetTest, StatusOtherThan200IsTheResultAndLeavesTheResponse) {
  OneShotHttpServer server(Answer("500 Internal Server Error", "<html>broken</html>"));
  ASSERT_TRUE(server.Listening());
  CHttpWrapper http(internet_, clock_, L"ZVSolvane");
  http.AddPostArgument(L"UpdateStatusXML", L"x");
  std::wstring response = L"as before";
  EXPECT_EQ(http.PostUrl(Url(server.Port(), L"/Solvane/ZVSVWebservice.asmx/ReportUpdateStatus"), response), 500);
  EXPECT_EQ(response, L"as before");
  EXPECT_NE(server.Request().find("UpdateStatusXML=x"), std::string::npos);
}

TEST_F(Win32InternetTest, ClosedPortGivesCannotConnectWithItsMessage) {
  // A port that was free a moment ago and is closed again: nobody listens there.
  uint16_t port = 0;
  {
    const UniqueSocket probe = Listen(port);
    ASSERT_TRUE(probe);
  }
  CHttpWrapper http(internet_, clock_, L"ZVSolvane");
  http.AddPostArgument(L"QuickCheckXML", L"x");
  std::wstring response;
  EXPECT_EQ(http.PostUrl(Url(port, L"/Solvane/ZVSVWebservice.asmx/QuickCheck"), response), 12029);
  EXPECT_FALSE(response.empty());
  EXPECT_NE(response, L"Internet error 12029");  // WinInet's own message
  EXPECT_EQ(response.find_first_of(L"\r\n"), std::wstring::npos);
}

TEST_F(Win32InternetTest, ErrorMessagesAreSingleLinesWithAFallback) {
  for (uint32_t code : {12029u, 12002u, 12007u, 12045u, 5u, 12999u}) {
    const std::wstring message = InternetErrorMessage(code);
    EXPECT_FALSE(message.empty()) << code;
    EXPECT_LE(message.size(), 1023u) << code;
    EXPECT_EQ(message.find_first_of(L"\r\n"), std::wstring::npos) << code;
  }
  EXPECT_EQ(InternetErrorMessage(0x2FFFFFFFu), L"Internet error 805306367");
}

TEST_F(Win32InternetTest, OfflineSwitchOverridesTheConnectedState) {
  ASSERT_TRUE(::SetEnvironmentVariableW(L"ZV_SOLVANE_TEST_OFFLINE", L"1"));
  EXPECT_FALSE(internet_.IsConnected());
  ASSERT_TRUE(::SetEnvironmentVariableW(L"ZV_SOLVANE_TEST_OFFLINE", L"0"));
  DWORD flags = 0;
  EXPECT_EQ(internet_.IsConnected(), ::InternetGetConnectedState(&flags, 0) != FALSE);
  ::SetEnvironmentVariableW(L"ZV_SOLVANE_TEST_OFFLINE", nullptr);
}

}  // namespace
}  // namespace zv::win32
