#pragma once
// URL downloads under test control: URLs answer with a scripted result and,
// on success, content written to the target in the fake file system.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "fakes/FakeFileSystem.h"
#include "platform/UrlDownload.h"

namespace zv::fakes {

class FakeUrlDownload : public platform::UrlDownload {
 public:
  explicit FakeUrlDownload(FakeFileSystem& files) : files_(files) {}

  int32_t BeginThreadUse() override { return 0; }
  void EndThreadUse() override {}
  void DeleteCacheEntry(const std::wstring&) override {}
  int32_t DownloadToFile(const std::wstring& url, const std::wstring& path,
                         platform::DownloadProgress* progress) override;

  // A URL that answers with content (written to the target, S_OK) ...
  void Serve(const std::wstring& url, const std::string& content);
  // ... or fails with the HRESULT (nothing written).
  void Fail(const std::wstring& url, int32_t hresult);

  std::vector<std::wstring> Requests() const;

 private:
  FakeFileSystem& files_;
  mutable std::mutex mutex_;
  std::map<std::wstring, std::pair<int32_t, std::string>> answers_;
  std::vector<std::wstring> requests_;
};

}  // namespace zv::fakes
