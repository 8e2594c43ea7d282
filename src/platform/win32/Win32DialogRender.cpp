#include "platform/win32/Win32DialogRender.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

namespace zv::win32 {
namespace {

bool HasStyle(HWND window, LONG style) { return (::GetWindowLongW(window, GWL_STYLE) & style) != 0; }

// A transparent label does not erase its old text: the dialog repaints the
// background under it first.
void RepaintUnder(HWND dialog, HWND control) {
  RECT area{};
  if (!::GetWindowRect(control, &area)) return;
  ::MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&area), 2);
  ::RedrawWindow(dialog, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void MirrorControl(HWND dialog, int32_t id, const ControlState& state) {
  HWND control = ::GetDlgItem(dialog, id);
  if (!control) return;
  const bool visible = HasStyle(control, WS_VISIBLE);

  if (id == kIdProgressBar) {
    const LRESULT position = std::clamp<int32_t>(state.progress, 0, 100);
    if (::SendMessageW(control, PBM_GETPOS, 0, 0) != position) {
      ::SendMessageW(control, PBM_SETPOS, static_cast<WPARAM>(position), 0);
    }
  } else if (WindowText(control) != state.text) {
    ::SetWindowTextW(control, state.text.c_str());
    if (visible && IsTransparentLabel(id)) RepaintUnder(dialog, control);
  }
  if (IsCheckable(id)) {
    const bool checked = ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (checked != state.checked) {
      ::SendMessageW(control, BM_SETCHECK, state.checked ? BST_CHECKED : BST_UNCHECKED, 0);
    }
  }
  if ((::IsWindowEnabled(control) != FALSE) != state.enabled) ::EnableWindow(control, state.enabled ? TRUE : FALSE);
  if (visible != state.visible) ::ShowWindow(control, state.visible ? SW_SHOWNA : SW_HIDE);
}

void MirrorCloseCommand(HWND dialog, bool enabled) {
  HMENU menu = ::GetSystemMenu(dialog, FALSE);
  if (!menu) return;
  const UINT menuState = ::GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND);
  if (menuState == static_cast<UINT>(-1)) return;
  const bool grayed = (menuState & (MF_GRAYED | MF_DISABLED)) != 0;
  if (grayed == !enabled) return;
  ::EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

// A control that was hidden or disabled while it had the focus would leave
// the keyboard with nowhere to go: the focus moves on to the next tab stop.
void MoveFocusOffDeadControl(HWND dialog) {
  HWND focus = ::GetFocus();
  if (!focus || !::IsChild(dialog, focus)) return;
  if (HasStyle(focus, WS_VISIBLE) && ::IsWindowEnabled(focus)) return;
  ::SendMessageW(dialog, WM_NEXTDLGCTL, 0, FALSE);
}

}  // namespace

std::wstring WindowText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  if (length <= 0) return {};
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const int copied = ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<size_t>(std::max(copied, 0)));
  return text;
}

bool IsTransparentLabel(int32_t controlId) {
  switch (controlId) {
    case kIdMessageText:
    case kIdDownloadProgress:
    case kIdServerVersionText:
    case kIdServerVersion:
    case kIdImportantHint:
    case kIdMajorUpgradeText:
      return true;
    default:
      return false;
  }
}

bool IsCheckable(int32_t controlId) {
  switch (controlId) {
    case kIdDontShowAgain:
    case kIdDontShowAgainRadio:
    case kIdRemindMeLaterRadio:
    case kIdInstallNowRadio:
      return true;
    default:
      return false;
  }
}

void MirrorModel(HWND dialog, const DialogModel& model, MirroredRequests& done) {
  for (const auto& [id, state] : model.Controls()) MirrorControl(dialog, id, state);
  MoveFocusOffDeadControl(dialog);

  if (WindowText(dialog) != model.title) ::SetWindowTextW(dialog, model.title.c_str());
  MirrorCloseCommand(dialog, model.closeCommandEnabled);

  if (model.focus != done.focus) {
    done.focus = model.focus;
    HWND control = model.focus != 0 ? ::GetDlgItem(dialog, model.focus) : nullptr;
    if (control) ::SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  }
  if (model.moveTo && model.moveTo != done.moveTo) {
    done.moveTo = model.moveTo;
    ::SetWindowPos(dialog, nullptr, model.moveTo->first, model.moveTo->second, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

}  // namespace zv::win32
