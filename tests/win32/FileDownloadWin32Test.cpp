// Downloads through the real URL download service under Wine, against a
// small HTTP server on the loopback address: what lands under the final name
// for a whole body, an error status and a body cut off, the progress the
// service reports, and the second try over http.
#include "platform/win32/Win32Platform.h"  // first: keeps windows.h from renaming interface methods
#include "platform/win32/Win32UrlDownload.h"

#include "LoopbackFileServer.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "net/FileDownload.h"
#include "../fakes/RecordingProgress.h"

namespace zv::win32 {
namespace {

// Every file in the folder (names only).
std::vector<std::wstring> FilesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found = {};
  const HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.push_back(found.cFileName);
  } while (::FindNextFileW(search, &found));
  ::FindClose(search);
  return names;
}

std::string ReadAll(const std::wstring& path) {
  std::ifstream in(path.c_str(), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::wstring& path, const std::string& content) {
  std::ofstream(path.c_str(), std::ios::binary) << content;
}

std::string RandomBytes(size_t size) {
  std::mt19937 random(size);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Accepts only what starts like a program, as a signature check would refuse
// an error page.
bool StartsLikeAProgram(const std::wstring& path) { return ReadAll(path).rfind("MZ", 0) == 0; }

class FileDownloadWin32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server_.Listening());
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(::GetTempPathW(MAX_PATH + 1, temp), 0u);
    folder_ = std::wstring(temp) + L"ZV Download Test " + std::to_wstring(::GetCurrentProcessId()) + L"\\";
  }
  void TearDown() override {
    for (const std::wstring& name : FilesIn(folder_)) ::DeleteFileW((folder_ + name).c_str());
    ::RemoveDirectoryW(folder_.c_str());
    // The service keeps a copy of every body in the prefix's Internet cache.
    for (const std::wstring& url : fetched_) windows_.Get().downloads.DeleteCacheEntry(url);
  }

  bool Download(const std::wstring& url, const std::wstring& name, platform::DownloadProgress* progress = nullptr,
                const AcceptDownloadedFile& accept = {}) {
    Fetched(url);
    return DownloadFile(windows_.Get(), url, folder_, name, true, progress, accept);
  }
  void Fetched(const std::wstring& url) {
    fetched_.push_back(url);
    if (url.rfind(L"https://", 0) == 0) fetched_.push_back(L"http://" + url.substr(8));
  }

  LoopbackFileServer server_;
  Win32Platform windows_;
  std::wstring folder_;
  std::vector<std::wstring> fetched_;
};

TEST_F(FileDownloadWin32Test, AWholeBodyLandsUnderTheFinalNameWithGrowingProgress) {
  const std::string body = "MZ" + RandomBytes(256 * 1024);
  server_.Add("/worker.exe", {200, body, std::string::npos, 16 * 1024, 20});
  fakes::RecordingProgress progress;
  std::vector<std::wstring> checked;
  const auto accept = [&](const std::wstring& path) {
    checked.push_back(path);
    return StartsLikeAProgram(path);
  };

  ASSERT_TRUE(Download(server_.Url("/worker.exe"), L"worker.exe", &progress, accept));

  EXPECT_EQ(ReadAll(folder_ + L"worker.exe"), body);
  EXPECT_EQ(FilesIn(folder_), std::vector<std::wstring>{L"worker.exe"});
  ASSERT_EQ(checked.size(), 1u);
  const std::wstring expectedTemp = folder_ + L"worker.exe." + std::to_wstring(::GetCurrentProcessId()) + L"-" +
                                    std::to_wstring(::GetCurrentThreadId()) + L".part";
  EXPECT_EQ(checked[0], expectedTemp);

  // The body arrives in pieces, so the service reports it as it grows.
  ASSERT_GE(progress.steps.size(), 2u);
  for (size_t i = 0; i < progress.steps.size(); ++i) {
    EXPECT_EQ(progress.steps[i].second, body.size());
    if (i > 0) {
      EXPECT_GE(progress.steps[i].first, progress.steps[i - 1].first);
    }
  }
  EXPECT_LT(progress.steps.front().first, body.size());
  ASSERT_EQ(progress.ends.size(), 1u);
  EXPECT_EQ(progress.ends[0], std::make_pair(static_cast<uint32_t>(body.size()), static_cast<uint32_t>(body.size())));
}

TEST_F(FileDownloadWin32Test, AnErrorStatusNeverReachesTheFinalNameWhenTheCheckRefusesIt) {
  server_.Add("/missing.exe", {404, "<html><body>404 Not Found</body></html>"});

  // What the service itself makes of a 404 (Wine: S_OK, the page saved).
  Win32UrlDownload service;
  ASSERT_GE(service.BeginThreadUse(), 0);
  const std::wstring direct = folder_ + L"direct.html";
  ::CreateDirectoryW(folder_.c_str(), nullptr);
  Fetched(server_.Url("/missing.exe"));
  const int32_t result = service.DownloadToFile(server_.Url("/missing.exe"), direct, nullptr, platform::DownloadLimits{});
  service.EndThreadUse();
  std::printf("URLDownloadToFileW for a 404: 0x%08X, %s\n", static_cast<unsigned>(result),
              ::GetFileAttributesW(direct.c_str()) == INVALID_FILE_ATTRIBUTES
                  ? "no file"
                  : ("file of " + std::to_string(ReadAll(direct).size()) + " bytes").c_str());
  ::DeleteFileW(direct.c_str());

  WriteAll(folder_ + L"viewer.exe", "MZ old viewer");
  EXPECT_FALSE(Download(server_.Url("/missing.exe"), L"viewer.exe", nullptr, StartsLikeAProgram));
  EXPECT_EQ(ReadAll(folder_ + L"viewer.exe"), "MZ old viewer");
  EXPECT_EQ(FilesIn(folder_), std::vector<std::wstring>{L"viewer.exe"});

  ::DeleteFileW((folder_ + L"viewer.exe").c_str());
  EXPECT_FALSE(Download(server_.Url("/missing.exe"), L"viewer.exe", nullptr, StartsLikeAProgram));
  EXPECT_TRUE(FilesIn(folder_).empty());
}

TEST_F(FileDownloadWin32Test, ABodyCutOffLeavesNothingUnderTheFinalName) {
  // Announced whole, sent in part, then the connection closes. No check: the
  // download itself has to notice.
  const std::string body = "MZ" + RandomBytes(100 * 1000);
  server_.Add("/cut.exe", {200, body, 40 * 1000});
  fakes::RecordingProgress progress;
  EXPECT_FALSE(Download(server_.Url("/cut.exe"), L"cut.exe", &progress));
  EXPECT_TRUE(FilesIn(folder_).empty());
  std::printf("A cut-off body ended with (%u of %u bytes) reported\n", progress.ends.empty() ? 0 : progress.ends[0].first,
              progress.ends.empty() ? 0 : progress.ends[0].second);

  // A good old file stays where it was.
  WriteAll(folder_ + L"cut.exe", "MZ old");
  EXPECT_FALSE(Download(server_.Url("/cut.exe"), L"cut.exe"));
  EXPECT_EQ(FilesIn(folder_), std::vector<std::wstring>{L"cut.exe"});
  EXPECT_EQ(ReadAll(folder_ + L"cut.exe"), "MZ old");
}

TEST_F(FileDownloadWin32Test, AFailedHttpsDownloadIsFetchedAgainOverHttp) {
  const std::string body = "MZ" + RandomBytes(4096);
  server_.Add("/plain.exe", {200, body});
  // The server speaks no TLS: the https attempt fails, the http one succeeds.
  ASSERT_TRUE(Download(server_.Url("/plain.exe", true), L"plain.exe"));
  EXPECT_EQ(ReadAll(folder_ + L"plain.exe"), body);
  EXPECT_EQ(server_.Requests("/plain.exe"), 1);
  EXPECT_EQ(FilesIn(folder_), std::vector<std::wstring>{L"plain.exe"});
}

}  // namespace
}  // namespace zv::win32

namespace zv::win32 {
namespace {

// The limits of one download, through the service itself: a body that stops
// flowing is aborted once the stall limit has passed, a slow body that keeps
// flowing completes, and a body larger than the size limit is aborted.
class DownloadLimitsWin32Test : public FileDownloadWin32Test {
 protected:
  int32_t Fetch(const std::string& route, const platform::DownloadLimits& limits, DWORD& elapsedMs) {
    Win32UrlDownload service;
    EXPECT_GE(service.BeginThreadUse(), 0);
    ::CreateDirectoryW(folder_.c_str(), nullptr);
    Fetched(server_.Url(route));
    const DWORD start = ::GetTickCount();
    const int32_t result = service.DownloadToFile(server_.Url(route), folder_ + L"limited.bin", nullptr, limits);
    elapsedMs = ::GetTickCount() - start;
    service.EndThreadUse();
    return result;
  }
};

TEST_F(DownloadLimitsWin32Test, AStalledBodyIsAbortedBeforeItResumes) {
  const std::string body = RandomBytes(64 * 1024);
  // Half the body, then nothing for 10 s.
  server_.Add("/stalled.bin", {200, body, std::string::npos, body.size() / 2, 10000});

  platform::DownloadLimits limits;
  limits.stallMs = 1500;
  DWORD elapsed = 0;
  EXPECT_EQ(Fetch("/stalled.bin", limits, elapsed), platform::kInetEConnectionTimeout);
  EXPECT_LT(elapsed, 9000u) << "the abort must not wait for the body";
}

TEST_F(DownloadLimitsWin32Test, ASlowBodyThatKeepsFlowingCompletes) {
  const std::string body = RandomBytes(64 * 1024);
  // Pieces of 8 KiB, 300 ms apart: slow, but never silent for the limit.
  server_.Add("/slow.bin", {200, body, std::string::npos, 8 * 1024, 300});

  platform::DownloadLimits limits;
  limits.stallMs = 1500;
  DWORD elapsed = 0;
  EXPECT_EQ(Fetch("/slow.bin", limits, elapsed), platform::kSOk);
  EXPECT_EQ(ReadAll(folder_ + L"limited.bin"), body);
}

TEST_F(DownloadLimitsWin32Test, ABodyLargerThanTheLimitIsAborted) {
  const std::string body = RandomBytes(512 * 1024);
  server_.Add("/large.bin", {200, body, std::string::npos, 16 * 1024, 5});

  platform::DownloadLimits limits;
  limits.maxBytes = 64 * 1024;
  DWORD elapsed = 0;
  EXPECT_EQ(Fetch("/large.bin", limits, elapsed), platform::kEAbort);
}

}  // namespace
}  // namespace zv::win32
