#include "StaticFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace zv::server {
namespace {

namespace fs = std::filesystem;

// Larger files are not read into memory for a test service.
constexpr std::uintmax_t kMaxFileBytes = 512u << 20;

// The path with empty segments dropped ("/Solvane//Banner/x.bmp" is asked
// for when a base URL ending in '/' is followed by "/Banner/"), or nothing
// when a segment is "." or "..", or the path holds a backslash or NUL byte.
std::optional<std::string> CleanRelativePath(std::string_view path) {
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return std::nullopt;
  std::string clean;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") return std::nullopt;
    if (!segment.empty()) {
      if (!clean.empty()) clean += '/';
      clean += segment;
    }
    start = end + 1;
  }
  if (clean.empty()) return std::nullopt;
  return clean;
}

bool IsInside(const fs::path& folder, const fs::path& file) {
  const auto [folderEnd, fileIt] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return folderEnd == folder.end() && fileIt != file.end();
}

}  // namespace

StaticFiles::StaticFiles(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    std::error_code error;
    const fs::path canonical = fs::canonical(folder, error);
    if (!error) folders_.push_back(canonical.string());
  }
}

std::optional<Reply> StaticFiles::Serve(std::string_view relativePath) const {
  const std::optional<std::string> clean = CleanRelativePath(relativePath);
  if (!clean) return std::nullopt;
  for (const std::string& folder : folders_) {
    std::error_code error;
    const fs::path file = fs::canonical(fs::path(folder) / fs::path(*clean), error);
    if (error || !IsInside(fs::path(folder), file) || !fs::is_regular_file(file, error)) continue;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error || size > kMaxFileBytes) continue;
    std::ifstream in(file, std::ios::binary);
    if (!in) continue;
    Reply reply;
    reply.contentType = ContentTypeFor(relativePath);
    reply.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return reply;
  }
  return std::nullopt;
}

std::string StaticFiles::ContentTypeFor(std::string_view name) {
  const size_t dot = name.rfind('.');
  std::string extension(dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == "png") return "image/png";
  if (extension == "jpg" || extension == "jpeg") return "image/jpeg";
  if (extension == "gif") return "image/gif";
  if (extension == "bmp") return "image/bmp";
  if (extension == "html" || extension == "htm") return "text/html; charset=utf-8";
  if (extension == "txt") return "text/plain; charset=utf-8";
  if (extension == "xml") return "text/xml; charset=utf-8";
  return "application/octet-stream";
}

}  // namespace zv::server
