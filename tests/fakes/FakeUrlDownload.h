#pragma once
// URL downloads under test control. Each URL answers with a scripted result:
// what lands in the target file (possibly nothing), the progress reported and
// the end-of-body counts. Downloads outside BeginThreadUse/EndThreadUse fail
// with CO_E_NOTINITIALIZED, as they would without COM.
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "fakes/FakeFileSystem.h"
#include "platform/UrlDownload.h"

namespace zv::fakes {

// CoInitialize has not been called on the thread.
constexpr int32_t kCoENotInitialized = static_cast<int32_t>(0x800401F0u);

class FakeUrlDownload : public platform::UrlDownload {
 public:
  // One scripted answer.
  struct Answer {
    int32_t result = platform::kSOk;
    std::optional<std::string> written;  // the target's content afterwards; nothing: not touched
    std::optional<uint32_t> announced;   // the size the end-of-body report announces; nothing: no report
  };
  // One download as it was asked for.
  struct Request {
    std::wstring url;
    std::wstring path;
    bool withProgress = false;
    platform::DownloadLimits limits;
  };

  explicit FakeUrlDownload(FakeFileSystem& files) : files_(files) {}

  int32_t BeginThreadUse() override;
  void EndThreadUse() override;
  void DeleteCacheEntry(const std::wstring& url) override;
  int32_t DownloadToFile(const std::wstring& url, const std::wstring& path, platform::DownloadProgress* progress,
                         const platform::DownloadLimits& limits) override;

  // A URL that answers with content (written to the target, S_OK, progress
  // in two steps, the end with the whole size) ...
  void Serve(const std::wstring& url, const std::string& content);
  // ... or fails with the HRESULT (nothing written) ...
  void Fail(const std::wstring& url, int32_t hresult);
  // ... or any scripted answer. URLs without an answer fail with
  // INET_E_DOWNLOAD_FAILURE.
  void Script(const std::wstring& url, const Answer& answer);
  // Wine's answer to an HTTP error: S_OK with the error page as the file and
  // no size announced.
  void ServeErrorPage(const std::wstring& url, const std::string& page);
  // A body cut off after `content`: S_OK, the part written, the end report
  // announcing the whole size.
  void CutOff(const std::wstring& url, const std::string& content, uint32_t announced);

  // BeginThreadUse answers with this HRESULT (negative: COM is not begun).
  void FailThreadUse(int32_t hresult) { beginResult_ = hresult; }

  std::vector<std::wstring> Requests() const;           // URLs in order
  std::vector<Request> Downloads() const;               // URLs and targets in order
  std::vector<std::wstring> CacheEntriesDeleted() const;
  int ThreadUsesBegun() const;
  int ThreadUsesEnded() const;

 private:
  FakeFileSystem& files_;
  mutable std::mutex mutex_;
  std::map<std::wstring, Answer> answers_;
  std::vector<Request> downloads_;
  std::vector<std::wstring> cacheDeletes_;
  int32_t beginResult_ = platform::kSOk;
  int begun_ = 0;
  int ended_ = 0;
};

}  // namespace zv::fakes
