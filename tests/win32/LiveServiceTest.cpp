// The update check and the status reports through the real Win32 platform
// (WinInet, registry, threads) against a running solvane-server. The
// end-to-end script tests/e2e/test_service.sh starts the services and passes
// their addresses in the environment; without them these tests are skipped.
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
#include "update/StatusReports.h"

namespace zv {
namespace {

std::wstring Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::wstring(value, value + std::strlen(value)) : std::wstring();
}

constexpr wchar_t kClientKey[] = L"Software\\Zarvo\\Zarvo Solvane";

class LiveService : public ::testing::Test {
 protected:
  void SetUp() override {
    if (Env("ZV_SERVICE_URL").empty()) GTEST_SKIP() << "no service: run tests/e2e/test_service.sh";
    AttachLog(&windows_.Get());
    AttachProgramRecord(&windows_.Get());
    ::SetEnvironmentVariableW(L"ZV_SOLVANE_TEST_OFFLINE", nullptr);
  }
  void TearDown() override {
    RegDeleteKeyValueW(HKEY_CURRENT_USER, kClientKey, L"DebugUrl_v2");
    ::SetEnvironmentVariableW(L"ZV_SOLVANE_TEST_OFFLINE", nullptr);
    ResetProgramRecordForTests();
    ResetLogForTests();
  }
  static void UseService(const std::wstring& url) {
    RegSetKeyValueW(HKEY_CURRENT_USER, kClientKey, L"DebugUrl_v2", REG_SZ, url.c_str(),
                    static_cast<DWORD>(url.size() * sizeof(wchar_t)));
  }
  CheckResult Check(const wchar_t* product, const wchar_t* version, bool quickCheck) {
    ProgramInfo program;
    program.ProgramName = product;
    program.DisplayName = product;
    program.ProgramVersionNumber = version;
    program.InstalledLocation = L"C:\\Tools\\Live\\";
    program.ProgramLanguage = 1033;
    SetProgramInfo(program);
    CmdLineInfo commandLine(windows_.Get());
    commandLine.mQuickCheck = quickCheck;
    QuickCheck check(windows_.Get());
    check.mCommandLine = &commandLine;
    return check.CheckForUpdate();
  }
  win32::Win32Platform windows_;
};

TEST_F(LiveService, TheCatalogueAnswersBecomeTheirResultCodes) {
  UseService(Env("ZV_SERVICE_URL"));
  struct Case {
    const wchar_t* product;
    const wchar_t* version;
    bool quickCheck;
    int32_t result;
  };
  const Case cases[] = {
      {L"Music Maker", L"3.0.0", true, kResultProductCurrent},
      {L"Photo Tool", L"6.2.1", true, kResultUpdateAvailable},
      {L"Video Studio", L"11.0.1", true, kResultUpdateAndUpgrade},
      {L"Disk Cleaner", L"3.5.0", true, kResultOnlyMajorUpgrade},
      {L"Backup Pro", L"2.0.0", true, kResultServerError},
      {L"Photo Tool", L"6.2.1", false, kResultNewWorker},
      {L"Empty Answer", L"1.0.0", true, kResultServerNotUsable},
      {L"Server Down", L"1.0.0", true, kResultServerNotUsable},
      {L"Html Page", L"1.0.0", true, kResultServerNotUsable},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Check(c.product, c.version, c.quickCheck).result, c.result)
        << std::string(c.product, c.product + wcslen(c.product));
  }
}

TEST_F(LiveService, WithoutAWorkerUrlAnEarlierWorkerIsUsedOrNoneIsAvailable) {
  UseService(Env("ZV_SERVICE_NOWORKER_URL"));
  EXPECT_EQ(Check(L"Music Maker", L"5.0.0", false).result, kResultNoWorker);

  // A worker left from an earlier run: any file with a ProductVersion will do.
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"ZV Software\\ZV Solvane\\Music Maker 5";
  const std::wstring worker = folder + L"\\ZVSolvaneWorker.exe";
  // The check only looks for the folder; an earlier hand-off made it.
  CreateDirectoryW((std::wstring(temp) + L"ZV Software").c_str(), nullptr);
  CreateDirectoryW((std::wstring(temp) + L"ZV Software\\ZV Solvane").c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  ASSERT_TRUE(CopyFileW(self, worker.c_str(), FALSE));
  EXPECT_EQ(Check(L"Music Maker", L"5.0.0", false).result, kResultOldWorker);
  DeleteFileW(worker.c_str());
}

TEST_F(LiveService, FailedPostsTellAMissingConnectionFromAnUnusableServer) {
  UseService(Env("ZV_SERVICE_CLOSED_URL"));
  EXPECT_EQ(Check(L"Music Maker", L"1.0.0", true).result, kResultServerNotUsable);
  ::SetEnvironmentVariableW(L"ZV_SOLVANE_TEST_OFFLINE", L"1");
  EXPECT_EQ(Check(L"Music Maker", L"1.0.0", true).result, kResultNoConnection);
}

TEST_F(LiveService, AnUntrustedCertificateIsRetriedOnceOverHttp) {
  // The service's HTTPS port also speaks plain HTTP, so the retry reaches it.
  UseService(Env("ZV_SERVICE_HTTPS_URL"));
  EXPECT_EQ(Check(L"Photo Tool", L"6.2.1", true).result, kResultUpdateAvailable);
  // A refused HTTPS connection (12029) is retried too, and fails again.
  UseService(Env("ZV_SERVICE_CLOSED_HTTPS_URL"));
  EXPECT_EQ(Check(L"Music Maker", L"1.0.0", true).result, kResultServerNotUsable);
}

TEST_F(LiveService, ReportsArriveAndASilentServiceDoesNotHoldTheRunUp) {
  UseService(Env("ZV_SERVICE_URL"));
  Check(L"Photo Tool", L"6.2.1", true);
  StatusReporter reporter(windows_.Get());
  reporter.StartUpdateStatusReport(-1, 0);
  reporter.StartUpdateStatusReport(1, 0);
  reporter.StartUpgradeOfferStatusReport(1, L"Photo Tool", L"6.2.1", 7);
  EXPECT_TRUE(reporter.WaitForPending(std::chrono::seconds(20)));

  // This service never answers reports of upgrade offers.
  UseService(Env("ZV_SERVICE_NOWORKER_URL"));
  const auto start = std::chrono::steady_clock::now();
  reporter.StartUpgradeOfferStatusReport(3, L"Music Maker", L"5.0.0", 6);
  EXPECT_FALSE(reporter.WaitForPending(std::chrono::milliseconds(1000)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3));
}

}  // namespace
}  // namespace zv
