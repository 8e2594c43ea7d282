#include "fakes/FakeDialogHost.h"

namespace zv::fakes {
namespace {

class FakeThread : public DialogThread {
 public:
  explicit FakeThread(std::function<bool()> finished) : finished_(std::move(finished)) {}
  bool Finished() override { return finished_(); }

 private:
  std::function<bool()> finished_;
};

}  // namespace

void FakeDialogHost::StartTimer(int32_t id, uint32_t periodMs) {
  timerStarts.push_back({id, periodMs});
  runningTimer = TimerStart{id, periodMs};
}

void FakeDialogHost::StopTimer(int32_t id) {
  timerStops.push_back(id);
  if (runningTimer.has_value() && runningTimer->id == id) runningTimer.reset();
}

std::unique_ptr<DialogThread> FakeDialogHost::StartThread(std::function<void()> routine) {
  if (failThreadStarts || !routine) return nullptr;
  ++threadsStarted;
  auto state = std::make_shared<ThreadState>();
  state->routine = std::move(routine);
  threads_.push_back(state);
  return std::make_unique<FakeThread>([state] { return state->finished; });
}

bool FakeDialogHost::AskYesNo(const std::wstring& caption, const std::wstring& text) {
  questions.push_back({caption, text});
  if (whileAsking) {
    // What the question's own message loop delivers meanwhile (once).
    std::function<void()> deliver = std::move(whileAsking);
    whileAsking = nullptr;
    deliver();
  }
  if (answers.empty()) return true;
  const bool answer = answers.front();
  answers.pop_front();
  return answer;
}

int FakeDialogHost::RunPendingThreads() {
  int ran = 0;
  // A routine may not start threads, but copy the list to stay safe if it does.
  const auto threads = threads_;
  for (const auto& thread : threads) {
    if (thread->finished) continue;
    thread->routine();
    thread->finished = true;
    ++ran;
  }
  return ran;
}

int FakeDialogHost::PendingThreads() const {
  int pending = 0;
  for (const auto& thread : threads_) pending += thread->finished ? 0 : 1;
  return pending;
}

std::optional<int32_t> FakeDialogHost::EndCode() const {
  if (endCodes.empty()) return std::nullopt;
  return endCodes.back();
}

int32_t FakeDialogHost::Drive(DialogEvents& events) {
  events.Attach(this);
  events.OnInitDialog();
  bool userClosed = false;
  while (endCodes.empty()) {
    if (postedCloses > 0) {
      --postedCloses;
      events.OnClose();
    } else if (RunPendingThreads() > 0) {
      continue;
    } else if (runningTimer.has_value()) {
      events.OnTimer(runningTimer->id);
    } else if (!userClosed) {
      userClosed = true;
      events.OnClose();
    } else {
      break;  // the dialog would not end: report a cancelled run
    }
  }
  events.Attach(nullptr);
  return EndCode().value_or(2);
}

}  // namespace zv::fakes
