#include "platform/win32/WizTrackWnd.h"

#include <mutex>
#include <optional>
#include <system_error>

namespace zv::win32 {
namespace {

// Guards creating the strip, setting its picture and painting it.
std::mutex stripLock;

// The strip lock, waited for without a time-out; not owned when the wait fails.
std::unique_lock<std::mutex> TakeStripLock() {
  std::unique_lock<std::mutex> lock(stripLock, std::defer_lock);
  try {
    lock.lock();
  } catch (const std::system_error&) {
  }
  return lock;
}

bool RegisterStripClass(HINSTANCE module, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = module;
  windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = WizTrackWnd::kClassName;
  return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// A one-pixel line across the rectangle's width at y.
void HorizontalLine(HDC dc, const RECT& area, int y, int colourIndex) {
  const RECT line{area.left, y, area.right, y + 1};
  ::FillRect(dc, &line, ::GetSysColorBrush(colourIndex));
}

}  // namespace

WizTrackWnd::~WizTrackWnd() {
  if (window_) ::DestroyWindow(window_);
}

bool WizTrackWnd::Create(HWND dialog, HFONT textFont, const std::wstring& title, const std::wstring& versionLine) {
  const std::unique_lock<std::mutex> lock = TakeStripLock();
  if (!lock.owns_lock()) return false;
  dialog_ = dialog;
  textFont_ = textFont;
  LOGFONTW description{};
  HGDIOBJ base = textFont ? static_cast<HGDIOBJ>(textFont) : ::GetStockObject(DEFAULT_GUI_FONT);
  if (::GetObjectW(base, sizeof(description), &description) == sizeof(description)) {
    description.lfWeight = FW_BOLD;
    boldFont_.reset(::CreateFontIndirectW(&description));
  }
  title_ = title;
  versionLine_ = versionLine;
  return CreateWindowLocked();
}

void WizTrackWnd::SetPicture(UniqueBitmap picture) {
  const std::unique_lock<std::mutex> lock = TakeStripLock();
  if (!lock.owns_lock()) return;
  picture_ = std::move(picture);
  if (!dialog_) return;  // not created yet: Create takes the picture
  DestroyWindowLocked();
  CreateWindowLocked();
}

void WizTrackWnd::SetVersionText(const std::wstring& text) {
  versionLine_ = text;
  if (window_) ::InvalidateRect(window_, nullptr, TRUE);
}

bool WizTrackWnd::CreateWindowLocked() {
  RECT area{};
  ::GetClientRect(dialog_, &area);
  area.top = 0;
  const std::optional<SIZE> picture = BitmapDimensions(picture_.get());
  hasPicture_ = picture.has_value();
  pictureX_ = hasPicture_ ? -picture->cx : 0;
  pictureY_ = 0;
  area.bottom = hasPicture_ ? picture->cy + 2 : layout_.heightWithoutPicture;

  const auto module = reinterpret_cast<HINSTANCE>(::GetWindowLongPtrW(dialog_, GWLP_HINSTANCE));
  static const bool registered = RegisterStripClass(module, &WindowProc);
  if (!registered) return false;
  window_ = ::CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, area.left, area.top,
                              area.right - area.left, area.bottom - area.top, dialog_,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(kControlId)), module, this);
  if (!window_) return false;
  ::InvalidateRect(window_, nullptr, TRUE);
  return true;
}

void WizTrackWnd::DestroyWindowLocked() {
  if (window_) ::DestroyWindow(window_);
  window_ = nullptr;
}

void WizTrackWnd::Paint(HDC dc) {
  const std::unique_lock<std::mutex> lock = TakeStripLock();
  if (!lock.owns_lock()) return;
  RECT area{};
  ::GetClientRect(window_, &area);
  const UniqueBrush background(::CreateSolidBrush(layout_.background));
  ::FillRect(dc, &area, background.get());

  if (hasPicture_) {
    const std::optional<SIZE> size = BitmapDimensions(picture_.get());
    const UniqueMemoryDc source(::CreateCompatibleDC(dc));
    if (size && source) {
      const SelectedObject selected(source.get(), picture_.get());
      ::BitBlt(dc, area.right + pictureX_, pictureY_, size->cx, size->cy, source.get(), 0, 0, SRCCOPY);
    }
  }

  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, layout_.text);
  {
    const SelectedObject bold(dc, boldFont_ ? static_cast<HGDIOBJ>(boldFont_.get()) : ::GetStockObject(DEFAULT_GUI_FONT));
    ::TextOutW(dc, layout_.left, layout_.top, title_.c_str(), static_cast<int>(title_.size()));
  }
  {
    const SelectedObject text(dc, textFont_ ? static_cast<HGDIOBJ>(textFont_) : ::GetStockObject(DEFAULT_GUI_FONT));
    ::TextOutW(dc, layout_.left, layout_.lineGap + 2 * layout_.top, versionLine_.c_str(),
               static_cast<int>(versionLine_.size()));
  }

  // The etched edge: shadow two pixels above the bottom, highlight below it.
  HorizontalLine(dc, area, area.bottom - 2, COLOR_BTNSHADOW);
  HorizontalLine(dc, area, area.bottom - 1, COLOR_BTNHIGHLIGHT);
}

LRESULT CALLBACK WizTrackWnd::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* creation = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(creation->lpCreateParams));
  }
  auto* strip = reinterpret_cast<WizTrackWnd*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint fills the whole strip
    case WM_PAINT:
      if (strip) {
        PAINTSTRUCT paint{};
        HDC dc = ::BeginPaint(window, &paint);
        if (dc) strip->Paint(dc);
        ::EndPaint(window, &paint);
        return 0;
      }
      break;
    case WM_PRINTCLIENT:
      if (strip) {
        strip->Paint(reinterpret_cast<HDC>(wParam));
        return 0;
      }
      break;
    case WM_NCDESTROY:
      // Destroyed with the dialog, or by the strip itself: forget it.
      ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      if (strip && strip->window_ == window) strip->window_ = nullptr;
      break;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace zv::win32
