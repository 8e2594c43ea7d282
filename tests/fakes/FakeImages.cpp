#include "fakes/FakeImages.h"

#include <cstdio>

namespace zv::fakes {

std::optional<platform::BitmapSize> FakeImages::MeasureBitmap(const std::wstring& path) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    measured_.push_back(path);
  }
  if (whileMeasuring) whileMeasuring();
  const std::optional<std::string> content = files_.ReadFileBytes(path, 64);
  if (!content.has_value()) return std::nullopt;
  int width = 0;
  int height = 0;
  char rest = 0;
  if (std::sscanf(content->c_str(), "bitmap %dx%d%c", &width, &height, &rest) != 2) return std::nullopt;
  return platform::BitmapSize{width, height};
}

std::string FakeImages::Bitmap(int32_t width, int32_t height) {
  return "bitmap " + std::to_string(width) + "x" + std::to_string(height);
}

std::vector<std::wstring> FakeImages::Measured() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return measured_;
}

}  // namespace zv::fakes
