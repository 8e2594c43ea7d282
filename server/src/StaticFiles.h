#pragma once
// The files the service hands out under its base path: workers, the ad
// viewer, banners. Read from the folders on every request, so a test may
// replace a file while the service runs.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Reply.h"

namespace zv::server {

class StaticFiles {
 public:
  // Folders that do not exist serve nothing.
  explicit StaticFiles(const std::vector<std::string>& folders);

  // The reply for a path relative to the base path ("ZVSolvaneWorker.exe",
  // "Banner/Banner_Photo_Tool_6.bmp"), or nothing when there is no such
  // regular file inside one of the folders (the first that has it). Empty segments are skipped ("a//b" is
  // "a/b"); paths with "." or ".." segments, backslashes or NUL bytes are
  // never served, nor anything a symbolic link leads out of the folder to.
  std::optional<Reply> Serve(std::string_view relativePath) const;

  // The Content-Type for a file name, by its extension.
  static std::string ContentTypeFor(std::string_view name);

 private:
  std::vector<std::string> folders_;  // canonical
};

}  // namespace zv::server
