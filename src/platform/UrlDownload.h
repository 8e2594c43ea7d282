#pragma once
// The system's URL download service (URLDownloadToFileW and its helpers), as
// the file download needs it. Every call works on the calling thread.
#include <cstdint>
#include <string>

namespace zv::platform {

// Receives the progress of a download: bytes so far, bytes in all (0 when
// unknown). Called on the downloading thread.
class DownloadProgress {
 public:
  virtual ~DownloadProgress() = default;
  virtual void OnProgress(uint32_t done, uint32_t total) = 0;
  // The end of the body: bytes received, bytes announced (0 when unknown).
  // Fewer received than announced means the body was cut off, even when the
  // download then reports success (Wine's does). Ignored unless overridden.
  virtual void OnDownloadEnd(uint32_t received, uint32_t announced) {}
};

// HRESULT values that cross this seam.
constexpr int32_t kSOk = 0;
constexpr int32_t kEAbort = static_cast<int32_t>(0x80004004u);          // E_ABORT
constexpr int32_t kInetEDownloadFailure = static_cast<int32_t>(0x800C0008u);  // INET_E_DOWNLOAD_FAILURE
constexpr int32_t kInetEConnectionTimeout = static_cast<int32_t>(0x800C000Bu);  // INET_E_CONNECTION_TIMEOUT

// Bounds of one download. The download is aborted when no data arrived for
// stallMs (the result is kInetEConnectionTimeout) or when more than maxBytes
// arrived (the result is kEAbort).
struct DownloadLimits {
  uint32_t stallMs = 60'000;
  uint64_t maxBytes = 256ull << 20;
};

class UrlDownload {
 public:
  virtual ~UrlDownload() = default;
  // CoInitialize for the calling thread: the HRESULT (negative = failed, and
  // then EndThreadUse must not be called).
  virtual int32_t BeginThreadUse() = 0;
  // CoUninitialize, paired with a successful BeginThreadUse.
  virtual void EndThreadUse() = 0;
  // DeleteUrlCacheEntryW; the result is of no interest.
  virtual void DeleteCacheEntry(const std::wstring& url) = 0;
  // URLDownloadToFileW into path: S_OK (0) when the file has been written,
  // else the failure's HRESULT. progress (may be null) receives the
  // downloading-data notifications. The download keeps to limits.
  virtual int32_t DownloadToFile(const std::wstring& url, const std::wstring& path, DownloadProgress* progress,
                                 const DownloadLimits& limits) = 0;
};

}  // namespace zv::platform
