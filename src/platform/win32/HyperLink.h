#pragma once
// A static text of the dialog made a web link: underlined, sized to its
// text, blue (purple once visited, teal while it has the focus), the hand
// cursor, a tooltip with its address. A click released on it or the space
// bar while it has the focus reports it as activated; what that opens is the
// dialog logic's decision, and whether it counts as visited comes back
// through the model.
//
// Threads: UI thread only. The control is subclassed for the object's life
// or until the control is destroyed, whichever comes first.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DialogModel.h"
#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {

inline constexpr COLORREF kLinkColour = RGB(0, 0, 255);
inline constexpr COLORREF kVisitedLinkColour = RGB(128, 0, 128);
inline constexpr COLORREF kFocusedLinkColour = RGB(0, 128, 128);

// WM_CTLCOLORSTATIC as the dialog reflects it to the control it is about
// (the traditional reflection number); a control that does not handle it
// answers 0.
inline constexpr UINT kReflectedCtlColorStatic = WM_USER + 0x1c00 + WM_CTLCOLORSTATIC;

inline void DeleteLinkFont(HFONT font) { ::DeleteObject(font); }
// The tooltip is owned by the dialog and may go with it first.
inline void DestroyLinkTooltip(HWND tooltip) {
  if (::IsWindow(tooltip)) ::DestroyWindow(tooltip);
}

class HyperLink {
 public:
  using Activated = std::function<void(int32_t controlId)>;

  // Subclasses the control, gives it an underlined copy of its font, sizes
  // it to its text and attaches a tooltip.
  HyperLink(HWND control, Activated onActivated);
  // Restores the control's own procedure and font when it still exists.
  ~HyperLink();
  HyperLink(const HyperLink&) = delete;
  HyperLink& operator=(const HyperLink&) = delete;

  // The tooltip's text.
  void SetUrl(const std::wstring& url);
  void SetVisited(bool visited);
  COLORREF TextColour() const;

 private:
  static LRESULT CALLBACK Procedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
  void RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam);
  void SizeToText();
  void Repaint();
  void Activate();
  void Unhook();

  HWND control_;
  int32_t id_;
  Activated onActivated_;
  WNDPROC original_ = nullptr;
  HFONT originalFont_ = nullptr;
  bool focus_ = false;
  bool hover_ = false;
  bool visited_ = false;
  std::wstring url_;
  UniqueHandle<HFONT, &DeleteLinkFont> underline_;
  UniqueHandle<HWND, &DestroyLinkTooltip> tooltip_;
};

// The dialog's three links, bound to its window.
class HyperLinks {
 public:
  // Binds the link controls of the dialog (those the template has).
  void Attach(HWND dialog, const HyperLink::Activated& onActivated);
  // Address and visited state of each link as the model has them.
  void Mirror(const DialogModel& model);

 private:
  std::vector<std::pair<int32_t, std::unique_ptr<HyperLink>>> links_;
};

}  // namespace zv::win32
