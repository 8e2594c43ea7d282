#pragma once
// The files the service hands out under its base path: workers, the ad
// viewer, banners. Read from one folder on every request, so a test may
// replace a file while the service runs.
#include <optional>
#include <string>
#include <string_view>

#include "Reply.h"

namespace zv::server {

class StaticFiles {
 public:
  // An empty folder name serves nothing.
  explicit StaticFiles(std::string folder);

  // The reply for a path relative to the base path ("ZVSolvaneWorker.exe",
  // "Banner/Banner_Photo_Tool_6.bmp"), or nothing when there is no such
  // regular file inside the folder. Empty segments are skipped ("a//b" is
  // "a/b"); paths with "." or ".." segments, backslashes or NUL bytes are
  // never served, nor anything a symbolic link leads out of the folder to.
  std::optional<Reply> Serve(std::string_view relativePath) const;

  // The Content-Type for a file name, by its extension.
  static std::string ContentTypeFor(std::string_view name);

 private:
  std::string folder_;  // canonical, empty when nothing is served
};

}  // namespace zv::server
