#include "platform/win32/Win32DialogHost.h"

#include <commctrl.h>

#include <exception>
#include <utility>

#include "log/LogApi.h"
#include "platform/DialogControls.h"
#include "platform/win32/Win32DialogThread.h"
#include "platform/win32/main/DialogTemplate.h"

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

// The push buttons, the check box and the radio buttons.
bool IsForwardedClick(int32_t id) {
  return id == kIdUpdateNowButton || id == kIdCloseButton || id == kIdContinueButton || IsCheckable(id);
}

bool IsRadio(int32_t id) { return IsCheckable(id) && id != kIdDontShowAgain; }

// Escape in any key message; the dialog never sees it.
bool IsEscapeKey(const MSG& message) {
  return message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST && message.wParam == VK_ESCAPE;
}

std::wstring Widen(const char* text) {
  std::wstring wide;
  for (const char* p = text; *p; ++p) wide.push_back(static_cast<unsigned char>(*p));
  return wide;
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

Win32DialogHost::Win32DialogHost(DialogEvents& events, HINSTANCE module) : events_(events), module_(module) {}

Win32DialogHost::~Win32DialogHost() {
  window_.reset();
  if (attached_) events_.Attach(nullptr);
}

int32_t Win32DialogHost::Run() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_PROGRESS_CLASS};
  ::InitCommonControlsEx(&controls);

  HWND created = ::CreateDialogParamW(module_, MAKEINTRESOURCEW(kDialogTemplateId), nullptr, &DialogProc,
                                      reinterpret_cast<LPARAM>(this));
  if (!created) {
    LogError(L"Can´t create the dialog window (error %d)", static_cast<int32_t>(::GetLastError()));
  }

  MSG message{};
  while (!ended_ && window_) {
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
    if (IsEscapeKey(message)) continue;
    if (!::IsDialogMessageW(window_.get(), &message)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }

  // Timers go with the window.
  window_.reset();
  if (attached_) {
    attached_ = false;
    events_.Attach(nullptr);
  }
  return ended_ ? endCode_ : -1;
}

INT_PTR CALLBACK Win32DialogHost::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) ::SetWindowLongPtrW(window, DWLP_USER, lParam);
  auto* host = reinterpret_cast<Win32DialogHost*>(::GetWindowLongPtrW(window, DWLP_USER));
  if (!host) return FALSE;
  try {
    return host->HandleMessage(window, message, wParam, lParam);
  } catch (const std::exception& e) {
    LogError(L"Dialog message %d failed: %s", static_cast<int32_t>(message), Widen(e.what()));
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
      if (!IsTransparentLabel(::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)))) return FALSE;
      ::SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      return reinterpret_cast<INT_PTR>(::GetStockObject(NULL_BRUSH));
    case WM_NCDESTROY:
      // The window is going; nothing may reach the host through it any more.
      ::SetWindowLongPtrW(window, DWLP_USER, 0);
      window_.release();
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR Win32DialogHost::OnInitDialog(HWND window) {
  window_.reset(window);
  LoadIcons(window);
  MakeBoldLabels(window);
  attached_ = true;
  bool focusSet = true;
  Guarded(L"Attach", [&] { events_.Attach(this); });
  Guarded(L"OnInitDialog", [&] { focusSet = events_.OnInitDialog(); });
  Render();
  return focusSet ? TRUE : FALSE;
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
    LogError(L"Dialog %s failed: %s", what, Widen(e.what()));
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
  if (!window_) return;
  if (!::SetTimer(window_.get(), static_cast<UINT_PTR>(id), periodMs, nullptr)) {
    LogError(L"Can´t start timer %d (error %d)", id, static_cast<int32_t>(::GetLastError()));
  }
}

void Win32DialogHost::StopTimer(int32_t id) {
  if (window_) ::KillTimer(window_.get(), static_cast<UINT_PTR>(id));
}

std::unique_ptr<DialogThread> Win32DialogHost::StartThread(std::function<void()> routine) {
  // The wake-up goes to the window as it is now; once that window is gone
  // PostMessageW fails and nothing is delivered.
  HWND window = window_.get();
  return StartDialogThread(std::move(routine), [window] { ::PostMessageW(window, kThreadEndedMessage, 0, 0); });
}

void Win32DialogHost::PostClose() {
  if (window_) ::PostMessageW(window_.get(), WM_CLOSE, 0, 0);
}

void Win32DialogHost::EndDialog(int32_t code) {
  endCode_ = code;
  ended_ = true;
}

bool Win32DialogHost::AskYesNo(const std::wstring& caption, const std::wstring& text) {
  return ::MessageBoxW(window_.get(), text.c_str(), caption.c_str(), MB_YESNO) == IDYES;
}

void Win32DialogHost::ShowWindow() {
  if (!window_) return;
  ::ShowWindow(window_.get(), SW_SHOWNORMAL);
  ::SetWindowPos(window_.get(), nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW | SWP_NOZORDER);
}

void Win32DialogHost::Render() {
  if (!window_ || rendering_) return;
  rendering_ = true;
  Guarded(L"Render", [&] { MirrorModel(window_.get(), events_.Model(), mirrored_); });
  rendering_ = false;
}

void Win32DialogHost::Sleep(uint32_t ms) { ::Sleep(ms); }

}  // namespace zv::win32
