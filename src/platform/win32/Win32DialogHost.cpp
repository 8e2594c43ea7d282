#include "platform/win32/Win32DialogHost.h"

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <utility>

#include "log/LogApi.h"
#include "platform/DialogControls.h"
#include "platform/win32/LoadedLibrary.h"
#include "platform/win32/Win32DialogThread.h"
#include "platform/win32/main/DialogTemplate.h"
#include "sys/TextEdit.h"

namespace zv::win32 {

static_assert(IDD_SOLVANE_DIALOG == kDialogTemplateId && IDR_MAINFRAME == kIconId);
static_assert(UPDATE_NOW_BUTTON == kIdUpdateNowButton && CLOSE_BUTTON == kIdCloseButton &&
              CONTINUE_BUTTON == kIdContinueButton && IDC_DOWNLOAD_PROGRESS_BAR == kIdProgressBar &&
              LBL_MESSAGE_TEXT == kIdMessageText && CHK_DONT_SHOW_AGAIN == kIdDontShowAgain &&
              LBL_DOWNLOAD_PROGRESS == kIdDownloadProgress && LBL_SERVER_VERSION_TEXT == kIdServerVersionText &&
              LBL_SERVER_VERSION == kIdServerVersion && linkLable == kIdLinkChanges &&
              linkMajorUpgrade == kIdLinkMajorUpgrade && IDC_MAJOR_UPGRADE_GROUP == kIdUpgradeHintGroup &&
              lblImportantHint == kIdImportantHint && lblMajorUpgradeText == kIdMajorUpgradeText &&
              radDontShowAgainMajorUpgradePopup == kIdDontShowAgainRadio &&
              radRemindMeLaterMajorUpgradePopup == kIdRemindMeLaterRadio &&
              radInstallNowMajorUpgradePopup == kIdInstallNowRadio &&
              linkMajorUpgradeUnused == kIdUnusedMajorUpgradeLink &&
              linkMajorUpgradePopup == kIdLinkMajorUpgradePopup,
              "the resource script and the dialog model must agree on the control ids");

namespace {

constexpr int32_t kBoldLabels[] = {kIdServerVersion, kIdImportantHint};

// Posted by a worker thread when its routine has returned: polled at once.
constexpr UINT kThreadEndedMessage = WM_APP + 1;
// A close request posted while there is no window.
constexpr UINT kCloseMessage = WM_APP + 2;

// The push buttons, the check box and the radio buttons.
bool IsForwardedClick(int32_t id) {
  return id == kIdUpdateNowButton || id == kIdCloseButton || id == kIdContinueButton || IsCheckable(id);
}

bool IsRadio(int32_t id) { return IsCheckable(id) && id != kIdDontShowAgain; }

// Escape in any key message; the dialog never sees it.
bool IsEscapeKey(const MSG& message) {
  return message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST && message.wParam == VK_ESCAPE;
}

// Registers the progress bar's class. comctl32 is loaded here, with the first
// window, never at start-up: loading it makes Wine set up the desktop (start
// explorer), a cost a run without a window must not pay. Once loaded it stays
// for the rest of the process, as its classes' windows need it.
bool LoadCommonControls() {
  UniqueModule module(LoadSystemLibrary(L"comctl32.dll"));
  decltype(&::InitCommonControlsEx) initialise = nullptr;
  const DWORD failure = LoadFailure(module && FindFunction(module.get(), "InitCommonControlsEx", initialise));
  if (failure != ERROR_SUCCESS) {
    LogError(L"Can´t load the common controls (error %d)", static_cast<int32_t>(failure));
    return false;
  }
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS | ICC_BAR_CLASSES};  // progress bar, tooltips
  initialise(&controls);
  module.release();
  return true;
}

// BeginPaint / EndPaint as a scope.
class PaintScope {
 public:
  explicit PaintScope(HWND window) : window_(window), dc_(::BeginPaint(window, &paint_)) {}
  ~PaintScope() { ::EndPaint(window_, &paint_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_;
};

}  // namespace

// Where a worker thread reports its end: the window while there is one, the
// UI thread's queue otherwise, nowhere once the run is over. Workers may
// outlive the host, so they hold it shared.
struct Win32DialogHost::WakeUpTarget {
  explicit WakeUpTarget(DWORD uiThread) : thread(uiThread) {}
  void Post() const {
    if (!open.load()) return;
    // A window that is destroyed meanwhile makes PostMessageW fail: nothing is delivered.
    if (HWND target = window.load()) {
      ::PostMessageW(target, kThreadEndedMessage, 0, 0);
    } else {
      ::PostThreadMessageW(thread, kThreadEndedMessage, 0, 0);
    }
  }

  const DWORD thread;
  std::atomic<HWND> window{nullptr};
  std::atomic<bool> open{true};
};

Win32DialogHost::Win32DialogHost(DialogEvents& events, HINSTANCE module) : events_(events), module_(module) {}

Win32DialogHost::~Win32DialogHost() { EndRun(); }

int32_t Win32DialogHost::Run() {
  wakeUp_ = std::make_shared<WakeUpTarget>(::GetCurrentThreadId());
  // Wake-ups and close requests a run before this one left in the queue.
  MSG stale{};
  while (::PeekMessageW(&stale, reinterpret_cast<HWND>(-1), kThreadEndedMessage, kCloseMessage, PM_REMOVE)) {
  }

  attached_ = true;
  Guarded(L"Attach", [&] { events_.Attach(this); });
  Guarded(L"OnInitDialog", [&] { focusSet_ = events_.OnInitDialog(); });
  if (!ended_ && MayShow()) CreateDialogWindow();

  MSG message{};
  while (!ended_ && !lost_) {
    const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
    if (got == -1) {
      LogError(L"Dialog message loop failed (error %d)", static_cast<int32_t>(::GetLastError()));
      break;
    }
    if (got == 0) {
      // Someone asked the thread to quit: leave the request for the caller.
      ::PostQuitMessage(static_cast<int>(message.wParam));
      break;
    }
    if (!message.hwnd && HandleThreadMessage(message)) continue;
    if (IsEscapeKey(message)) continue;
    if (!window_ || !::IsDialogMessageW(window_.get(), &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }

  EndRun();
  return ended_ ? endCode_ : -1;
}

void Win32DialogHost::EndRun() {
  if (wakeUp_) wakeUp_->open.store(false);
  StopAllTimers();
  window_.reset();
  if (attached_) {
    attached_ = false;
    events_.Attach(nullptr);
  }
}

bool Win32DialogHost::CreateDialogWindow() {
  // Without the progress bar's class the template cannot be created; tried once per process.
  [[maybe_unused]] static const bool commonControls = LoadCommonControls();
  // WM_INITDIALOG takes the window over (OnInitDialog).
  if (::CreateDialogParamW(module_, MAKEINTRESOURCEW(kDialogTemplateId), nullptr, &DialogProc,
                           reinterpret_cast<LPARAM>(this))) {
    return true;
  }
  LogError(L"Can´t create the dialog window (error %d)", static_cast<int32_t>(::GetLastError()));
  lost_ = true;
  return false;
}

bool Win32DialogHost::HandleThreadMessage(const MSG& message) {
  switch (message.message) {
    case WM_TIMER: {
      const auto timer = std::find_if(timers_.begin(), timers_.end(),
                                      [&](const Timer& t) { return t.threadTimer && t.threadTimer == message.wParam; });
      // Someone else's thread timer: its callback runs through DispatchMessageW.
      if (timer == timers_.end()) return false;
      const int32_t id = timer->id;
      Forward(L"OnTimer", [&] { events_.OnTimer(id); });
      return true;
    }
    case kThreadEndedMessage:
      Forward(L"OnTimer", [&] { events_.OnTimer(kPollTimerId); });
      return true;
    case kCloseMessage:
      Forward(L"OnClose", [&] { events_.OnClose(); });
      return true;
    default:
      return false;
  }
}

INT_PTR CALLBACK Win32DialogHost::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) ::SetWindowLongPtrW(window, DWLP_USER, lParam);
  auto* host = reinterpret_cast<Win32DialogHost*>(::GetWindowLongPtrW(window, DWLP_USER));
  if (!host) return FALSE;
  try {
    return host->HandleMessage(window, message, wParam, lParam);
  } catch (const std::exception& e) {
    LogError(L"Dialog message %d failed: %s", static_cast<int32_t>(message), WidenAnsi(e.what()));
  } catch (...) {
    LogError(L"Dialog message %d failed", static_cast<int32_t>(message));
  }
  return FALSE;
}

INT_PTR Win32DialogHost::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(window);
    case WM_TIMER:
      Forward(L"OnTimer", [&] { events_.OnTimer(static_cast<int32_t>(wParam)); });
      return TRUE;
    case kThreadEndedMessage:
      Forward(L"OnTimer", [&] { events_.OnTimer(kPollTimerId); });
      return TRUE;
    case WM_CLOSE:
      // Handled here in full: the dialog manager's own close processing
      // would issue a cancel command.
      Forward(L"OnClose", [&] { events_.OnClose(); });
      return TRUE;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam));
      return TRUE;
    case WM_WINDOWPOSCHANGING:
      OnWindowPosChanging(*reinterpret_cast<WINDOWPOS*>(lParam));
      return FALSE;  // the default processing still runs
    case WM_PAINT:
      if (!::IsIconic(window)) return FALSE;
      PaintMinimised(window);
      return TRUE;
    case WM_QUERYDRAGICON:
      return reinterpret_cast<INT_PTR>(bigIcon_.get());
    case WM_CTLCOLORSTATIC:
      // A hyperlink answers for its own colours.
      if (const LRESULT brush = ::SendMessageW(reinterpret_cast<HWND>(lParam), kReflectedCtlColorStatic, wParam, 0)) {
        return static_cast<INT_PTR>(brush);
      }
      if (!IsTransparentLabel(::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)))) return FALSE;
      ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<INT_PTR>(::GetStockObject(NULL_BRUSH));
    case WM_NCDESTROY:
      // The window is going; nothing may reach the host through it any more,
      // and the run cannot go on without it.
      ::SetWindowLongPtrW(window, DWLP_USER, 0);
      window_.release();
      if (wakeUp_) wakeUp_->window.store(nullptr);
      timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.threadTimer; }),
                    timers_.end());
      lost_ = true;
      return FALSE;
    default:
      return FALSE;
  }
}

// The logic has been initialised already: the new window takes over the
// timers and the wake-ups and gets the whole model.
INT_PTR Win32DialogHost::OnInitDialog(HWND window) {
  window_.reset(window);
  if (wakeUp_) wakeUp_->window.store(window);
  LoadIcons(window);
  MakeBoldLabels(window);
  Guarded(L"Strip", [&] { strip_.Attach(window, module_, events_.Model().strip); });
  links_.Attach(window, [this](int32_t id) { Forward(L"OnLinkActivated", [&] { events_.OnLinkActivated(id); }); });
  MoveTimersToWindow();
  Render();
  return focusSet_ ? TRUE : FALSE;
}

void Win32DialogHost::OnCommand(int32_t controlId, HWND control) {
  if (rendering_ || !IsForwardedClick(controlId)) return;
  bool live = false;
  Guarded(L"Model", [&] {
    const ControlState& state = events_.Model().Control(controlId);
    live = state.visible && state.enabled;
  });
  if (!live) return;
  if (IsRadio(controlId) && ::SendMessageW(control, BM_GETCHECK, 0, 0) != BST_CHECKED) return;
  Forward(L"OnCommand", [&] { events_.OnCommand(controlId); });
}

void Win32DialogHost::OnWindowPosChanging(WINDOWPOS& position) {
  if ((position.flags & SWP_SHOWWINDOW) && !MayShow()) position.flags &= ~SWP_SHOWWINDOW;
}

bool Win32DialogHost::MayShow() {
  bool mayShow = false;
  Guarded(L"MayShow", [&] { mayShow = events_.MayShow(); });
  return mayShow;
}

void Win32DialogHost::PaintMinimised(HWND window) {
  PaintScope paint(window);
  ::SendMessageW(window, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(paint.dc()), 0);
  RECT client{};
  ::GetClientRect(window, &client);
  const int width = ::GetSystemMetrics(SM_CXICON);
  const int height = ::GetSystemMetrics(SM_CYICON);
  if (bigIcon_) {
    ::DrawIcon(paint.dc(), (client.right - client.left - width + 1) / 2, (client.bottom - client.top - height + 1) / 2,
               bigIcon_.get());
  }
}

void Win32DialogHost::LoadIcons(HWND window) {
  bigIcon_.reset(static_cast<HICON>(::LoadImageW(module_, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXICON), ::GetSystemMetrics(SM_CYICON), 0)));
  smallIcon_.reset(static_cast<HICON>(::LoadImageW(module_, MAKEINTRESOURCEW(kIconId), IMAGE_ICON,
                                                   ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                                   0)));
  if (!bigIcon_ || !smallIcon_) LogWarning(L"Can´t load icon %d", kIconId);
  ::SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_.get()));
  ::SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
}

// LBL_SERVER_VERSION and lblImportantHint show a bold copy of the dialog font.
void Win32DialogHost::MakeBoldLabels(HWND window) {
  auto font = reinterpret_cast<HFONT>(::SendDlgItemMessageW(window, kIdServerVersion, WM_GETFONT, 0, 0));
  if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTW description{};
  if (::GetObjectW(font, sizeof(description), &description) != sizeof(description)) {
    LogWarning(L"Can´t read the dialog font");
    return;
  }
  description.lfWeight = FW_BOLD;
  boldFont_.reset(::CreateFontIndirectW(&description));
  if (!boldFont_) {
    LogWarning(L"Can´t create the bold dialog font");
    return;
  }
  for (int32_t id : kBoldLabels) {
    ::SendDlgItemMessageW(window, id, WM_SETFONT, reinterpret_cast<WPARAM>(boldFont_.get()), FALSE);
  }
}

bool Win32DialogHost::Guarded(const wchar_t* what, const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    LogError(L"Dialog %s failed: %s", what, WidenAnsi(e.what()));
  } catch (...) {
    LogError(L"Dialog %s failed", what);
  }
  return false;
}

void Win32DialogHost::Forward(const wchar_t* what, const std::function<void()>& call) {
  Guarded(what, call);
  Render();
}

void Win32DialogHost::StartTimer(int32_t id, uint32_t periodMs) {
  StopTimer(id);
  Timer timer{id, periodMs, 0};
  const bool started = window_ ? ::SetTimer(window_.get(), static_cast<UINT_PTR>(id), periodMs, nullptr) != 0
                               : (timer.threadTimer = ::SetTimer(nullptr, 0, periodMs, nullptr)) != 0;
  if (!started) {
    LogError(L"Can´t start timer %d (error %d)", id, static_cast<int32_t>(::GetLastError()));
    return;
  }
  timers_.push_back(timer);
}

void Win32DialogHost::StopTimer(int32_t id) {
  const auto timer = std::find_if(timers_.begin(), timers_.end(), [id](const Timer& t) { return t.id == id; });
  if (timer == timers_.end()) return;
  if (timer->threadTimer) {
    ::KillTimer(nullptr, timer->threadTimer);
  } else if (window_) {
    ::KillTimer(window_.get(), static_cast<UINT_PTR>(id));
  }
  timers_.erase(timer);
}

// Window timers keep ticking in the modal loops of message boxes, where
// thread messages are lost.
void Win32DialogHost::MoveTimersToWindow() {
  for (Timer& timer : timers_) {
    if (!timer.threadTimer) continue;
    if (!::SetTimer(window_.get(), static_cast<UINT_PTR>(timer.id), timer.periodMs, nullptr)) {
      LogError(L"Can´t move timer %d to the window (error %d)", timer.id, static_cast<int32_t>(::GetLastError()));
      continue;  // it goes on as a thread timer
    }
    ::KillTimer(nullptr, timer.threadTimer);
    timer.threadTimer = 0;
  }
}

void Win32DialogHost::StopAllTimers() {
  while (!timers_.empty()) StopTimer(timers_.back().id);
}

std::unique_ptr<DialogThread> Win32DialogHost::StartThread(std::function<void()> routine) {
  std::shared_ptr<WakeUpTarget> target = wakeUp_;
  if (!target) return StartDialogThread(std::move(routine));
  return StartDialogThread(std::move(routine), [target] { target->Post(); });
}

void Win32DialogHost::PostClose() {
  if (window_) {
    ::PostMessageW(window_.get(), WM_CLOSE, 0, 0);
  } else if (wakeUp_) {
    ::PostThreadMessageW(wakeUp_->thread, kCloseMessage, 0, 0);
  }
}

void Win32DialogHost::EndDialog(int32_t code) {
  endCode_ = code;
  ended_ = true;
}

bool Win32DialogHost::AskYesNo(const std::wstring& caption, const std::wstring& text) {
  return ::MessageBoxW(window_.get(), text.c_str(), caption.c_str(), MB_YESNO) == IDYES;
}

void Win32DialogHost::ShowWindow() {
  if (!window_) {
    // A run that is ending or may not be shown stays without a window.
    if (ended_ || lost_ || !wakeUp_ || !MayShow() || !CreateDialogWindow()) return;
  }
  ::ShowWindow(window_.get(), SW_SHOWNORMAL);
  ::SetWindowPos(window_.get(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOZORDER);
}

void Win32DialogHost::Render() {
  if (!window_ || rendering_) return;
  rendering_ = true;
  Guarded(L"Render", [&] {
    MirrorModel(window_.get(), events_.Model(), mirrored_);
    strip_.Mirror(events_.Model().strip);
    links_.Mirror(events_.Model());
  });
  rendering_ = false;
}

void Win32DialogHost::Sleep(uint32_t ms) { ::Sleep(ms); }

namespace {
// Holds the window's handle by value: once the window is gone, the calls fail
// harmlessly instead of touching a destroyed host.
class Win32HandOffWindow : public HandOffWindow {
 public:
  explicit Win32HandOffWindow(HWND window) : window_(window) {}
  void Hide() override { ::ShowWindow(window_, SW_HIDE); }
  bool TopLeft(int32_t& left, int32_t& top) override {
    RECT rect{};
    if (!::GetWindowRect(window_, &rect)) return false;
    left = rect.left;
    top = rect.top;
    return true;
  }

 private:
  HWND window_;
};
}  // namespace

std::shared_ptr<HandOffWindow> Win32DialogHost::WindowForHandOff() {
  if (!window_ && !ended_ && !lost_ && wakeUp_) CreateDialogWindow();
  if (!window_) return nullptr;
  return std::make_shared<Win32HandOffWindow>(window_.get());
}

}  // namespace zv::win32
