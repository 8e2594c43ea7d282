#include "app/ZVSolvane.h"

#include "app/ProgramRecord.h"
#include "log/Log.h"
#include "log/LogApi.h"
#include "settings/SettingsStore.h"
#include "sys/ProcessUtils.h"

#include <thread>

namespace zv {
namespace {
constexpr std::chrono::milliseconds kReportGrace{1000};
}  // namespace

ZVSolvane::ZVSolvane(const platform::Platform& platform) : platform_(platform) {}

void ZVSolvane::ShowDebugBox(const wchar_t* text) {
  if (SettingsStore(platform_.registry).ReadDebugFlag() != 0) {
    platform_.ui.ShowMessageBox(text, L"Debug");
  }
}

void ZVSolvane::WriteStartLines() {
  const ProgramInfo info = GetProgramInfo();
  LogInfo(L"%s(%s) Solvane v%s started", info.ProgramName, info.DisplayName, kSolvaneVersion);
  LogInfo(L"ProgramName: %s", info.ProgramName);
  LogInfo(L"DisplayName: %s", info.DisplayName);
  LogInfo(L"ProgramVersionNumber: %s", info.ProgramVersionNumber);
  LogInfo(L"ProgramInstallDate: %s", info.ProgramInstallDate);
  LogInfo(L"ProgramLanguage: %d", info.ProgramLanguage);
  LogInfo(L"IsStubExe: %d", info.IsStubExe);
}

bool ZVSolvane::InitInstance(const std::vector<std::wstring>& parameters) {
  ShowDebugBox(L"ZVSolvane start");

  CmdLineInfo commandLine(platform_);
  commandLine.ParseParameters(parameters);

  {
    const ProgramInfo fresh = CopyCommandLineFields(commandLine.mProgramInfo);
    SetProgramInfo(fresh);
  }
  OpenLog(GetProgramInfo().ProgramName);
  WriteStartLines();

  SettingsStore(platform_.registry).DeleteUpdateResult(GetProgramInfo());

  QuickCheck check(platform_);
  LogInfo(L"StartParameter: %s", platform_.processes.CommandLine());
  check.mCommandLine = &commandLine;

  StatusReporter reports(platform_);
  mExitCode = RunDialog(commandLine, check, reports);
  LogInfo(L"ExitCode %d", mExitCode);
  // Reports still in flight get a bounded time to arrive before the run ends.
  reports.WaitForPending(kReportGrace);
  return true;
}

int32_t ZVSolvane::RunDialog(CmdLineInfo&, QuickCheck& check, StatusReporter&) {
  CheckResult result{kResultServerNotUsable, 0};
  std::thread thread;
  if (StartThread([&] { result = check.CheckForUpdate(); }, thread)) thread.join();
  return result.result;
}

int32_t ZVSolvane::ExitInstance() {
  ShowDebugBox(L"ZVSolvane end");
  return mExitCode;
}

}  // namespace zv
