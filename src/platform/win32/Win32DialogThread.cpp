#include "platform/win32/Win32DialogThread.h"

#include <atomic>
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "log/LogApi.h"
#include "sys/TextEdit.h"

namespace zv::win32 {
namespace {

class Win32DialogThread : public DialogThread {
 public:
  Win32DialogThread(std::function<void()> routine, std::function<void()> onFinished)
      : finished_(std::make_shared<std::atomic<bool>>(false)) {
    // The flag is shared so that a detached thread can still set it after
    // this object is gone.
    thread_ = std::thread([routine = std::move(routine), onFinished = std::move(onFinished), finished = finished_]() {
      try {
        routine();
      } catch (const std::exception& e) {
        LogError(L"Dialog thread failed: %s", WidenAnsi(e.what()));
      } catch (...) {
        LogError(L"Dialog thread failed");
      }
      finished->store(true);
      if (onFinished) onFinished();
    });
  }

  ~Win32DialogThread() override {
    if (!thread_.joinable()) return;
    // A finished routine only has its captures left to destroy: joining is
    // short. A running one is left to end on its own.
    if (finished_->load()) {
      thread_.join();
    } else {
      thread_.detach();
    }
  }

  bool Finished() override { return finished_->load(); }

 private:
  std::shared_ptr<std::atomic<bool>> finished_;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<DialogThread> StartDialogThread(std::function<void()> routine, std::function<void()> onFinished) {
  try {
    return std::make_unique<Win32DialogThread>(std::move(routine), std::move(onFinished));
  } catch (const std::exception& e) {
    LogWarning(L"Dialog thread not started: %s", WidenAnsi(e.what()));
    return nullptr;
  }
}

}  // namespace zv::win32
