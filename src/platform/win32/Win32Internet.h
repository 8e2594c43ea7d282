#pragma once
// The Internet layer over WinInet: InternetOpenW with the system's
// preconfigured settings, InternetConnectW, HttpOpenRequestW,
// HttpSendRequestW, HttpQueryInfoW, InternetReadFile and
// InternetGetConnectedState; InternetSetOptionW gives every handle of a
// session the session's time-outs. A failing call reports GetLastError's code
// with WinInet's message for it ("Internet error <code>" when there is none).
//
// Each connection keeps its session's handle open and each request its
// connection's, so handles close child first whatever order the objects are
// released in. Objects of one session are used by one thread at a time.
//
// Test seam: IsConnected() returns false when the environment variable
// ZV_SOLVANE_TEST_OFFLINE is "1", so end-to-end tests can play an offline
// machine; otherwise it asks InternetGetConnectedState.
#include "platform/Internet.h"

namespace zv::win32 {

// Stateless; one instance may serve every thread.
class Win32Internet : public platform::Internet {
 public:
  std::unique_ptr<platform::InternetSession> OpenSession(const std::wstring& agent, uint32_t timeoutMs) override;
  bool IsConnected() override;
};

// WinInet's message for an error code (system message as a fallback), line
// breaks removed, at most 1023 characters; "Internet error <code>" when
// neither has one.
std::wstring InternetErrorMessage(uint32_t code);

}  // namespace zv::win32
