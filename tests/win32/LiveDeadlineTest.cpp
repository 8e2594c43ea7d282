// The web-service deadline through the real WinInet under Wine, against
// solvane-server instances that never answer or trickle their answer. The
// end-to-end script tests/e2e/test_service_deadline.sh starts them and passes
// their addresses in the environment; without them these tests are skipped.
// The deadline is shortened through the client's debug value so the tests
// take seconds.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/ProgramRecord.h"
#include "log/Log.h"
#include "platform/win32/Win32Platform.h"
#include "update/QuickCheck.h"

namespace zv {
namespace {

constexpr wchar_t kClientKey[] = L"Software\\Zarvo\\Zarvo Solvane";
constexpr DWORD kShortDeadlineMs = 4000;

std::wstring Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::wstring(value, value + std::strlen(value)) : std::wstring();
}

class LiveDeadline : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env("ZV_SERVICE_SILENT_URL").empty()) GTEST_SKIP() << "no service: run tests/e2e/test_service_deadline.sh";
    AttachLog(&windows_.Get());
    AttachProgramRecord(&windows_.Get());
    ::SetEnvironmentVariableW(L"ZV_SOLVANE_TEST_OFFLINE", nullptr);
    RegSetKeyValueW(HKEY_CURRENT_USER, kClientKey, L"DebugExchangeDeadlineMs", REG_DWORD, &kShortDeadlineMs,
                    sizeof kShortDeadlineMs);
  }
  void TearDown() override {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kClientKey, L"DebugUrl_v2");
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kClientKey, L"DebugExchangeDeadlineMs");
    ResetProgramRecordForTests();
    ResetLogForTests();
  }
  static void UseService(const std::wstring& url) {
    const std::wstring value = url + L'\0';
    RegSetKeyValueW(HKEY_CURRENT_USER, kClientKey, L"DebugUrl_v2", REG_SZ, value.c_str(),
                    static_cast<DWORD>(value.size() * sizeof(wchar_t)));
  }
  // A check-only run of Photo Tool 6.2.1, which the catalogue offers 6.3.0.
  CheckResult Check() {
    ProgramInfo program;
    program.ProgramName = L"Photo Tool";
    program.DisplayName = L"Photo Tool";
    program.ProgramVersionNumber = L"6.2.1";
    program.InstalledLocation = L"C:\\Tools\\Live\\";
    program.ProgramLanguage = 1033;
    SetProgramInfo(program);
    CmdLineInfo commandLine(windows_.Get());
    commandLine.mQuickCheck = 1;
    QuickCheck check(windows_.Get());
    check.mCommandLine = &commandLine;
    return check.CheckForUpdate();
  }
  win32::Win32Platform windows_;
};

// A service that accepts the request and never answers, and one that sends
// its answer a few bytes a second, both end at the deadline as a time-out
// does: the server is not usable. A live link that trickles fast enough
// completes. (The bound on the time taken only tells the deadline from the
// service's own ten-minute wait; it measures nothing.)
TEST_F(LiveDeadline, ASilentOrTricklingServiceEndsTheCheckAtTheDeadline) {
  struct Case {
    const char* name;
    const char* urlVariable;
    int32_t result;
  };
  const Case cases[] = {
      {"never answers", "ZV_SERVICE_SILENT_URL", kResultServerNotUsable},
      {"trickles 8 bytes a second", "ZV_SERVICE_TRICKLE_URL", kResultServerNotUsable},
      {"slow but live", "ZV_SERVICE_LIVE_URL", kResultUpdateAvailable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UseService(Env(c.urlVariable));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Check().result, c.result);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  }
}

}  // namespace
}  // namespace zv
