#include "platform/win32/Win32Processes.h"

#include <windows.h>
#include <shellapi.h>

#include <exception>
#include <thread>
#include <vector>

#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {
namespace {

// A started process. Owns its process handle (and the thread handle of a
// CreateProcessW start); both are closed when the object goes away.
class Win32Process : public platform::Process {
 public:
  Win32Process(UniqueKernelHandle process, UniqueKernelHandle thread)
      : process_(std::move(process)), thread_(std::move(thread)) {}

  void Wait() override { ::WaitForSingleObject(process_.get(), INFINITE); }

  uint32_t ExitCode(uint32_t& code) override {
    DWORD exitCode = 0;
    if (!::GetExitCodeProcess(process_.get(), &exitCode)) return ::GetLastError();
    code = exitCode;
    return ERROR_SUCCESS;
  }

 private:
  UniqueKernelHandle process_;
  UniqueKernelHandle thread_;
};

}  // namespace

std::wstring Win32Processes::ModuleFileName() {
  wchar_t buffer[MAX_PATH] = {};
  const DWORD length = ::GetModuleFileNameW(nullptr, buffer, MAX_PATH);
  // A full buffer means the path was cut: no usable path.
  if (length == 0 || length >= MAX_PATH) return std::wstring();
  return std::wstring(buffer, length);
}

std::wstring Win32Processes::CommandLine() {
  const wchar_t* line = ::GetCommandLineW();
  return line != nullptr ? std::wstring(line) : std::wstring();
}

std::unique_ptr<platform::Process> Win32Processes::Start(const std::wstring& applicationName,
                                                         const std::wstring& commandLine) {
  // CreateProcessW may write into the command line, so it gets its own copy.
  std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
  line.push_back(L'\0');
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(applicationName.empty() ? nullptr : applicationName.c_str(), line.data(), nullptr,
                        nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    return nullptr;
  }
  return std::make_unique<Win32Process>(UniqueKernelHandle(info.hProcess), UniqueKernelHandle(info.hThread));
}

std::unique_ptr<platform::Process> Win32Processes::StartElevated(const std::wstring& file,
                                                                 const std::wstring& parameters) {
  SHELLEXECUTEINFOW execute = {};
  execute.cbSize = sizeof execute;
  // No error box of the shell: a silent run must not wait for a click.
  execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
  execute.lpVerb = L"runas";
  execute.lpFile = file.c_str();
  execute.lpParameters = parameters.c_str();
  execute.nShow = SW_SHOW;
  if (!::ShellExecuteExW(&execute)) return nullptr;
  return std::make_unique<Win32Process>(UniqueKernelHandle(execute.hProcess), UniqueKernelHandle());
}

void Win32Processes::ExitProcess(uint32_t code) { ::ExitProcess(code); }

bool Win32Processes::StartDetachedThread(std::function<void()> routine) {
  if (!routine) return false;
  try {
    // An exception leaving the routine ends only its thread.
    std::thread([routine = std::move(routine)]() noexcept {
      try {
        routine();
      } catch (...) {
      }
    }).detach();
    return true;
  } catch (const std::exception&) {
    return false;  // no thread could be created
  }
}

}  // namespace zv::win32
