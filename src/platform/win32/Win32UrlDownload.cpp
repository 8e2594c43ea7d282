#include "platform/win32/Win32UrlDownload.h"

#include <windows.h>
#include <urlmon.h>
#include <wininet.h>

#include <atomic>
#include <memory>

#include "platform/win32/DownloadCallback.h"
#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {
namespace {

// How often the caller looks at a running download.
constexpr DWORD kWatchSliceMs = 250;
// How long an aborted download gets to come back before it is left behind.
constexpr uint64_t kAbandonAfterMs = 5000;

// One download on a thread of its own. The job is shared by that thread and
// the caller, so a download the caller leaves behind still has everything
// it uses until it returns.
struct DownloadJob {
  DownloadJob(const std::wstring& fromUrl, const std::wstring& toPath, platform::DownloadProgress* progress,
              uint64_t maxBytes)
      : url(fromUrl), path(toPath), callback(progress, maxBytes), finished(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}

  const std::wstring url;
  const std::wstring path;
  DownloadCallback callback;
  std::atomic<HRESULT> result{E_PENDING};
  UniqueKernelHandle finished;
};

DWORD WINAPI RunDownloadJob(void* parameter) {
  std::unique_ptr<std::shared_ptr<DownloadJob>> holder(static_cast<std::shared_ptr<DownloadJob>*>(parameter));
  const std::shared_ptr<DownloadJob> job = *holder;
  const HRESULT com = ::CoInitialize(nullptr);
  job->result = ::URLDownloadToFileW(nullptr, job->url.c_str(), job->path.c_str(), 0, &job->callback);
  if (SUCCEEDED(com)) ::CoUninitialize();
  ::SetEvent(job->finished.get());
  return 0;
}

}  // namespace

int32_t Win32UrlDownload::BeginThreadUse() { return static_cast<int32_t>(::CoInitialize(nullptr)); }

void Win32UrlDownload::EndThreadUse() { ::CoUninitialize(); }

void Win32UrlDownload::DeleteCacheEntry(const std::wstring& url) { ::DeleteUrlCacheEntryW(url.c_str()); }

// The download runs on a thread of its own while the caller watches it: once
// no new bytes came for the stall limit, or more bytes than allowed, the
// binding is aborted (from the watching thread: the download service does
// not act on an abort asked for inside its own progress notification). A
// download that does not come back within kAbandonAfterMs of the abort (the
// service keeps reading a body that never ends) is left to its thread, which
// then reports to nobody and ends with the process.
int32_t Win32UrlDownload::DownloadToFile(const std::wstring& url, const std::wstring& path,
                                         platform::DownloadProgress* progress, const platform::DownloadLimits& limits) {
  auto job = std::make_shared<DownloadJob>(url, path, progress, limits.maxBytes);
  if (!job->finished) return platform::kInetEDownloadFailure;
  auto* holder = new std::shared_ptr<DownloadJob>(job);
  UniqueKernelHandle thread(::CreateThread(nullptr, 0, &RunDownloadJob, holder, 0, nullptr));
  if (!thread) {
    delete holder;
    return platform::kInetEDownloadFailure;
  }

  bool abortWanted = false;
  bool aborted = false;
  bool stalled = false;
  uint64_t abortWantedAt = 0;
  while (::WaitForSingleObject(job->finished.get(), kWatchSliceMs) == WAIT_TIMEOUT) {
    const uint64_t now = ::GetTickCount64();
    if (!abortWanted && !job->callback.Stopped()) {
      const bool tooLarge = job->callback.TooLarge();
      if (tooLarge || now - job->callback.LastActivity() >= limits.stallMs) {
        abortWanted = true;
        stalled = !tooLarge;
        abortWantedAt = now;
      }
    }
    if (abortWanted && !aborted) aborted = job->callback.Abort();
    if (abortWanted && now - abortWantedAt >= kAbandonAfterMs) {
      job->callback.Detach();
      return stalled ? platform::kInetEConnectionTimeout : platform::kEAbort;
    }
  }

  const HRESULT result = job->result.load();
  // An aborted download leaves its part in the Internet cache: not kept.
  if (FAILED(result)) ::DeleteUrlCacheEntryW(url.c_str());
  if (job->callback.TooLarge()) return platform::kEAbort;
  if (stalled && FAILED(result)) return platform::kInetEConnectionTimeout;
  return static_cast<int32_t>(result);
}

}  // namespace zv::win32
