#pragma once
// The process interface over GetModuleFileNameW, GetCommandLineW,
// CreateProcessW and ShellExecuteExW. Failing starts leave the thread's
// last-error code as Windows set it.
#include "platform/Processes.h"

namespace zv::win32 {

// Stateless; one instance may serve every thread.
class Win32Processes : public platform::Processes {
 public:
  std::wstring ModuleFileName() override;
  std::wstring CommandLine() override;
  std::unique_ptr<platform::Process> Start(const std::wstring& applicationName,
                                           const std::wstring& commandLine) override;
  std::unique_ptr<platform::Process> StartElevated(const std::wstring& file,
                                                   const std::wstring& parameters) override;
  [[noreturn]] void ExitProcess(uint32_t code) override;
  bool StartDetachedThread(std::function<void()> routine) override;
};

}  // namespace zv::win32
