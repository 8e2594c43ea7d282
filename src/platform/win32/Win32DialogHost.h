#pragma once
// The window of the dialog: dialog template 103 run as the program's modal
// main loop, with the dialog's logic (DialogEvents) as its handlers.
//
// The window exists only while it is needed. The logic is initialised before
// any window: a run the logic may show creates the window right after that,
// a silent run creates none and runs on the thread's message queue (thread
// timers, thread messages for wake-ups and close requests) until the logic
// asks to be shown. Creating the first window of a process is costly (the
// desktop is set up for it), so a silent run that ends without being shown
// never pays for it.
//
// The window is a modeless dialog driven by a loop of its own, so Escape is
// dropped before the dialog manager can turn it into a cancel command. The
// host forwards timer ticks, close requests and the clicks of the buttons,
// the check box and the radio buttons, and mirrors the logic's model onto the
// window after each of them; a window created late gets the whole model at
// once. Show requests lose their show flag while the logic says the window
// may not be shown.
//
// Clicks: the model is the truth for every check mark. A click on the check
// box or a radio button is forwarded after the control has changed its own
// mark, and the logic must record it in its model (the box flips, the clicked
// radio button becomes the only ticked one); the next mirroring otherwise
// undoes it. A radio button that reports a click while it is not ticked (it
// only received the focus) is not forwarded. Clicks on controls the model
// hides or disables, and notifications caused by the mirroring itself, are
// not forwarded either.
//
// Cancel and OK commands (Escape, Enter without a default button, the close
// processing of the dialog manager) never end the dialog: only EndDialog does.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DialogHost.h"
#include "platform/win32/HyperLink.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32DialogRender.h"
#include "platform/win32/Win32StripMirror.h"

namespace zv::win32 {

inline void DestroyWindowHandle(HWND window) { ::DestroyWindow(window); }
inline void DeleteFontHandle(HFONT font) { ::DeleteObject(font); }
inline void DestroyIconHandle(HICON icon) { ::DestroyIcon(icon); }

using UniqueWindow = UniqueHandle<HWND, &DestroyWindowHandle>;
using UniqueFont = UniqueHandle<HFONT, &DeleteFontHandle>;
using UniqueIcon = UniqueHandle<HICON, &DestroyIconHandle>;

class Win32DialogHost : public DialogHost {
 public:
  // The template and the icon are loaded from module.
  Win32DialogHost(DialogEvents& events, HINSTANCE module);
  ~Win32DialogHost() override;
  Win32DialogHost(const Win32DialogHost&) = delete;
  Win32DialogHost& operator=(const Win32DialogHost&) = delete;

  // Initialises the logic, creates the window when the logic may show it,
  // runs the loop until EndDialog and returns its code; -1 when a window the
  // run needs cannot be created or goes away without an end code. The logic
  // is attached to this host for the run and detached (null) at its end.
  // Call once, on the thread that owns the host.
  int32_t Run();

  // The dialog window while it exists: null before and after the run, and
  // during a silent run until ShowWindow.
  HWND Window() const { return window_.get(); }

  void StartTimer(int32_t id, uint32_t periodMs) override;
  void StopTimer(int32_t id) override;
  std::unique_ptr<DialogThread> StartThread(std::function<void()> routine) override;
  void PostClose() override;
  void EndDialog(int32_t code) override;
  bool AskYesNo(const std::wstring& caption, const std::wstring& text) override;
  // Shows the window only while the logic allows it (DialogEvents::MayShow);
  // creates it first when the run has none yet.
  void ShowWindow() override;
  void Render() override;
  void Sleep(uint32_t ms) override;
  // Creates the window (hidden while the logic may not show it) when the run
  // has none yet, so the hand-off has a window to hide and a position to read.
  std::shared_ptr<HandOffWindow> WindowForHandOff() override;

 private:
  // A timer of the logic: a thread timer (threadTimer, the id Windows chose)
  // while there is no window, a window timer under the logic's id after.
  struct Timer {
    int32_t id;
    uint32_t periodMs;
    UINT_PTR threadTimer;
  };
  struct WakeUpTarget;

  bool CreateDialogWindow();
  // Messages posted to the thread rather than to a window; false for the
  // ones that are not the host's.
  bool HandleThreadMessage(const MSG& message);
  void MoveTimersToWindow();
  void StopAllTimers();
  void EndRun();
  static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  INT_PTR OnInitDialog(HWND window);
  void OnCommand(int32_t controlId, HWND control);
  void OnWindowPosChanging(WINDOWPOS& position);
  void PaintMinimised(HWND window);
  void LoadIcons(HWND window);
  void MakeBoldLabels(HWND window);
  bool MayShow();
  // Runs one call into the logic; anything it throws is logged, never passed
  // on to the window procedure.
  bool Guarded(const wchar_t* what, const std::function<void()>& call);
  // A guarded call followed by the mirroring of the model.
  void Forward(const wchar_t* what, const std::function<void()>& call);

  DialogEvents& events_;
  HINSTANCE module_;
  bool attached_ = false;
  bool focusSet_ = true;  // what the logic's OnInitDialog returned
  bool ended_ = false;
  bool lost_ = false;  // the run's window could not be created or went away
  std::shared_ptr<WakeUpTarget> wakeUp_;  // shared with the worker threads
  std::vector<Timer> timers_;
  int32_t endCode_ = -1;
  bool rendering_ = false;
  MirroredRequests mirrored_;
  UniqueIcon bigIcon_;
  UniqueIcon smallIcon_;
  UniqueFont boldFont_;
  HyperLinks links_;         // the link controls, subclassed while the window lives
  Win32StripMirror strip_;  // the title strip, a child of the window
  UniqueWindow window_;  // last: destroyed before the font and icons it uses
};

}  // namespace zv::win32
