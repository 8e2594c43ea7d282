#include "fakes/FakeProcesses.h"

namespace zv::fakes {
namespace {

class FakeProcess : public platform::Process {
 public:
  FakeProcess(FakeProcesses& owner, uint32_t exitCode, uint32_t exitCodeError)
      : owner_(owner), exitCode_(exitCode), exitCodeError_(exitCodeError) {}
  void Wait() override { owner_.CountWait(); }
  uint32_t ExitCode(uint32_t& code) override {
    if (exitCodeError_ != 0) return exitCodeError_;
    code = exitCode_;
    return 0;
  }

 private:
  FakeProcesses& owner_;
  uint32_t exitCode_;
  uint32_t exitCodeError_;
};

}  // namespace

std::unique_ptr<platform::Process> FakeProcesses::Record(StartCall call) {
  std::lock_guard<std::mutex> guard(mutex_);
  calls_.push_back(std::move(call));
  if (startError_ != 0) {
    machine_.SetLastError(startError_);
    return nullptr;
  }
  return std::make_unique<FakeProcess>(*this, exitCode_, exitCodeError_);
}

std::unique_ptr<platform::Process> FakeProcesses::Start(const std::wstring& applicationName,
                                                        const std::wstring& commandLine) {
  return Record(StartCall{false, applicationName, commandLine});
}

std::unique_ptr<platform::Process> FakeProcesses::StartElevated(const std::wstring& file,
                                                                const std::wstring& parameters) {
  return Record(StartCall{true, file, parameters});
}

std::vector<FakeProcesses::StartCall> FakeProcesses::Calls() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return calls_;
}

int FakeProcesses::Waits() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return waits_;
}

void FakeProcesses::CountWait() {
  std::lock_guard<std::mutex> guard(mutex_);
  ++waits_;
}

void FakeProcesses::ExitProcess(uint32_t code) {
  std::lock_guard<std::mutex> lock(mutex_);
  exits_.push_back(code);
}

std::vector<uint32_t> FakeProcesses::ExitCalls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return exits_;
}

bool FakeProcesses::StartDetachedThread(std::function<void()> routine) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (failDetached_ || !routine) return false;
  detached_.push_back(std::move(routine));
  ++detachedStarted_;
  return true;
}

int FakeProcesses::RunDetachedThreads() {
  std::vector<std::function<void()>> routines;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    routines.swap(detached_);
  }
  for (auto& routine : routines) routine();
  return static_cast<int>(routines.size());
}

int FakeProcesses::DetachedThreadsStarted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return detachedStarted_;
}

}  // namespace zv::fakes
