#include "platform/win32/Bitmaps.h"

namespace zv::win32 {

UniqueBitmap LoadBitmapFile(const std::wstring& path) {
  return UniqueBitmap(static_cast<HBITMAP>(::LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0,
                                                        LR_LOADFROMFILE | LR_DEFAULTSIZE | LR_CREATEDIBSECTION)));
}

UniqueBitmap LoadBitmapResource(HINSTANCE module, int resourceId) {
  return UniqueBitmap(static_cast<HBITMAP>(
      ::LoadImageW(module, MAKEINTRESOURCEW(resourceId), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
}

std::optional<SIZE> BitmapDimensions(HGDIOBJ bitmap) {
  if (!bitmap || ::GetObjectType(bitmap) != OBJ_BITMAP) return std::nullopt;
  BITMAP description{};
  if (::GetObjectW(bitmap, sizeof(description), &description) != sizeof(description)) return std::nullopt;
  if (description.bmWidth <= 0 || description.bmHeight == 0) return std::nullopt;
  const LONG height = description.bmHeight < 0 ? -description.bmHeight : description.bmHeight;
  return SIZE{description.bmWidth, height};
}

}  // namespace zv::win32
