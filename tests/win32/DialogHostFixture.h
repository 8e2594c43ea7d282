#pragma once
// A scripted dialog logic and a fixture that runs the real dialog window with
// it under Wine.
#include "platform/win32/Win32DialogHost.h"  // first: keeps windows.h from renaming interface methods

#include <commctrl.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/DialogControls.h"
#include "platform/win32/Win32UserInterface.h"

namespace zv::win32::testing {

inline constexpr int32_t kStepTimer = 1;
inline constexpr int32_t kWatchdogTimer = 2;
inline constexpr int32_t kHung = -99;

// A dialog logic driven by a script: steps run one per tick of a short timer,
// so that everything a step posts is handled before the next step looks.
class ScriptedEvents : public DialogEvents {
 public:
  DialogModel model;
  bool mayShow = true;
  DialogHost* host = nullptr;
  std::vector<DialogHost*> attachments;
  std::deque<std::function<void()>> steps;
  std::function<void()> onInit;
  std::function<void(int32_t)> onTimer;
  std::function<void()> onClose;
  std::function<void(int32_t)> onCommand;
  std::function<void(int32_t)> onLink;
  int closes = 0;
  std::vector<int32_t> commands;
  std::vector<int32_t> links;  // activated hyperlinks

  void Attach(DialogHost* attached) override {
    host = attached;
    attachments.push_back(attached);
  }
  bool OnInitDialog() override {
    host->StartTimer(kWatchdogTimer, 10000);
    host->StartTimer(kStepTimer, 30);
    if (onInit) onInit();
    return true;
  }
  void OnTimer(int32_t id) override {
    if (id == kWatchdogTimer) {
      host->EndDialog(kHung);
    } else if (id == kStepTimer) {
      if (steps.empty()) return;
      auto step = std::move(steps.front());
      steps.pop_front();
      step();
    } else if (onTimer) {
      onTimer(id);
    }
  }
  void OnClose() override {
    ++closes;
    if (onClose) onClose();
  }
  void OnCommand(int32_t id) override {
    commands.push_back(id);
    if (onCommand) onCommand(id);
  }
  void OnLinkActivated(int32_t id) override {
    links.push_back(id);
    if (onLink) onLink(id);
  }
  bool MayShow() const override { return mayShow; }
  const DialogModel& Model() const override { return model; }
};

class DialogHostTest : public ::testing::Test {
 protected:
  int32_t Run() { return Win32UserInterface().RunModalDialog(events); }
  void Then(std::function<void()> step) { events.steps.push_back(std::move(step)); }
  void ThenEnd(int32_t code) {
    Then([this, code] { events.host->EndDialog(code); });
  }

  // A run the logic may not show at first and shows in its first step, from
  // a tick on the thread's queue.
  void ShowInFirstStep() {
    events.mayShow = false;
    Then([this] {
      events.mayShow = true;
      events.host->ShowWindow();
    });
  }

  // Null while the run has no window.
  HWND Dialog() const { return static_cast<Win32DialogHost*>(events.host)->Window(); }
  // Every window of this thread, which runs the dialog and its message boxes.
  static std::vector<HWND> ThreadWindows() {
    std::vector<HWND> found;
    ::EnumThreadWindows(::GetCurrentThreadId(), &CollectWindow, reinterpret_cast<LPARAM>(&found));
    return found;
  }
  static BOOL CALLBACK CollectWindow(HWND window, LPARAM found) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
  }
  HWND Item(int32_t id) const { return ::GetDlgItem(Dialog(), id); }
  static std::wstring Text(HWND window) {
    wchar_t buffer[512] = {};
    ::GetWindowTextW(window, buffer, 512);
    return buffer;
  }
  static bool Visible(HWND window) { return (::GetWindowLongW(window, GWL_STYLE) & WS_VISIBLE) != 0; }
  static bool Checked(HWND window) { return ::SendMessageW(window, BM_GETCHECK, 0, 0) == BST_CHECKED; }
  static LONG FontWeight(HWND window) {
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(window, WM_GETFONT, 0, 0)), sizeof(font), &font);
    return font.lfWeight;
  }

  ScriptedEvents events;
};

// The same test for a run shown from its start and a silent one.
class DialogHostRunTest : public DialogHostTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override { events.mayShow = GetParam(); }
  bool Shown() const { return GetParam(); }
};

// Counts the messages of one kind a window receives (subclass).
struct MessageCounter {
  UINT message;
  WPARAM wParamLow;
  int count = 0;
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto* self = reinterpret_cast<MessageCounter*>(data);
    if (message == self->message && (self->wParamLow == 0 || LOWORD(wParam) == self->wParamLow)) ++self->count;
    return ::DefSubclassProc(window, message, wParam, lParam);
  }
  void Attach(HWND window) { ::SetWindowSubclass(window, &Proc, 1, reinterpret_cast<DWORD_PTR>(this)); }
};

}  // namespace zv::win32::testing
