#pragma once
// Bitmaps under test control, described by the file's content in the fake
// file system: a file whose text is Bitmap(w, h) ("bitmap 160x59") loads as
// a bitmap of that size; any other content, or no file, does not load.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/FakeFileSystem.h"
#include "platform/Images.h"

namespace zv::fakes {

class FakeImages : public platform::Images {
 public:
  explicit FakeImages(FakeFileSystem& files) : files_(files) {}

  std::optional<platform::BitmapSize> MeasureBitmap(const std::wstring& path) override;

  // The content of a file that loads as a bitmap of that size.
  static std::string Bitmap(int32_t width, int32_t height);

  // Runs at each measuring, before the file is read.
  std::function<void()> whileMeasuring;

  // The paths measured, in order.
  std::vector<std::wstring> Measured() const;

 private:
  FakeFileSystem& files_;
  mutable std::mutex mutex_;
  std::vector<std::wstring> measured_;
};

}  // namespace zv::fakes
