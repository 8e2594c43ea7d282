#pragma once
// The URL download interface over COM and URLDownloadToFileW.
#include "platform/UrlDownload.h"

namespace zv::win32 {

// Stateless; one instance may serve every thread.
class Win32UrlDownload : public platform::UrlDownload {
 public:
  int32_t BeginThreadUse() override;
  void EndThreadUse() override;
  void DeleteCacheEntry(const std::wstring& url) override;
  // Runs URLDownloadToFileW on a thread of its own (with its own COM
  // initialisation) and aborts it past the limits.
  int32_t DownloadToFile(const std::wstring& url, const std::wstring& path, platform::DownloadProgress* progress,
                         const platform::DownloadLimits& limits) override;
};

}  // namespace zv::win32
