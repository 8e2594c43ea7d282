#pragma once
// Mirrors the dialog model's title strip onto the window: creates the strip
// when the dialog window is made, replaces its version line when the model's
// changes, and loads the banner picture again (re-creating the strip) each
// time the model counts a new banner load.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/DialogModel.h"
#include "platform/win32/WizTrackWnd.h"

namespace zv::win32 {

// The built-in banner picture.
inline constexpr int kBuiltInBannerId = 130;

// The picture the model names: the file (LoadImageW from the file, in its
// own size, as a DIB section), bitmap resource 130 of the module, or none.
UniqueBitmap LoadStripPicture(const StripModel& strip, HINSTANCE module);

class Win32StripMirror {
 public:
  // Creates the strip on the dialog, with the dialog's font, from the model.
  void Attach(HWND dialog, HINSTANCE module, const StripModel& strip);
  void Mirror(const StripModel& strip);
  HWND Window() const { return strip_.Window(); }

 private:
  HINSTANCE module_ = nullptr;
  bool attached_ = false;
  uint32_t pictureLoads_ = 0;
  std::wstring versionLine_;
  WizTrackWnd strip_;
};

}  // namespace zv::win32
