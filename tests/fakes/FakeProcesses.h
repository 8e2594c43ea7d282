#pragma once
// Process starts under test control: every start is recorded; a start either
// fails with a given error or yields a process with a given exit code.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/FakeMachine.h"
#include "platform/Processes.h"

namespace zv::fakes {

class FakeProcesses : public platform::Processes {
 public:
  struct StartCall {
    bool elevated;
    std::wstring application;  // application name (plain) or file (elevated)
    std::wstring commandLine;  // command line (plain) or parameters (elevated)
  };

  explicit FakeProcesses(FakeMachine& machine) : machine_(machine) {}

  std::wstring ModuleFileName() override { return moduleFileName_; }
  std::wstring CommandLine() override { return commandLine_; }
  std::unique_ptr<platform::Process> Start(const std::wstring& applicationName,
                                           const std::wstring& commandLine) override;
  std::unique_ptr<platform::Process> StartElevated(const std::wstring& file,
                                                   const std::wstring& parameters) override;

  // Records the code; the caller goes on (a real exit would not return).
  void ExitProcess(uint32_t code) override;
  // The codes ExitProcess was called with, in order.
  std::vector<uint32_t> ExitCalls() const;
  // Held, not run: RunDetachedThreads runs them on the caller's thread.
  bool StartDetachedThread(std::function<void()> routine) override;
  // Runs the detached routines held so far, in order; returns how many ran.
  int RunDetachedThreads();
  int DetachedThreadsStarted() const;
  // Makes StartDetachedThread fail.
  void FailDetachedThreads() { failDetached_ = true; }

  void SetModuleFileName(const std::wstring& path) { moduleFileName_ = path; }
  void SetCommandLine(const std::wstring& line) { commandLine_ = line; }
  // 0 lets starts succeed; anything else makes them fail with that error.
  void SetStartError(uint32_t error) { startError_ = error; }
  void SetExitCode(uint32_t code) { exitCode_ = code; }
  // A non-zero error makes reading the exit code fail with it.
  void SetExitCodeError(uint32_t error) { exitCodeError_ = error; }

  std::vector<StartCall> Calls() const;
  int Waits() const;
  void CountWait();

 private:
  std::unique_ptr<platform::Process> Record(StartCall call);

  FakeMachine& machine_;
  mutable std::mutex mutex_;
  std::wstring moduleFileName_ = L"C:\\Program Files (x86)\\Zarvo\\Zarvo Solvane\\ZVSolvane.exe";
  std::wstring commandLine_ = L"\"C:\\Program Files (x86)\\Zarvo\\Zarvo Solvane\\ZVSolvane.exe\"";
  uint32_t startError_ = 0;
  uint32_t exitCode_ = 0;
  uint32_t exitCodeError_ = 0;
  int waits_ = 0;
  std::vector<StartCall> calls_;
  std::vector<uint32_t> exits_;
  std::vector<std::function<void()>> detached_;
  int detachedStarted_ = 0;
  bool failDetached_ = false;
};

}  // namespace zv::fakes
