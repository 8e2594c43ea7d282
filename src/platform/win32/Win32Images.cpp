#include "platform/win32/Win32Images.h"

#include "platform/win32/Bitmaps.h"

namespace zv::win32 {

std::optional<platform::BitmapSize> Win32Images::MeasureBitmap(const std::wstring& path) {
  const UniqueBitmap bitmap = LoadBitmapFile(path);
  const std::optional<SIZE> size = BitmapDimensions(bitmap.get());
  if (!size.has_value()) return std::nullopt;
  return platform::BitmapSize{static_cast<int32_t>(size->cx), static_cast<int32_t>(size->cy)};
}

}  // namespace zv::win32
