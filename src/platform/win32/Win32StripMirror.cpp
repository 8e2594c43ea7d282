#include "platform/win32/Win32StripMirror.h"

#include "platform/win32/main/DialogTemplate.h"

namespace zv::win32 {

static_assert(IDB_BANNER == kBuiltInBannerId, "the resource script and the strip must agree on the banner's id");

UniqueBitmap LoadStripPicture(const StripModel& strip, HINSTANCE module) {
  switch (strip.picture) {
    case BannerPicture::File:
      return LoadBitmapFile(strip.pictureFile);
    case BannerPicture::BuiltIn:
      return LoadBitmapResource(module, kBuiltInBannerId);
    case BannerPicture::None:
      break;
  }
  return UniqueBitmap();
}

void Win32StripMirror::Attach(HWND dialog, HINSTANCE module, const StripModel& strip) {
  module_ = module;
  attached_ = true;
  pictureLoads_ = strip.pictureLoads;
  versionLine_ = strip.versionLine;
  strip_.SetPicture(LoadStripPicture(strip, module));
  auto font = reinterpret_cast<HFONT>(::SendMessageW(dialog, WM_GETFONT, 0, 0));
  strip_.Create(dialog, font, strip.title, strip.versionLine);
}

void Win32StripMirror::Mirror(const StripModel& strip) {
  if (!attached_) return;
  if (strip.versionLine != versionLine_) {
    versionLine_ = strip.versionLine;
    strip_.SetVersionText(versionLine_);
  }
  if (strip.pictureLoads != pictureLoads_) {
    pictureLoads_ = strip.pictureLoads;
    strip_.SetPicture(LoadStripPicture(strip, module_));
  }
}

}  // namespace zv::win32
