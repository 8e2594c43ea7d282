// Downloads against the fakes: the log lines in verbose and quiet runs, the
// second try over http, refused addresses, the temporary file and the move
// into place, and the worker's and ad viewer's own rules.
#include "net/FileDownload.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fakes/FakePlatform.h"
#include "fakes/RecordingProgress.h"
#include "log/Log.h"
#include "log/LogApi.h"
#include "sys/FileUtils.h"

namespace zv {
namespace {

using fakes::FakeUrlDownload;

const std::wstring kTemp = L"C:\\Users\\tester\\AppData\\Local\\Temp\\";
const std::wstring kDir = kTemp + L"Banner\\";
const std::wstring kBanner = kDir + L"banner.png";
const std::wstring kBannerPart = kBanner + L".4242-77.part";
const std::wstring kWorkDir = kTemp + L"ZV Software\\ZV Solvane\\Photo Tool 6\\";
const std::wstring kWorker = kWorkDir + L"ZVSolvaneWorker.exe";
const std::wstring kViewer = kWorkDir + L"ZVAdViewer.exe";

constexpr wchar_t kHttpsUrl[] = L"https://files.example/banner.png";
constexpr wchar_t kHttpUrl[] = L"http://files.example/banner.png";
constexpr wchar_t kWorkerUrl[] = L"https://files.example/ZVSolvaneWorker.exe";
constexpr wchar_t kWorkerHttpUrl[] = L"http://files.example/ZVSolvaneWorker.exe";
constexpr wchar_t kViewerUrl[] = L"http://files.example/ZVAdViewer.exe";

constexpr int32_t kResourceNotFound = static_cast<int32_t>(0x800C0005u);  // INET_E_RESOURCE_NOT_FOUND
constexpr int32_t kSecurityProblem = static_cast<int32_t>(0x800C000Eu);   // INET_E_SECURITY_PROBLEM

// The log's bytes for a text (Latin-1, as the log writes it).
std::string N(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out.push_back(static_cast<char>(c));
  return out;
}

std::string Downloading(const std::wstring& url, const std::wstring& path) {
  return "INF Downloading from: '" + N(url) + "' - to: " + N(path);
}
std::string FailedWithCode(const std::wstring& url, int32_t code) {
  return "ERR Download from '" + N(url) + "' failed with Code: " + std::to_string(code);
}
std::string WithoutSsl(const std::wstring& url) { return "INF Try to connect without SSL: " + N(url); }

// A fresh fake platform with the log on it, for one row of a table; the log
// lets go of it again when the row ends.
struct Row {
  Row() {
    fake.machine.SetThreadId(77);
    ResetLogForTests();
    AttachLog(&fake.platform);
    OpenLog(L"DownloadTest");
    before = fake.LevelMessages().size();
  }
  ~Row() { ResetLogForTests(); }
  std::vector<std::string> Logged() const {
    const std::vector<std::string> all = fake.LevelMessages();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  }
  fakes::FakePlatform fake;
  size_t before = 0;
};

class FileDownloadTest : public fakes::FakePlatformFixture {
 protected:
  void SetUp() override {
    FakePlatformFixture::SetUp();
    fake.machine.SetThreadId(77);  // the process id is 4242
    OpenLog(L"DownloadTest");
    program.ProgramName = L"Photo Tool";
    program.ProgramVersionNumber = L"6.2.1";
    mark_ = fake.LevelMessages().size();
  }

  // "<level> <message>" of every line logged since the last call (or SetUp).
  std::vector<std::string> NewLines() {
    std::vector<std::string> all = fake.LevelMessages();
    std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(std::min(mark_, all.size())), all.end());
    mark_ = all.size();
    return lines;
  }

  const platform::Platform& P() const { return fake.platform; }

  ProgramInfo program;

 private:
  size_t mark_ = 0;
};

TEST_F(FileDownloadTest, AttemptsRetriesAndTheirLogLinesInVerboseAndQuietRuns) {
  struct Case {
    const char* name;
    std::function<void(FakeUrlDownload&)> script;
    std::wstring url;
    bool result;
    std::vector<std::wstring> requested;
    std::vector<std::string> verboseLog;  // a quiet run logs only the "Downloading" line
    std::string content;                  // under the final name afterwards (when result)
  };
  const std::wstring twoHttps = L"https://files.example/get?from=https://mirror.example/banner.png";
  const std::wstring twoHttp = L"http://files.example/get?from=http://mirror.example/banner.png";
  const std::vector<Case> cases = {
      {"https served at once",
       [](FakeUrlDownload& d) { d.Serve(kHttpsUrl, "PNG secure"); },
       kHttpsUrl, true, {kHttpsUrl}, {Downloading(kHttpsUrl, kBanner)}, "PNG secure"},
      {"https refused, http served",
       [](FakeUrlDownload& d) {
         d.Fail(kHttpsUrl, kSecurityProblem);
         d.Serve(kHttpUrl, "PNG plain");
       },
       kHttpsUrl, true, {kHttpsUrl, kHttpUrl}, {Downloading(kHttpsUrl, kBanner), WithoutSsl(kHttpUrl)}, "PNG plain"},
      {"any failure code is retried: both fail, the second code is logged",
       [](FakeUrlDownload& d) {
         d.Fail(kHttpsUrl, platform::kEAbort);
         d.Fail(kHttpUrl, kResourceNotFound);
       },
       kHttpsUrl, false, {kHttpsUrl, kHttpUrl},
       {Downloading(kHttpsUrl, kBanner), WithoutSsl(kHttpUrl), FailedWithCode(kHttpUrl, kResourceNotFound)}, ""},
      {"http is not retried",
       [](FakeUrlDownload& d) { d.Fail(kHttpUrl, platform::kInetEDownloadFailure); },
       kHttpUrl, false, {kHttpUrl},
       {Downloading(kHttpUrl, kBanner), FailedWithCode(kHttpUrl, platform::kInetEDownloadFailure)}, ""},
      {"every https:// of the address becomes http://",
       [&](FakeUrlDownload& d) { d.Serve(twoHttp, "PNG mirror"); },
       twoHttps, true, {twoHttps, twoHttp},
       {Downloading(twoHttps, kBanner), WithoutSsl(twoHttp)}, "PNG mirror"},
      {"a body cut off with success is a failure, and retried",
       [](FakeUrlDownload& d) {
         d.CutOff(kHttpsUrl, "PNG", 10);
         d.Serve(kHttpUrl, "PNG plain!");
       },
       kHttpsUrl, true, {kHttpsUrl, kHttpUrl},
       {Downloading(kHttpsUrl, kBanner), "ERR Download from '" + N(kHttpsUrl) + "' broke off after 3 of 10 bytes",
        WithoutSsl(kHttpUrl)},
       "PNG plain!"},
      {"a cut-off http body fails with the download failure code",
       [](FakeUrlDownload& d) { d.CutOff(kHttpUrl, "PN", 10); },
       kHttpUrl, false, {kHttpUrl},
       {Downloading(kHttpUrl, kBanner), "ERR Download from '" + N(kHttpUrl) + "' broke off after 2 of 10 bytes",
        FailedWithCode(kHttpUrl, platform::kInetEDownloadFailure)},
       ""},
      {"a failure that leaves part of the body behind",
       [](FakeUrlDownload& d) { d.Script(kHttpUrl, {platform::kEAbort, std::string("PN"), std::nullopt}); },
       kHttpUrl, false, {kHttpUrl}, {Downloading(kHttpUrl, kBanner), FailedWithCode(kHttpUrl, platform::kEAbort)},
       ""},
  };
  for (const Case& c : cases) {
    for (const bool verbose : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (verbose ? " (verbose)" : " (quiet)"));
      Row row;
      fakes::FakePlatform& local = row.fake;
      c.script(local.downloads);

      EXPECT_EQ(DownloadFile(local.platform, c.url, kDir, L"banner.png", verbose), c.result);

      EXPECT_EQ(row.Logged(), verbose ? c.verboseLog : std::vector<std::string>{c.verboseLog.front()});
      EXPECT_EQ(local.downloads.Requests(), c.requested);
      for (const auto& download : local.downloads.Downloads()) EXPECT_EQ(download.path, kBannerPart);
      // Only the address asked for leaves the cache.
      EXPECT_EQ(local.downloads.CacheEntriesDeleted(), std::vector<std::wstring>{c.url});
      EXPECT_EQ(local.downloads.ThreadUsesBegun(), 1);
      EXPECT_EQ(local.downloads.ThreadUsesEnded(), 1);
      if (c.result) {
        EXPECT_EQ(local.files.FileContent(kBanner), c.content);
        EXPECT_EQ(local.files.FilesIn(kDir), std::vector<std::wstring>{kBanner});
      } else {
        EXPECT_TRUE(local.files.FilesIn(kDir).empty());
      }
    }
  }
}

TEST_F(FileDownloadTest, AFolderThatCannotBeMadeEndsTheDownloadBeforeItStarts) {
  fake.files.FailCreateDirectory(kDir, 5);
  const std::string cannotCreate =
      "ERR can not create directory " + N(kDir) + " because: \"Access is denied. (5)\"";

  EXPECT_FALSE(DownloadFile(P(), kHttpUrl, kDir, L"banner.png", false));
  const std::vector<std::string> quiet = NewLines();
  ASSERT_FALSE(quiet.empty());  // the folder code's own lines
  for (const auto& line : quiet) EXPECT_EQ(line, cannotCreate);

  EXPECT_FALSE(DownloadFile(P(), kHttpUrl, kDir, L"banner.png", true));
  std::vector<std::string> verbose = quiet;
  verbose.push_back(cannotCreate);  // and the download's
  EXPECT_EQ(NewLines(), verbose);

  EXPECT_TRUE(fake.downloads.Requests().empty());
  EXPECT_EQ(fake.downloads.ThreadUsesBegun(), 0);
}

TEST_F(FileDownloadTest, ComThatCannotBeInitialisedEndsTheDownloadSilently) {
  fake.downloads.Serve(kHttpUrl, "PNG");
  fake.downloads.FailThreadUse(static_cast<int32_t>(0x80010106u));  // RPC_E_CHANGED_MODE
  EXPECT_FALSE(DownloadFile(P(), kHttpUrl, kDir, L"banner.png", true));
  EXPECT_TRUE(NewLines().empty());
  EXPECT_TRUE(fake.downloads.Requests().empty());
  EXPECT_TRUE(fake.downloads.CacheEntriesDeleted().empty());
  EXPECT_EQ(fake.downloads.ThreadUsesEnded(), 0);
}

TEST_F(FileDownloadTest, OnlyWebAddressesAndBareFileNamesAreDownloaded) {
  struct Case {
    std::wstring url;
    std::wstring directory;
    std::wstring fileName;
  };
  const std::vector<Case> refused = {
      {L"", kDir, L"banner.png"},
      {L"file:///C:/Windows/notepad.exe", kDir, L"banner.png"},
      {L"C:\\Windows\\notepad.exe", kDir, L"banner.png"},
      {L"\\\\server\\share\\banner.png", kDir, L"banner.png"},
      {L"ftp://files.example/banner.png", kDir, L"banner.png"},
      {L"http://", kDir, L"banner.png"},
      {L"https:///banner.png", kDir, L"banner.png"},
      {L" http://files.example/banner.png", kDir, L"banner.png"},
      {std::wstring(L"http://files.example/\0evil", 26), kDir, L"banner.png"},
      {L"http://files.example/a\r\nHost: b", kDir, L"banner.png"},
      {kHttpUrl, kDir, L""},
      {kHttpUrl, kDir, L"..\\banner.png"},
      {kHttpUrl, kDir, L"sub/banner.png"},
      {kHttpUrl, kDir, L"C:banner.png"},
      {kHttpUrl, kDir, L".."},
      {kHttpUrl, kTemp + L"Banner", L"banner.png"},
      {kHttpUrl, L"", L"banner.png"},
  };
  const size_t directoriesBefore = fake.files.CreateDirectoryCalls().size();
  for (const Case& c : refused) {
    SCOPED_TRACE(N(c.url) + " | " + N(c.directory) + " | " + N(c.fileName));
    EXPECT_FALSE(DownloadFile(P(), c.url, c.directory, c.fileName, false));
    EXPECT_TRUE(NewLines().empty());
    EXPECT_FALSE(DownloadFile(P(), c.url, c.directory, c.fileName, true));
    const std::vector<std::string> lines = NewLines();
    ASSERT_EQ(lines.size(), 1u);  // also for an address with a line break
    EXPECT_EQ(lines[0].rfind("ERR Download refused: ", 0), 0u) << lines[0];
  }
  EXPECT_TRUE(fake.downloads.Requests().empty());
  EXPECT_EQ(fake.files.CreateDirectoryCalls().size(), directoriesBefore);
  EXPECT_EQ(fake.downloads.ThreadUsesBegun(), 0);

  // The scheme is read in any case.
  const std::wstring upper = L"HTTP://files.example/banner.png";
  fake.downloads.Serve(upper, "PNG");
  EXPECT_TRUE(DownloadFile(P(), upper, kDir, L"banner.png", true));
}

TEST_F(FileDownloadTest, TheCheckSeesTheWholeTemporaryFileAndARefusalKeepsTheOldFile) {
  fake.files.AddFile(kBanner, "old banner");
  fake.downloads.ServeErrorPage(kHttpUrl, "<html>404 Not Found</html>");
  std::vector<std::pair<std::wstring, std::string>> seen;
  const auto refuse = [&](const std::wstring& path) {
    seen.emplace_back(path, fake.files.FileContent(path));
    return false;
  };
  EXPECT_FALSE(DownloadFile(P(), kHttpUrl, kDir, L"banner.png", true, nullptr, refuse));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, kBannerPart);
  EXPECT_EQ(seen[0].second, "<html>404 Not Found</html>");
  EXPECT_EQ(fake.files.FilesIn(kDir), std::vector<std::wstring>{kBanner});
  EXPECT_EQ(fake.files.FileContent(kBanner), "old banner");
  EXPECT_EQ(NewLines(), std::vector<std::string>{Downloading(kHttpUrl, kBanner)});  // the check says why

  // Accepted, the new file replaces the old one.
  fake.downloads.Serve(kHttpUrl, "new banner");
  EXPECT_TRUE(DownloadFile(P(), kHttpUrl, kDir, L"banner.png", true, nullptr, [](const std::wstring&) { return true; }));
  EXPECT_EQ(fake.files.FileContent(kBanner), "new banner");
  EXPECT_EQ(fake.files.FilesIn(kDir), std::vector<std::wstring>{kBanner});

  // A failed download is never shown to the check and leaves the old file.
  seen.clear();
  fake.downloads.Fail(kHttpUrl, kResourceNotFound);
  EXPECT_FALSE(DownloadFile(P(), kHttpUrl, kDir, L"banner.png", true, nullptr, refuse));
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(fake.files.FileContent(kBanner), "new banner");
}

TEST_F(FileDownloadTest, AFileThatCannotBeMovedIntoPlaceIsAFailureAndLeavesNoTemporaryFile) {
  fake.files.AddFile(kBanner, "in use");
  fake.files.LockFile(kBanner);
  fake.downloads.Serve(kHttpUrl, "new banner");
  EXPECT_FALSE(DownloadFile(P(), kHttpUrl, kDir, L"banner.png", true));
  EXPECT_EQ(NewLines(), (std::vector<std::string>{
                            Downloading(kHttpUrl, kBanner),
                            "ERR can not move " + N(kBannerPart) + " to " + N(kBanner) +
                                " because: \"Access is denied. (5)\"",
                        }));
  EXPECT_EQ(fake.files.FilesIn(kDir), std::vector<std::wstring>{kBanner});
  EXPECT_EQ(fake.files.FileContent(kBanner), "in use");
}

TEST_F(FileDownloadTest, ProgressReachesTheCallersReceiver) {
  fakes::RecordingProgress progress;
  fake.downloads.Serve(kHttpUrl, "0123456789");
  EXPECT_TRUE(DownloadFile(P(), kHttpUrl, kDir, L"banner.png", true, &progress));
  using Steps = fakes::RecordingProgress::Counts;
  EXPECT_EQ(progress.steps, (Steps{{5, 10}, {10, 10}}));
  EXPECT_EQ(progress.ends, (Steps{{10, 10}}));
}

TEST_F(FileDownloadTest, DownloadWorkerResults) {
  struct Case {
    const char* name;
    std::function<void(fakes::FakePlatform&)> setUp;
    bool accept;
    int32_t result;
    std::vector<std::string> logged;
    std::optional<std::string> worker;  // under the final name afterwards
    std::vector<std::wstring> requested;
  };
  const std::string cantDownload = "ERR Can\xB4t download " + N(kWorkerUrl) + " -> " + N(kWorker);
  const std::vector<Case> cases = {
      {"fresh download", [](fakes::FakePlatform& f) { f.downloads.Serve(kWorkerUrl, "MZ new"); }, true, 0,
       {Downloading(kWorkerUrl, kWorker)}, "MZ new", {kWorkerUrl}},
      {"an old worker is replaced",
       [](fakes::FakePlatform& f) {
         f.files.AddFile(kWorker, "MZ old");
         f.downloads.Serve(kWorkerUrl, "MZ new");
       },
       true, 0, {Downloading(kWorkerUrl, kWorker)}, "MZ new", {kWorkerUrl}},
      {"over http when https fails",
       [](fakes::FakePlatform& f) { f.downloads.Serve(kWorkerHttpUrl, "MZ plain"); }, true, 0,
       {Downloading(kWorkerUrl, kWorker), WithoutSsl(kWorkerHttpUrl)}, "MZ plain", {kWorkerUrl, kWorkerHttpUrl}},
      {"a running old worker: 12 and no download",
       [](fakes::FakePlatform& f) {
         f.files.AddFile(kWorker, "MZ running");
         f.files.LockFile(kWorker);
         f.downloads.Serve(kWorkerUrl, "MZ new");
       },
       true, 12, {"ERR Can\xB4t delete " + N(kWorker)}, "MZ running", {}},
      {"a failed download: 13, and the old worker is gone",
       [](fakes::FakePlatform& f) {
         f.files.AddFile(kWorker, "MZ old");
         f.downloads.Fail(kWorkerUrl, kResourceNotFound);
         f.downloads.Fail(kWorkerHttpUrl, kResourceNotFound);
       },
       true, 13,
       {Downloading(kWorkerUrl, kWorker), WithoutSsl(kWorkerHttpUrl), FailedWithCode(kWorkerHttpUrl, kResourceNotFound),
        cantDownload},
       std::nullopt, {kWorkerUrl, kWorkerHttpUrl}},
      {"a refused download: 13 after the check's line",
       [](fakes::FakePlatform& f) { f.downloads.ServeErrorPage(kWorkerUrl, "<html>404</html>"); }, false, 13,
       {Downloading(kWorkerUrl, kWorker), "ERR Worker refused: unsigned", cantDownload}, std::nullopt, {kWorkerUrl}},
      {"a cut-off download: 13",
       [](fakes::FakePlatform& f) {
         f.downloads.CutOff(kWorkerUrl, "MZ", 4096);
         f.downloads.CutOff(kWorkerHttpUrl, "MZ", 4096);
       },
       true, 13,
       {Downloading(kWorkerUrl, kWorker), "ERR Download from '" + N(kWorkerUrl) + "' broke off after 2 of 4096 bytes",
        WithoutSsl(kWorkerHttpUrl), "ERR Download from '" + N(kWorkerHttpUrl) + "' broke off after 2 of 4096 bytes",
        FailedWithCode(kWorkerHttpUrl, platform::kInetEDownloadFailure), cantDownload},
       std::nullopt, {kWorkerUrl, kWorkerHttpUrl}},
      {"a stalled download: 13 after the stall line",
       [](fakes::FakePlatform& f) {
         f.downloads.Fail(kWorkerUrl, platform::kInetEConnectionTimeout);
         f.downloads.Fail(kWorkerHttpUrl, platform::kInetEConnectionTimeout);
       },
       true, 13,
       {Downloading(kWorkerUrl, kWorker), "ERR Download from '" + N(kWorkerUrl) + "' stopped: no data for 60000 ms",
        WithoutSsl(kWorkerHttpUrl), "ERR Download from '" + N(kWorkerHttpUrl) + "' stopped: no data for 60000 ms",
        FailedWithCode(kWorkerHttpUrl, platform::kInetEConnectionTimeout), cantDownload},
       std::nullopt, {kWorkerUrl, kWorkerHttpUrl}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Row row;
    fakes::FakePlatform& local = row.fake;
    c.setUp(local);
    std::vector<std::wstring> checked;
    const auto check = [&](const std::wstring& path) {
      checked.push_back(path);
      if (!c.accept) LogError(L"Worker refused: unsigned");
      return c.accept;
    };

    EXPECT_EQ(DownloadWorker(local.platform, kWorkerUrl, program, nullptr, check), c.result);

    EXPECT_EQ(row.Logged(), c.logged);
    EXPECT_EQ(local.downloads.Requests(), c.requested);
    EXPECT_EQ(local.files.FileExistsHere(kWorker), c.worker.has_value());
    if (c.worker) {
      EXPECT_EQ(local.files.FileContent(kWorker), *c.worker);
    }
    // Nothing else is left in the work directory: no temporary file.
    EXPECT_EQ(local.files.FilesIn(kWorkDir).size(), c.worker ? 1u : 0u);
    for (const std::wstring& path : checked) {
      EXPECT_EQ(path.rfind(kWorker + L".", 0), 0u);
      EXPECT_EQ(path.substr(path.size() - 5), L".part");
    }
  }
}

TEST_F(FileDownloadTest, DownloadWorkerPassesProgressOn) {
  fakes::RecordingProgress progress;
  fake.downloads.Serve(kWorkerUrl, "MZ");
  EXPECT_EQ(DownloadWorker(P(), kWorkerUrl, program, &progress), 0);
  EXPECT_EQ(progress.steps.size(), 2u);
  EXPECT_EQ(fake.files.FileContent(kWorker), "MZ");
}

TEST_F(FileDownloadTest, TheAdViewerOnlyWarnsAndIsTriedEvenWhenTheOldOneStays) {
  const std::string cantDownload = "WAR Can\xB4t download " + N(kViewerUrl) + " -> " + N(kViewer);

  fake.downloads.Serve(kViewerUrl, "MZ viewer");
  DownloadAdViewer(P(), kViewerUrl, program);
  EXPECT_EQ(NewLines(), std::vector<std::string>{Downloading(kViewerUrl, kViewer)});
  EXPECT_EQ(fake.files.FileContent(kViewer), "MZ viewer");

  // A viewer still showing: not deleted, still downloaded, not moved in place.
  fake.files.LockFile(kViewer);
  fake.downloads.Serve(kViewerUrl, "MZ viewer 2");
  DownloadAdViewer(P(), kViewerUrl, program);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{
                            "WAR Can\xB4t delete " + N(kViewer),
                            Downloading(kViewerUrl, kViewer),
                            "ERR can not move " + N(kViewer + L".4242-77.part") + " to " + N(kViewer) +
                                " because: \"Access is denied. (5)\"",
                            cantDownload,
                        }));
  EXPECT_EQ(fake.downloads.Requests().size(), 2u);
  EXPECT_EQ(fake.files.FileContent(kViewer), "MZ viewer");
  fake.files.UnlockFile(kViewer);

  // Failed: the viewer's own line is a warning; the old file was deleted first.
  fake.downloads.Fail(kViewerUrl, kResourceNotFound);
  DownloadAdViewer(P(), kViewerUrl, program);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{Downloading(kViewerUrl, kViewer),
                                                  FailedWithCode(kViewerUrl, kResourceNotFound), cantDownload}));
  EXPECT_TRUE(fake.files.FilesIn(kWorkDir).empty());

  // An error page saved as success is not a program and is not kept.
  fake.downloads.ServeErrorPage(kViewerUrl, "<html>404</html>");
  DownloadAdViewer(P(), kViewerUrl, program);
  EXPECT_EQ(NewLines(), (std::vector<std::string>{Downloading(kViewerUrl, kViewer),
                                                  "WAR Download from '" + N(kViewerUrl) + "' is not a program",
                                                  cantDownload}));
  EXPECT_TRUE(fake.files.FilesIn(kWorkDir).empty());
}

}  // namespace
}  // namespace zv

namespace zv {
namespace {

// The bounds every download gets: a minute without data and 256 MiB, or the
// shorter stall limit the debug value asks for; a longer, zero or mistyped
// value changes nothing.
TEST_F(FileDownloadTest, EveryDownloadIsBoundedInStallTimeAndSize) {
  const auto dword = [](uint32_t v) {
    return platform::RegValue{win::kRegDword, {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                               static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)}};
  };
  struct Case {
    const char* name;
    std::optional<platform::RegValue> stored;
    uint32_t stallMs;
  };
  const std::vector<Case> cases = {
      {"unset", std::nullopt, 60000},
      {"shorter", dword(1500), 1500},
      {"zero", dword(0), 60000},
      {"longer", dword(600000), 60000},
      {"text", platform::RegValue{win::kRegSz, {'9', 0, 0, 0}}, 60000},
  };
  const std::wstring client = L"Software\\Zarvo\\Zarvo Solvane";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Row row;
    if (c.stored) row.fake.registry.SetRaw(win::Hive::CurrentUser, client, L"DebugDownloadStallMs", c.stored->type,
                                           c.stored->data);
    row.fake.downloads.Serve(kHttpsUrl, "banner");
    EXPECT_TRUE(DownloadFile(row.fake.platform, kHttpsUrl, kDir, L"banner.png", true));
    const auto downloads = row.fake.downloads.Downloads();
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0].limits.stallMs, c.stallMs);
    EXPECT_EQ(downloads[0].limits.maxBytes, 256ull << 20);
  }
}

}  // namespace
}  // namespace zv
