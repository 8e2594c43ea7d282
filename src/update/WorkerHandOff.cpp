#include "update/WorkerHandOff.h"

#include "log/LogApi.h"
#include "net/FileDownload.h"
#include "settings/SettingsStore.h"
#include "sys/FileUtils.h"
#include "sys/Folders.h"
#include "settings/DebugBox.h"
#include "sys/MachineInfo.h"
#include "sys/ProcessUtils.h"
#include "sys/TextEdit.h"
#include "ui/TextTable.h"
#include "update/WorkerCommandLine.h"

namespace zv {
namespace {

constexpr uint32_t kFirstElevatingWindowsMajor = 6;  // Windows Vista

// Whether the file may be started; the reason for a refusal is logged.
bool IsTrustedWorker(const platform::Platform& platform, const WorkerTrust* trust, const std::wstring& path) {
  std::wstring reason;
  if (trust != nullptr && trust->MayStart(platform.signatures, path, reason)) {
    LogInfo(L"Worker accepted: %s", reason);
    return true;
  }
  if (trust == nullptr) reason = path + L": no publisher keys to check the worker against";
  LogError(L"Worker refused: %s", reason);
  return false;
}

// A refused file is deleted, so the next run downloads a fresh one instead of
// trying it again.
void DiscardWorker(const platform::Platform& platform, const std::wstring& path) {
  if (platform.files.DeleteFile(path) != 0) LogError(L"Can\u00B4t delete %s", path);
}

// The "other instance" text for the calling product, naming it as the
// calling product names the client.
std::wstring OtherInstanceText(const platform::Platform& platform, const ProgramInfo& program,
                               const CmdLineInfo& commandLine) {
  std::wstring text = GetText(program.ProgramLanguage, kTextOtherInstanceRunning, platform.machine);
  if (!commandLine.mWindowCaption.empty()) {
    ReplaceAll(text, GetText(program.ProgramLanguage, kTextProductName, platform.machine), commandLine.mWindowCaption);
  }
  return text;
}

}  // namespace

CheckResult StartWorker(const platform::Platform& platform, const HandOffRequest& request) {
  const CheckResult failed{kResultWorkerFailed, 0};
  if (request.commandLine == nullptr) return failed;
  const ProgramInfo& program = request.program;

  std::wstring workDirectory;
  if (!GetWorkDirectory(platform, program, workDirectory, true)) return failed;
  const std::wstring workerPath = workDirectory + kWorkerFileName;

  if (!request.adViewerUrl.empty()) DownloadAdViewer(platform, request.adViewerUrl, program);
  if (!request.workerUrl.empty()) {
    const auto accept = [&](const std::wstring& downloaded) {
      return IsTrustedWorker(platform, request.trust, downloaded);
    };
    if (DownloadWorker(platform, request.workerUrl, program, request.progress, accept) != 0) return failed;
  }

  // From the check to the start nobody may swap the file: it stays held
  // (readable and startable, not writable) until the worker runs.
  std::unique_ptr<platform::FileHold> hold;
  if (FileExists(platform, workerPath)) {
    hold = platform.files.HoldUnchanged(workerPath);
    if (hold == nullptr) {
      LogError(L"Can\u00B4t open %s for the signature check", workerPath);
      return failed;
    }
    if (!IsTrustedWorker(platform, request.trust, workerPath)) {
      hold.reset();
      DiscardWorker(platform, workerPath);
      return failed;
    }
  }
  // A missing worker is left to the start, which fails and says why.

  const CmdLineInfo& given = *request.commandLine;
  const bool wait = program.IsStubExe != 0 || given.mWriteCheckResultToReg != 0 || given.mHideUpdateCheckResult != 0;
  if (wait && request.window != nullptr) request.window->Hide();

  ShowDebugBox(platform, L"ZVSolvaneWorker starting ...");

  platform::OsVersionRecord os;
  GetOsVersion(platform, os);

  CmdLineInfo commandLine = given;
  int32_t left = 0;
  int32_t top = 0;
  if (request.window != nullptr && request.window->TopLeft(left, top)) {
    commandLine.mWindowRec = detail::FormatLogMessage(L"%d %d", left, top);
  }
  const std::wstring parameters = BuildWorkerCommandLine(commandLine, program);

  uint32_t exitCode = 0;
  const bool elevated = os.major >= kFirstElevatingWindowsMajor;
  if (StartProcess(platform, workerPath, parameters, wait, exitCode, elevated) != 0) return failed;
  hold.reset();

  const auto signedExitCode = static_cast<int32_t>(exitCode);
  if (given.mWriteCheckResultToReg != 0 && signedExitCode == -1) {
    SettingsStore(platform.registry).WriteUpdateResult(program, 0, OtherInstanceText(platform, program, given));
  }
  LogInfo(L"exitCodeApplication %d", signedExitCode);
  if (request.endProcess) {
    request.endProcess(exitCode);
  } else {
    platform.processes.ExitProcess(exitCode);
  }
  return {signedExitCode, 0};  // reached only where ending the process returns (test doubles)
}

bool StartUpgradeStub(const platform::Platform& platform, const ProgramInfo& program, int32_t majorVersion) {
  const std::wstring ownPath = platform.processes.ModuleFileName();
  ShowDebugBox(platform, L"ZVSolvaneWorkerStub starting ...");
  const std::wstring parameters = BuildStubCommandLine(program, majorVersion);
  uint32_t exitCode = 0;
  return StartProcess(platform, ownPath, parameters, false, exitCode, false) == 0;
}

}  // namespace zv
