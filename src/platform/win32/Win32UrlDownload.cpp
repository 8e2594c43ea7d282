#include "platform/win32/Win32UrlDownload.h"

#include <windows.h>

namespace zv::win32 {

int32_t Win32UrlDownload::BeginThreadUse() { return static_cast<int32_t>(E_NOTIMPL); }
void Win32UrlDownload::EndThreadUse() {}
void Win32UrlDownload::DeleteCacheEntry(const std::wstring&) {}
int32_t Win32UrlDownload::DownloadToFile(const std::wstring&, const std::wstring&, platform::DownloadProgress*) {
  return static_cast<int32_t>(E_NOTIMPL);
}

}  // namespace zv::win32
