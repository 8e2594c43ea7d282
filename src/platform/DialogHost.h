#pragma once
// What the dialog's logic asks of the window it runs in. The Win32 host
// implements it over the real modal dialog; tests use a fake whose timers,
// threads and answers are under their control. Every call comes from the UI
// thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/DialogModel.h"

namespace zv {

// A worker thread started through the host; polled, never waited for.
class DialogThread {
 public:
  virtual ~DialogThread() = default;
  // True once the routine has returned (or when the thread cannot be tested).
  virtual bool Finished() = 0;
};

// What the hand-off may do to the dialog's window from its own thread. The
// object stays valid after the window is gone (its calls then do nothing).
class HandOffWindow {
 public:
  virtual ~HandOffWindow() = default;
  // ShowWindow with SW_HIDE.
  virtual void Hide() = 0;
  // GetWindowRect's left and top screen coordinates; false when it fails.
  virtual bool TopLeft(int32_t& left, int32_t& top) = 0;
};

class DialogHost {
 public:
  virtual ~DialogHost() = default;

  // The poll timer: (re)started with a period, stopped. One timer id only.
  virtual void StartTimer(int32_t id, uint32_t periodMs) = 0;
  virtual void StopTimer(int32_t id) = 0;
  // Starts the routine on a thread of its own; null when no thread could be created.
  virtual std::unique_ptr<DialogThread> StartThread(std::function<void()> routine) = 0;

  // Posts a close request: the host calls Dialog::OnClose later, from its loop.
  virtual void PostClose() = 0;
  // Records the end code and stops the modal loop once the current handler returns.
  virtual void EndDialog(int32_t code) = 0;
  // Yes/No message box owned by the dialog, no icon; true for Yes.
  virtual bool AskYesNo(const std::wstring& caption, const std::wstring& text) = 0;

  // Shows the window normally and re-applies its position (no move, no size,
  // no redraw). The host lets show requests through only from now on.
  virtual void ShowWindow() = 0;
  // Mirrors the model onto the window (called after every handler).
  virtual void Render() = 0;
  // The window as the hand-off thread may use it; null when there is none.
  virtual std::shared_ptr<HandOffWindow> WindowForHandOff() = 0;
  // Sleeps on the UI thread (the waits after the last reports of a run).
  virtual void Sleep(uint32_t ms) = 0;
};

// The dialog's logic as the window sees it: the window forwards its events
// here and mirrors Model() after each of them.
class DialogEvents {
 public:
  virtual ~DialogEvents() = default;
  // Called with the host before OnInitDialog and with null once the window is gone.
  virtual void Attach(DialogHost* host) = 0;
  virtual bool OnInitDialog() = 0;
  virtual void OnTimer(int32_t timerId) = 0;
  // Title-bar close, Alt+F4, or a close request the dialog posted itself.
  virtual void OnClose() = 0;
  // A click on a button, the check box or a radio button, by control id.
  virtual void OnCommand(int32_t controlId) = 0;
  // A hyperlink was activated (clicked and released, or the space bar while
  // it has the focus). A logic without links ignores it.
  virtual void OnLinkActivated(int32_t controlId) {}
  // Whether the window may be shown at all (mVisible); show requests are
  // stripped while this is false.
  virtual bool MayShow() const = 0;
  virtual const DialogModel& Model() const = 0;
};

}  // namespace zv

