#include "platform/win32/Win32UrlDownload.h"

#include <windows.h>
#include <urlmon.h>
#include <wininet.h>

#include "platform/win32/DownloadCallback.h"

namespace zv::win32 {

int32_t Win32UrlDownload::BeginThreadUse() { return static_cast<int32_t>(::CoInitialize(nullptr)); }

void Win32UrlDownload::EndThreadUse() { ::CoUninitialize(); }

void Win32UrlDownload::DeleteCacheEntry(const std::wstring& url) { ::DeleteUrlCacheEntryW(url.c_str()); }

int32_t Win32UrlDownload::DownloadToFile(const std::wstring& url, const std::wstring& path,
                                         platform::DownloadProgress* progress) {
  if (progress == nullptr) {
    return static_cast<int32_t>(::URLDownloadToFileW(nullptr, url.c_str(), path.c_str(), 0, nullptr));
  }
  DownloadCallback callback(*progress);
  return static_cast<int32_t>(::URLDownloadToFileW(nullptr, url.c_str(), path.c_str(), 0, &callback));
}

}  // namespace zv::win32
