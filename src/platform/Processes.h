#pragma once
// The running program and the programs it starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace zv::platform {

// A started process; its handles are closed when the object is destroyed.
class Process {
 public:
  virtual ~Process() = default;
  // Waits without a time limit for the process to end.
  virtual void Wait() = 0;
  // 0 with the exit code, or the system error code of the failed read.
  virtual uint32_t ExitCode(uint32_t& code) = 0;
};

class Processes {
 public:
  virtual ~Processes() = default;
  // GetModuleFileNameW of the running program (room for 260 characters); empty on failure.
  virtual std::wstring ModuleFileName() = 0;
  // GetCommandLineW: the complete process command line.
  virtual std::wstring CommandLine() = 0;
  // CreateProcessW: application name (none when empty) and command line, no
  // handle inheritance, no flags, the caller's environment and folder.
  // Null on failure, with the last-error code set.
  virtual std::unique_ptr<Process> Start(const std::wstring& applicationName,
                                         const std::wstring& commandLine) = 0;
  // ShellExecuteExW with the verb "runas", SW_SHOW and a process handle.
  // Null on failure, with the last-error code set.
  virtual std::unique_ptr<Process> StartElevated(const std::wstring& file,
                                                 const std::wstring& parameters) = 0;
  // Ends the whole process with the code, without running the program's
  // static destructors (other threads may still be using those objects).
  // Does not return on Windows; fakes record the code and return.
  virtual void ExitProcess(uint32_t code) = 0;
  // Runs routine on a thread of its own that nobody waits for: the process
  // may end while it runs. False when no thread can be created. Fakes hold
  // the routine until the test runs it.
  virtual bool StartDetachedThread(std::function<void()> routine) = 0;
};

}  // namespace zv::platform
