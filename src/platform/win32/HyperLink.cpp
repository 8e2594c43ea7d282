#include "platform/win32/HyperLink.h"

#include <commctrl.h>
#include <windowsx.h>

#include "platform/DialogControls.h"
#include "platform/win32/Win32DialogRender.h"

namespace zv::win32 {
namespace {

// GetDC / ReleaseDC as a scope, with a font selected for measuring.
class MeasuringDc {
 public:
  MeasuringDc(HWND window, HFONT font) : window_(window), dc_(::GetDC(window)) {
    if (dc_) previous_ = ::SelectObject(dc_, font);
  }
  ~MeasuringDc() {
    if (!dc_) return;
    ::SelectObject(dc_, previous_);
    ::ReleaseDC(window_, dc_);
  }
  MeasuringDc(const MeasuringDc&) = delete;
  MeasuringDc& operator=(const MeasuringDc&) = delete;
  HDC get() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
  HGDIOBJ previous_ = nullptr;
};

// The hand for every link: the system's own, shared, never destroyed.
HCURSOR HandCursor() {
  static const HCURSOR hand = ::LoadCursorW(nullptr, IDC_HAND);
  return hand;
}

}  // namespace

HyperLink::HyperLink(HWND control, Activated onActivated)
    : control_(control), id_(::GetDlgCtrlID(control)), onActivated_(std::move(onActivated)) {
  originalFont_ = reinterpret_cast<HFONT>(::SendMessageW(control_, WM_GETFONT, 0, 0));
  LOGFONTW description{};
  if (originalFont_ && ::GetObjectW(originalFont_, sizeof(description), &description) == sizeof(description)) {
    description.lfUnderline = TRUE;
    underline_.reset(::CreateFontIndirectW(&description));
    if (underline_) ::SendMessageW(control_, WM_SETFONT, reinterpret_cast<WPARAM>(underline_.get()), FALSE);
  }

  // The tooltip gets the control's mouse messages from the procedure below.
  tooltip_.reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, ::GetParent(control_), nullptr,
                                   nullptr, nullptr));
  if (tooltip_) {
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND;
    tool.hwnd = ::GetParent(control_);
    tool.uId = reinterpret_cast<UINT_PTR>(control_);
    tool.lpszText = const_cast<wchar_t*>(L"");
    ::SendMessageW(tooltip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }

  ::SetWindowLongPtrW(control_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  original_ = reinterpret_cast<WNDPROC>(
      ::SetWindowLongPtrW(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HyperLink::Procedure)));
  SizeToText();
}

HyperLink::~HyperLink() {
  if (!control_) return;
  Unhook();
  if (underline_) ::SendMessageW(control_, WM_SETFONT, reinterpret_cast<WPARAM>(originalFont_), FALSE);
}

void HyperLink::Unhook() {
  ::SetWindowLongPtrW(control_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
  ::SetWindowLongPtrW(control_, GWLP_USERDATA, 0);
}

void HyperLink::SetUrl(const std::wstring& url) {
  if (url == url_) return;
  url_ = url;
  if (!tooltip_ || !control_) return;
  TTTOOLINFOW tool{};
  tool.cbSize = TTTOOLINFOW_V2_SIZE;
  tool.hwnd = ::GetParent(control_);
  tool.uId = reinterpret_cast<UINT_PTR>(control_);
  tool.lpszText = url_.data();
  ::SendMessageW(tooltip_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

void HyperLink::SetVisited(bool visited) {
  if (visited == visited_) return;
  visited_ = visited;
  Repaint();
}

// Without the focus (or once it has left) the link shows whether it has
// been visited; with the focus it shows that instead.
COLORREF HyperLink::TextColour() const {
  if (!focus_) return visited_ ? kVisitedLinkColour : kLinkColour;
  return kFocusedLinkColour;
}

LRESULT CALLBACK HyperLink::Procedure(HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* link = reinterpret_cast<HyperLink*>(::GetWindowLongPtrW(control, GWLP_USERDATA));
  if (!link) return ::DefWindowProcW(control, message, wParam, lParam);
  return link->Handle(message, wParam, lParam);
}

LRESULT HyperLink::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
  RelayToTooltip(message, wParam, lParam);
  switch (message) {
    case kReflectedCtlColorStatic: {
      const auto dc = reinterpret_cast<HDC>(wParam);
      ::SetTextColor(dc, TextColour());
      ::SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<LRESULT>(::GetStockObject(NULL_BRUSH));
    }
    case WM_SETCURSOR:
      if (!HandCursor()) break;
      ::SetCursor(HandCursor());
      return TRUE;
    case WM_NCHITTEST:
      return HTCLIENT;  // a static is otherwise transparent to the mouse
    case WM_MOUSEMOVE: {
      if (!hover_) {
        hover_ = true;
        ::SetCapture(control_);
        Repaint();
        break;
      }
      RECT client{};
      ::GetClientRect(control_, &client);
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (!::PtInRect(&client, point)) {
        hover_ = false;
        ::ReleaseCapture();
        Repaint();
      }
      break;
    }
    case WM_CAPTURECHANGED:
      if (hover_ && reinterpret_cast<HWND>(lParam) != control_) {
        hover_ = false;
        Repaint();
      }
      break;
    case WM_SETFOCUS:
      focus_ = true;
      Repaint();
      break;
    case WM_KILLFOCUS:
      focus_ = false;
      hover_ = false;
      if (::GetCapture() == control_) ::ReleaseCapture();
      Repaint();
      break;
    case WM_LBUTTONDOWN:
      ::SetFocus(control_);
      focus_ = true;
      return 0;
    case WM_LBUTTONUP:
      if (focus_) Activate();
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        Activate();
        return 0;
      }
      break;
    case WM_NCDESTROY: {
      // The control goes first: nothing may reach this object through it.
      const WNDPROC original = original_;
      HWND control = control_;
      Unhook();
      control_ = nullptr;
      return ::CallWindowProcW(original, control, message, wParam, lParam);
    }
    default:
      break;
  }
  const LRESULT result = ::CallWindowProcW(original_, control_, message, wParam, lParam);
  if (message == WM_SETTEXT || message == WM_SETFONT) SizeToText();
  return result;
}

void HyperLink::RelayToTooltip(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!tooltip_ || message < WM_MOUSEFIRST || message > WM_MOUSELAST) return;
  MSG relayed{control_, message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}};
  const DWORD position = ::GetMessagePos();
  relayed.pt = {GET_X_LPARAM(position), GET_Y_LPARAM(position)};
  ::SendMessageW(tooltip_.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

// The control takes exactly its text's size; the edge the text is aligned to
// stays where it is, and any border is kept around the text.
void HyperLink::SizeToText() {
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(control_, WM_GETFONT, 0, 0));
  if (!font) return;  // without a font there is nothing to measure with
  const std::wstring text = WindowText(control_);
  const LONG style = ::GetWindowLongW(control_, GWL_STYLE);
  RECT measured{0, 0, 0, 0};
  {
    MeasuringDc dc(control_, font);
    if (!dc.get()) return;
    const UINT format = DT_CALCRECT | DT_LEFT | DT_TOP | ((style & SS_NOPREFIX) ? DT_NOPREFIX : 0) |
                        (text.empty() ? DT_SINGLELINE : 0);
    ::DrawTextW(dc.get(), text.empty() ? L" " : text.c_str(), -1, &measured, format);
    if (text.empty()) measured.right = 0;
  }
  RECT window{}, client{};
  ::GetWindowRect(control_, &window);
  ::GetClientRect(control_, &client);
  HWND parent = ::GetParent(control_);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&window), 2);
  const LONG borderX = (window.right - window.left) - client.right;
  const LONG borderY = (window.bottom - window.top) - client.bottom;
  const LONG width = measured.right + borderX;
  const LONG height = measured.bottom + borderY;

  LONG left = window.left;
  const LONG alignment = style & SS_TYPEMASK;
  if (alignment == SS_RIGHT) left = window.right - width;
  if (alignment == SS_CENTER) left = window.left + ((window.right - window.left) - width) / 2;
  LONG top = window.top;
  if (style & SS_CENTERIMAGE) top = window.top + ((window.bottom - window.top) - height) / 2;
  if (left == window.left && top == window.top && width == window.right - window.left &&
      height == window.bottom - window.top) {
    return;
  }
  ::SetWindowPos(control_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The text is drawn without a background of its own: the dialog repaints
// the area under it first, so a colour change leaves no old pixels.
void HyperLink::Repaint() {
  if (!control_) return;
  HWND parent = ::GetParent(control_);
  RECT area{};
  if (!parent || !::GetWindowRect(control_, &area)) return;
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&area), 2);
  ::RedrawWindow(parent, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void HyperLink::Activate() {
  if (onActivated_) onActivated_(id_);
}

void HyperLinks::Attach(HWND dialog, const HyperLink::Activated& onActivated) {
  links_.clear();
  for (int32_t id : kHyperLinkIds) {
    if (HWND control = ::GetDlgItem(dialog, id)) links_.emplace_back(id, std::make_unique<HyperLink>(control, onActivated));
  }
}

void HyperLinks::Mirror(const DialogModel& model) {
  for (auto& [id, link] : links_) {
    const ControlState& state = model.Control(id);
    link->SetUrl(state.linkUrl);
    link->SetVisited(state.visited);
  }
}

}  // namespace zv::win32
