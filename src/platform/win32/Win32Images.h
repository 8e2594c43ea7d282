#pragma once
// The picture interface over LoadImageW and GetObjectW.
#include "platform/Images.h"

namespace zv::win32 {

// Stateless; one instance may serve every thread.
class Win32Images : public platform::Images {
 public:
  std::optional<platform::BitmapSize> MeasureBitmap(const std::wstring& path) override;
};

}  // namespace zv::win32
