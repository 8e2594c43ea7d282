#pragma once
// The white strip across the top of the dialog (window class "CWizTrackWnd",
// child id 103): the product's title in bold at (12, 14), the version line in
// the dialog's font at (12, 32), and the banner picture in its own size,
// flush with the strip's right edge. The strip is as high as the picture
// plus 2, or 59 without a picture, and ends in an etched line.
//
// Creating the strip, setting its picture and painting it happen under one
// process-wide lock.
#include <windows.h>

#include <string>

#include "platform/win32/Bitmaps.h"

namespace zv::win32 {

// Colours, margins and heights of the strip.
struct StripLayout {
  COLORREF background = RGB(255, 255, 255);
  COLORREF text = RGB(0, 0, 0);
  int top = 14;                   // y of the title
  int left = 12;                  // x of both lines
  int heightWithoutPicture = 59;  // the strip's height when it has no picture
  int lineGap = 4;                // the version line's y is lineGap + 2 * top
};

class WizTrackWnd {
 public:
  static constexpr int kControlId = 103;
  static constexpr const wchar_t* kClassName = L"CWizTrackWnd";

  WizTrackWnd() = default;
  ~WizTrackWnd();
  WizTrackWnd(const WizTrackWnd&) = delete;
  WizTrackWnd& operator=(const WizTrackWnd&) = delete;

  // Creates the strip as a visible child of the dialog, as wide as its client
  // area; textFont is the dialog's font (not owned; it must outlive the
  // strip), the title gets a bold copy of it. The picture set before, if any,
  // decides the height. False when the window cannot be created.
  bool Create(HWND dialog, HFONT textFont, const std::wstring& title, const std::wstring& versionLine);
  // Takes the picture over, re-creates the strip window with the picture's
  // height and has it repainted. A handle that is not a usable bitmap (or
  // none) counts as no picture.
  void SetPicture(UniqueBitmap picture);
  // Replaces the version line and has the strip repainted.
  void SetVersionText(const std::wstring& text);

  // The strip window while it exists.
  HWND Window() const { return window_; }

 private:
  bool CreateWindowLocked();
  void DestroyWindowLocked();
  void Paint(HDC dc);
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  StripLayout layout_;
  HWND dialog_ = nullptr;
  HFONT textFont_ = nullptr;  // the dialog's
  UniqueGdiFont boldFont_;
  std::wstring title_;
  std::wstring versionLine_;
  UniqueBitmap picture_;
  bool hasPicture_ = false;
  int pictureX_ = 0;  // added to the right edge: minus the picture's width
  int pictureY_ = 0;
  HWND window_ = nullptr;  // destroyed by this object or, first, with the dialog
};

}  // namespace zv::win32
