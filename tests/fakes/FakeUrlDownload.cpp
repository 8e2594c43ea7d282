#include "fakes/FakeUrlDownload.h"

namespace zv::fakes {

int32_t FakeUrlDownload::DownloadToFile(const std::wstring& url, const std::wstring& path,
                                        platform::DownloadProgress* progress) {
  std::pair<int32_t, std::string> answer{platform::kInetEDownloadFailure, std::string()};
  {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.push_back(url);
    auto found = answers_.find(url);
    if (found != answers_.end()) answer = found->second;
  }
  if (answer.first != platform::kSOk) return answer.first;
  const auto size = static_cast<uint32_t>(answer.second.size());
  if (progress != nullptr) progress->OnProgress(size, size);
  files_.AddFile(path, answer.second);
  return platform::kSOk;
}

void FakeUrlDownload::Serve(const std::wstring& url, const std::string& content) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[url] = {platform::kSOk, content};
}

void FakeUrlDownload::Fail(const std::wstring& url, int32_t hresult) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[url] = {hresult, std::string()};
}

std::vector<std::wstring> FakeUrlDownload::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return requests_;
}

}  // namespace zv::fakes
