#pragma once
// Pictures as the core needs them: whether a file loads as a bitmap, and its
// size. The core decides what it accepts; the platform only loads and measures.
#include <cstdint>
#include <optional>
#include <string>

namespace zv::platform {

struct BitmapSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const BitmapSize& other) const { return width == other.width && height == other.height; }
};

class Images {
 public:
  virtual ~Images() = default;
  // Loads the file as a device-independent bitmap in its own size (as the
  // title strip loads its picture) and reads its width and height; nothing
  // when the file does not load as a bitmap.
  virtual std::optional<BitmapSize> MeasureBitmap(const std::wstring& path) = 0;
};

}  // namespace zv::platform
