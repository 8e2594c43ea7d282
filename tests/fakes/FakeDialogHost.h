#pragma once
// A dialog host under test control: records timers, end codes, posted closes,
// questions, shows and sleeps; answers questions from a script; and runs the
// worker threads only when the test says so, on the test's thread, so a test
// can end or destroy the dialog while a thread "still runs".
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/DialogHost.h"

namespace zv::fakes {

// The window as the hand-off sees it: counts hides, reports a set position.
class FakeHandOffWindow : public HandOffWindow {
 public:
  void Hide() override { ++hides; }
  bool TopLeft(int32_t& l, int32_t& t) override {
    if (!hasRect) return false;
    l = left;
    t = top;
    return true;
  }
  int hides = 0;
  bool hasRect = true;
  int32_t left = 112;
  int32_t top = 84;
};

class FakeDialogHost : public DialogHost {
 public:
  struct TimerStart {
    int32_t id;
    uint32_t periodMs;
    bool operator==(const TimerStart& o) const { return id == o.id && periodMs == o.periodMs; }
  };
  struct Question {
    std::wstring caption;
    std::wstring text;
  };

  void StartTimer(int32_t id, uint32_t periodMs) override;
  void StopTimer(int32_t id) override;
  std::unique_ptr<DialogThread> StartThread(std::function<void()> routine) override;
  void PostClose() override { ++postedCloses; }
  void EndDialog(int32_t code) override { endCodes.push_back(code); }
  bool AskYesNo(const std::wstring& caption, const std::wstring& text) override;
  void ShowWindow() override { ++shows; }
  void Render() override { ++renders; }
  void Sleep(uint32_t ms) override { sleeps.push_back(ms); }
  std::shared_ptr<HandOffWindow> WindowForHandOff() override { return handOffWindow; }

  // Runs every thread started so far and not yet run; returns how many ran.
  int RunPendingThreads();
  int PendingThreads() const;
  // The end code in force: the last one requested.
  std::optional<int32_t> EndCode() const;

  // Runs the dialog as the modal loop would: Attach, OnInitDialog, then until
  // an end is requested: posted closes, pending threads and timer ticks. When
  // the dialog waits for the user, the user closes it with the title-bar
  // button (answering Yes to a question). Returns the end code.
  int32_t Drive(DialogEvents& events);

  // Script.
  bool failThreadStarts = false;
  std::deque<bool> answers;  // answers to questions, in order; Yes when empty
  // Runs while the next question is open, as the timer would tick in the
  // message box's own loop.
  std::function<void()> whileAsking;

  // Records.
  std::vector<TimerStart> timerStarts;
  std::vector<int32_t> timerStops;
  std::optional<TimerStart> runningTimer;
  std::vector<int32_t> endCodes;
  int postedCloses = 0;
  std::vector<Question> questions;
  int shows = 0;
  int renders = 0;
  std::vector<uint32_t> sleeps;
  int threadsStarted = 0;
  std::shared_ptr<FakeHandOffWindow> handOffWindow = std::make_shared<FakeHandOffWindow>();

 private:
  struct ThreadState {
    std::function<void()> routine;
    bool finished = false;
  };
  std::vector<std::shared_ptr<ThreadState>> threads_;
};

}  // namespace zv::fakes
