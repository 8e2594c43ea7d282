#include "app/ZVSolvane.h"

#include "app/ProgramRecord.h"
#include "log/Log.h"
#include "log/LogApi.h"
#include "settings/DebugBox.h"
#include "settings/SettingsStore.h"
#include "ui/Dialog.h"

#include <memory>

namespace zv {
namespace {
constexpr std::chrono::milliseconds kReportGrace{1000};
}  // namespace

ZVSolvane::RunObjects::RunObjects(const platform::Platform& platform) : commandLine(platform), check(platform) {}

ZVSolvane::ZVSolvane(const platform::Platform& platform) : platform_(platform) {}

void ZVSolvane::ShowDebugBox(const wchar_t* text) { zv::ShowDebugBox(platform_, text); }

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

  // The command line and the check live together, shared with the dialog's
  // threads: a thread still running when the dialog has ended keeps both
  // until it returns. Destroyed in the order check, command line.
  auto run = std::make_shared<RunObjects>(platform_);
  CmdLineInfo& commandLine = run->commandLine;
  commandLine.ParseParameters(parameters);

  {
    const ProgramInfo fresh = CopyCommandLineFields(commandLine.mProgramInfo);
    SetProgramInfo(fresh);
  }
  OpenLog(GetProgramInfo().ProgramName);
  WriteStartLines();

  SettingsStore(platform_.registry).DeleteUpdateResult(GetProgramInfo());

  LogInfo(L"StartParameter: %s", platform_.processes.CommandLine());
  run->check.mCommandLine = &commandLine;

  // Shared with the hand-off, which ends the process from its own thread once
  // the worker has run: the reports get the same bounded time there.
  auto reports = std::make_shared<StatusReporter>(platform_);
  const platform::Platform& platform = platform_;
  run->check.mEndProcess = [reports, &platform](uint32_t exitCode) {
    reports->WaitForPending(kReportGrace);
    platform.processes.ExitProcess(exitCode);
  };
  mExitCode = RunDialog(commandLine, std::shared_ptr<UpdaterBase>(run, &run->check), *reports);
  LogInfo(L"ExitCode %d", mExitCode);
  run.reset();
  // Reports still in flight get a bounded time to arrive before the run ends.
  reports->WaitForPending(kReportGrace);
  return true;
}

int32_t ZVSolvane::RunDialog(const CmdLineInfo& commandLine, std::shared_ptr<UpdaterBase> check,
                             StatusReporter& reports) {
  Dialog dialog(platform_, reports);
  dialog.SetCommandLine(commandLine);
  dialog.SetCheck(std::move(check));
  return platform_.ui.RunModalDialog(dialog);
}

int32_t ZVSolvane::ExitInstance() {
  ShowDebugBox(L"ZVSolvane end");
  return mExitCode;
}

}  // namespace zv
