#include <gtest/gtest.h>

#include <algorithm>

#include "app/ProgramRecord.h"
#include "app/ZVSolvane.h"
#include "fakes/FakePlatform.h"

namespace zv {
namespace {

using win::Hive;

constexpr wchar_t kProductKey[] = L"Software\\Zarvo\\Zarvo Solvane\\Photo Tool";
constexpr wchar_t kVersionKey[] = L"Software\\Zarvo\\Zarvo Solvane\\Photo Tool\\6.2.1";

class Startup : public fakes::FakePlatformFixture {
 protected:
  void SetUp() override {
    FakePlatformFixture::SetUp();
    fake.internet.Script(L"update.zarvo.example", 0, L"Solvane/ZVSVWebservice.asmx/QuickCheck",
                         fakes::FakeInternet::Outcome::Answer(200, kNoOffers));
  }
  static constexpr const char* kUpdateOffered =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><string>&lt;QuickCheckResponse&gt;"
      "&lt;MaxUpdateableProductVersionExistingOnServer&gt;6.3.0&lt;/MaxUpdateableProductVersionExistingOnServer&gt;"
      "&lt;/QuickCheckResponse&gt;</string>";
  static constexpr const char* kNoOffers =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?><string>&lt;QuickCheckResponse /&gt;</string>";
  int32_t Run(const std::vector<std::wstring>& parameters) {
    ZVSolvane app(fake.platform);
    EXPECT_TRUE(app.InitInstance(parameters));
    return app.ExitInstance();
  }
  const std::vector<std::wstring> kPhotoTool = {L"-ProgramName", L"Photo Tool", L"-ProgramVersion", L"6.2.1",
                                                L"-Language", L"1031", L"-InstalledLocation",
                                                L"C:\\Tools\\Photo", L"-UpdateSilent"};
};

TEST_F(Startup, WritesTheStartLinesInOrderAndEndsWithTheExitCode) {
  fake.processes.SetCommandLine(L"\"C:\\x\\ZVSolvane.exe\" -ProgramName \"Photo Tool\"");
  // The service offers no worker: the silent update run ends with 1.
  EXPECT_EQ(Run(kPhotoTool), 1);

  const std::vector<std::string> expected = {
      "STARTING LOG",
      "Photo Tool(Photo Tool) Solvane v9.3.4 started",
      "ProgramName: Photo Tool",
      "DisplayName: Photo Tool",
      "ProgramVersionNumber: 6.2.1",
      "ProgramInstallDate: ",
      "ProgramLanguage: 1031",
      "IsStubExe: 0",
      "StartParameter: \"C:\\x\\ZVSolvane.exe\" -ProgramName \"Photo Tool\"",
  };
  const std::vector<std::string> messages = fake.LogMessages();
  ASSERT_GT(messages.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(messages.begin(), messages.begin() + expected.size()), expected);
  EXPECT_NE(std::find(messages.begin(), messages.end(), "ExitCode 1"), messages.end());
  // Only the product's log exists: nothing was logged before it was opened.
  const auto files = fake.files.FilesIn(fake.LogFolder());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0], fake.LogFolder() + L"20261207232255_Photo Tool.log");
}

TEST_F(Startup, TheDialogRunsTheCheckAndItsEndCodeIsTheExitCode) {
  fake.internet.Script(L"update.zarvo.example", 0, L"Solvane/ZVSVWebservice.asmx/QuickCheck",
                       fakes::FakeInternet::Outcome::Answer(200, kUpdateOffered));
  EXPECT_EQ(Run({L"-ProgramName", L"Photo Tool", L"-ProgramVersion", L"6.2.1", L"-UpdateCheckSilent", L"-QuickCheck"}), 2);
  ASSERT_NE(fake.ui.lastDialogHost, nullptr);
  EXPECT_EQ(fake.ui.lastDialogHost->shows, 0);
  EXPECT_TRUE(fake.machine.Events().empty()) << "a silent run never announces a visible window";
  const auto messages = fake.LogMessages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "ExitCode 2"), messages.end());
}

TEST_F(Startup, AReportStartedRightBeforeTheEndReachesTheServiceBeforeTheRunReturns) {
  // The silent run ends right after starting report 7; the run waits for it.
  Run(kPhotoTool);
  std::vector<std::wstring> objects;
  for (const auto& exchange : fake.internet.Exchanges()) objects.push_back(exchange.object);
  EXPECT_NE(std::find(objects.begin(), objects.end(), L"Solvane/ZVSVWebservice.asmx/ReportUpdateStatus"),
            objects.end());
}

TEST_F(Startup, LinesCarryLevelSourceAndThreadPrefix) {
  fake.machine.SetThreadId(0x1a2c);
  Run(kPhotoTool);
  const auto lines = fake.LogLines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "07.12.2026 23:22:55:123 AUD: ZVSV:[081a2c] STARTING LOG");
  EXPECT_EQ(lines[1], "07.12.2026 23:22:55:123 INF: ZVSV:[081a2c] Photo Tool(Photo Tool) Solvane v9.3.4 started");
}

TEST_F(Startup, DeletesTheStoredResultOfTheLastRunOnly) {
  for (const wchar_t* key : {kProductKey, kVersionKey}) {
    fake.registry.SetDword(Hive::CurrentUser, key, L"UpdateResult", 1);
    fake.registry.SetString(Hive::CurrentUser, key, L"UpdateResultString", L"old");
    fake.registry.SetString(Hive::CurrentUser, key, L"IgnoreProductVersionUpdate", L"6.3");
  }
  Run(kPhotoTool);
  for (const wchar_t* key : {kProductKey, kVersionKey}) {
    EXPECT_FALSE(fake.registry.HasValue(Hive::CurrentUser, key, L"UpdateResult")) << key;
    EXPECT_FALSE(fake.registry.HasValue(Hive::CurrentUser, key, L"UpdateResultString")) << key;
    EXPECT_TRUE(fake.registry.HasValue(Hive::CurrentUser, key, L"IgnoreProductVersionUpdate")) << key;
  }
}

TEST_F(Startup, DebugBoxesOnlyWhenTheDebugValueIsSet) {
  Run(kPhotoTool);
  EXPECT_TRUE(fake.ui.boxes.empty());

  fake.registry.SetDword(Hive::CurrentUser, L"Software\\Zarvo\\Zarvo Solvane", L"Debug", 1);
  Run(kPhotoTool);
  const std::vector<std::pair<std::wstring, std::wstring>> expected = {{L"ZVSolvane start", L"Debug"},
                                                                       {L"ZVSolvane end", L"Debug"}};
  EXPECT_EQ(fake.ui.boxes, expected);
}

TEST_F(Startup, TheProductRecordIsTheCommandLineCompleted) {
  Run({L"-ProgramName", L"A&B", L"-FileList", L"x.dll;y.dll", L"-AffiliateId", L"P1", L"-IsStubExe"});
  const ProgramInfo info = GetProgramInfo();
  EXPECT_EQ(info.ProgramName, L"A&B");
  EXPECT_EQ(info.DisplayName, L"A&B");
  EXPECT_EQ(info.DisplayNameLabel, L"A&&B");
  EXPECT_EQ(info.FileList, (std::vector<std::wstring>{L"x.dll", L"y.dll"}));
  EXPECT_EQ(info.AffiliateId, L"P1");
  EXPECT_EQ(info.IsStubExe, 1);
}

TEST_F(Startup, AnEmptyCommandLineStillRunsAndLogsUnderTheUnknownName) {
  // An interactive run: the error display waits until the user closes it.
  EXPECT_EQ(Run({}), 1);
  // Detection found nothing: its errors went to the provisional log, the
  // run's lines to the log of the unknown product.
  const auto files = fake.files.FilesIn(fake.LogFolder());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0], fake.LogFolder() + L"20261207232255_Unknown.log");
  EXPECT_EQ(files[1], fake.LogFolder() + L"20261207232255_ZVSolvane.log");
  const auto messages = fake.LogMessages();
  EXPECT_NE(std::find(messages.begin(), messages.end(), "ExitCode 1"), messages.end());
}

TEST_F(Startup, ALogThatCannotBeOpenedDoesNotStopTheRun) {
  fake.files.SetTempPath(L"");
  EXPECT_EQ(Run(kPhotoTool), 1);
  EXPECT_TRUE(fake.LogLines().empty());
}

}  // namespace
}  // namespace zv
