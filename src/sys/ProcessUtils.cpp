#include "sys/ProcessUtils.h"

#include <exception>

#include "log/LogApi.h"
#include "platform/WinTypes.h"
#include "sys/CommandLineQuoting.h"
#include "sys/ErrorText.h"
#include "sys/TextEdit.h"

namespace zv {
namespace {

// Waits when asked and reads the exit code; 0 or the read's error code.
uint32_t FinishStart(platform::Process& process, bool wait, uint32_t& exitCode) {
  if (!wait) return win::kErrorSuccess;
  process.Wait();
  return process.ExitCode(exitCode);
}

uint32_t ReportStartFailure(const platform::Platform& platform, const std::wstring& path) {
  const uint32_t error = platform.machine.LastError();
  LogError(L"StartProcess for %s failed because: \"%s\"", path, GetErrorText(platform.machine, error));
  return error;
}

}  // namespace

uint32_t StartProcess(const platform::Platform& platform, const std::wstring& path,
                      const std::wstring& parameters, bool wait, uint32_t& exitCode,
                      bool elevated) {
  exitCode = 0;
  std::unique_ptr<platform::Process> process;
  if (elevated) {
    LogInfo(L"Try start application %s per UseShellExecute with commandline: %s", path, parameters);
    process = platform.processes.StartElevated(path, parameters);
    if (!process) return ReportStartFailure(platform, path);
    LogInfo(L"ShellExecuteEx successful");
  } else {
    std::wstring commandLine;
    if (!path.empty()) {
      AppendQuotedArgument(commandLine, path);
      commandLine += L' ';
    }
    commandLine += parameters;
    LogInfo(L"Try start application %s per CreateProcess with commandline: %s", path, commandLine);
    process = platform.processes.Start(path, commandLine);
    if (!process) return ReportStartFailure(platform, path);
    LogInfo(L"CreateProcess successful");
  }
  return FinishStart(*process, wait, exitCode);
}

bool StartThread(std::function<void()> routine, std::thread& thread) {
  if (thread.joinable()) thread.detach();
  if (!routine) return false;
  try {
    thread = std::thread([routine = std::move(routine)]() noexcept {
      try {
        routine();
      } catch (const std::exception& e) {
        LogError(L"Thread ended by an exception: %s", WidenAnsi(e.what()));
      } catch (...) {
        LogError(L"Thread ended by an exception");
      }
    });
  } catch (...) {
    return false;  // no thread could be created
  }
  return thread.joinable();
}

bool CreateNamedEvent(const platform::Platform& platform, const std::wstring& name) {
  platform.machine.SetLastError(win::kErrorSuccess);
  const uint32_t error = platform.machine.CreateNamedEvent(name);
  if (error == win::kErrorAlreadyExists) {
    LogError(L"SetEvent \"%s\" failed because event already exist!", name);
    return false;
  }
  if (error != win::kErrorSuccess) return false;
  LogInfo(L"SetEvent \"%s\" succeeded!", name);
  return true;
}

}  // namespace zv

