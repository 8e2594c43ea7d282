#include "fakes/FakeUrlDownload.h"

namespace zv::fakes {

int32_t FakeUrlDownload::BeginThreadUse() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (beginResult_ >= 0) ++begun_;
  return beginResult_;
}

void FakeUrlDownload::EndThreadUse() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++ended_;
}

void FakeUrlDownload::DeleteCacheEntry(const std::wstring& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  cacheDeletes_.push_back(url);
}

int32_t FakeUrlDownload::DownloadToFile(const std::wstring& url, const std::wstring& path,
                                        platform::DownloadProgress* progress, const platform::DownloadLimits& limits) {
  Answer answer{platform::kInetEDownloadFailure, std::nullopt, std::nullopt};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    downloads_.push_back({url, path, progress != nullptr, limits});
    if (begun_ <= ended_) return kCoENotInitialized;
    auto found = answers_.find(url);
    if (found != answers_.end()) answer = found->second;
  }
  if (answer.written) {
    const auto size = static_cast<uint32_t>(answer.written->size());
    const uint32_t total = answer.announced.value_or(0);
    if (progress != nullptr && size > 1) progress->OnProgress(size / 2, total);
    if (progress != nullptr && size > 0) progress->OnProgress(size, total);
    files_.AddFile(path, *answer.written);
  }
  if (progress != nullptr && answer.announced) {
    progress->OnDownloadEnd(static_cast<uint32_t>(answer.written.value_or(std::string()).size()), *answer.announced);
  }
  return answer.result;
}

void FakeUrlDownload::Script(const std::wstring& url, const Answer& answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[url] = answer;
}

void FakeUrlDownload::Serve(const std::wstring& url, const std::string& content) {
  Script(url, {platform::kSOk, content, static_cast<uint32_t>(content.size())});
}

void FakeUrlDownload::Fail(const std::wstring& url, int32_t hresult) { Script(url, {hresult, std::nullopt, std::nullopt}); }

void FakeUrlDownload::ServeErrorPage(const std::wstring& url, const std::string& page) {
  Script(url, {platform::kSOk, page, 0u});
}

void FakeUrlDownload::CutOff(const std::wstring& url, const std::string& content, uint32_t announced) {
  Script(url, {platform::kSOk, content, announced});
}

std::vector<std::wstring> FakeUrlDownload::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::wstring> urls;
  for (const Request& request : downloads_) urls.push_back(request.url);
  return urls;
}

std::vector<FakeUrlDownload::Request> FakeUrlDownload::Downloads() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return downloads_;
}

std::vector<std::wstring> FakeUrlDownload::CacheEntriesDeleted() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return cacheDeletes_;
}

int FakeUrlDownload::ThreadUsesBegun() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return begun_;
}

int FakeUrlDownload::ThreadUsesEnded() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ended_;
}

}  // namespace zv::fakes
