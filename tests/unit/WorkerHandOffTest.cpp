// The hand-off to the worker against the fakes: which file is started, how,
// with what, what a refused or missing worker leads to, and how the process
// ends.
#include <gtest/gtest.h>

#include "app/ProgramRecord.h"
#include "fakes/FakeDialogHost.h"
#include "fakes/FakePlatform.h"
#include "log/Log.h"
#include "settings/SettingsStore.h"
#include "update/WorkerCommandLine.h"
#include "update/WorkerHandOff.h"

namespace zv {
namespace {

using fakes::FakeHandOffWindow;
using platform::SignatureReport;
using win::Hive;

constexpr wchar_t kWorkDir[] = L"C:\\Users\\tester\\AppData\\Local\\Temp\\ZV Software\\ZV Solvane\\Photo Tool 6\\";
constexpr wchar_t kWorkerUrl[] = L"http://files.example/ZVSolvaneWorker.exe";
constexpr wchar_t kAdViewerUrl[] = L"http://files.example/ZVAdViewer.exe";
const std::vector<uint8_t> kPublisherKey = {0x30, 0x59, 0x01, 0x02, 0x03};
const std::vector<uint8_t> kStrangerKey = {0x30, 0x59, 0x09, 0x09, 0x09};

std::wstring WorkerPath() { return std::wstring(kWorkDir) + L"ZVSolvaneWorker.exe"; }

class WorkerHandOffTest : public fakes::FakePlatformFixture {
 protected:
  void SetUp() override {
    FakePlatformFixture::SetUp();
    program.ProgramName = L"Photo Tool";
    program.DisplayName = L"Photo Tool";
    program.ProgramVersionNumber = L"6.2.1";
    program.InstalledLocation = L"C:\\Tools\\Photo\\";
    program.ProgramLanguage = 1031;
    ASSERT_TRUE(SetProgramInfo(program));
    OpenLog(L"HandOffTest");
    platform::OsVersionRecord os;
    os.major = 10;
    fake.machine.SetOsVersion(os);
    trust = std::make_unique<WorkerTrust>(std::vector<platform::Sha256Digest>{fake.signatures.Sha256(kPublisherKey)});
  }

  // A file signed by the publisher (or by another key) as the fakes report it.
  void Sign(const std::wstring& path, const std::vector<uint8_t>& key, bool digestMatches = true) {
    SignatureReport report;
    report.signaturePresent = true;
    report.digestMatches = digestMatches;
    report.signerPublicKeyInfo = key;
    report.systemVerdict = digestMatches ? 0 : platform::kTrustEBadDigest;
    fake.signatures.SetReport(path, report);
  }

  CheckResult Run(const std::wstring& workerUrl = kWorkerUrl, const std::wstring& adViewerUrl = L"") {
    HandOffRequest request;
    request.commandLine = &commandLine;
    request.program = GetProgramInfo();
    request.workerUrl = workerUrl;
    request.adViewerUrl = adViewerUrl;
    request.window = &window;
    request.trust = trust.get();
    request.endProcess = [this](uint32_t code) { ends.push_back(code); };
    return StartWorker(fake.platform, request);
  }

  std::vector<std::string> Messages() const { return fake.LevelMessages(); }
  bool Logged(const std::string& line) const {
    for (const auto& m : Messages()) {
      if (m == line) return true;
    }
    return false;
  }
  bool LoggedStart(const std::string& start) const {
    for (const auto& m : Messages()) {
      if (m.rfind(start, 0) == 0) return true;
    }
    return false;
  }

  ProgramInfo program;
  CmdLineInfo commandLine{fake.platform};
  FakeHandOffWindow window;
  std::unique_ptr<WorkerTrust> trust;
  std::vector<uint32_t> ends;
};

// Signature reports for the download's temporary file and the final name:
// the fake download service writes to a name of the client's choosing.
class SignedDownloads : public platform::Signatures {
 public:
  SignedDownloads(platform::Signatures& real, std::vector<uint8_t> key, bool digestMatches)
      : real_(real), key_(std::move(key)), digestMatches_(digestMatches) {}
  SignatureReport Inspect(const std::wstring&) override {
    SignatureReport report;
    report.signaturePresent = true;
    report.digestMatches = digestMatches_;
    report.signerPublicKeyInfo = key_;
    report.systemVerdict = digestMatches_ ? 0 : platform::kTrustEBadDigest;
    return report;
  }
  platform::Sha256Digest Sha256(const std::vector<uint8_t>& bytes) override { return real_.Sha256(bytes); }

 private:
  platform::Signatures& real_;
  std::vector<uint8_t> key_;
  bool digestMatches_;
};

TEST_F(WorkerHandOffTest, ADownloadedSignedWorkerIsStartedElevatedWithTheProductsCommandLine) {
  fake.downloads.Serve(kWorkerUrl, "MZ worker");
  // Every file the download writes carries the publisher's signature.
  SignedDownloads signedFiles(fake.signatures, kPublisherKey, true);
  commandLine.mWriteCheckResultToReg = 1;
  fake.processes.SetExitCode(42);

  HandOffRequest request;
  request.commandLine = &commandLine;
  request.program = GetProgramInfo();
  request.workerUrl = kWorkerUrl;
  request.window = &window;
  request.trust = trust.get();
  request.endProcess = [this](uint32_t code) { ends.push_back(code); };
  platform::Platform p{fake.registry,   fake.files,      fake.processes, fake.machine,  fake.clock, fake.ui,
                       fake.internet,   fake.installer,  fake.management, fake.downloads, signedFiles, fake.images, fake.shell};
  const CheckResult result = StartWorker(p, request);

  EXPECT_EQ(result, (CheckResult{42, 0}));
  EXPECT_EQ(ends, std::vector<uint32_t>{42});
  ASSERT_EQ(fake.processes.Calls().size(), 1u);
  const auto call = fake.processes.Calls()[0];
  EXPECT_TRUE(call.elevated);
  EXPECT_EQ(call.application, WorkerPath());
  CmdLineInfo placed = commandLine;
  placed.mWindowRec = L"112 84";
  EXPECT_EQ(call.commandLine, BuildWorkerCommandLine(placed, GetProgramInfo()));
  EXPECT_NE(call.commandLine.find(L"-WindowRec \"112 84\" "), std::wstring::npos);
  EXPECT_EQ(fake.processes.Waits(), 1);
  EXPECT_EQ(window.hides, 1);
  EXPECT_TRUE(fake.files.FileExistsHere(WorkerPath()));
  EXPECT_TRUE(Logged("INF exitCodeApplication 42"));
  EXPECT_TRUE(LoggedStart("INF Worker accepted: "));
}

struct WaitRow {
  const char* name;
  int32_t isStub, writeResult, hideResult;
  bool waits;
};

class WorkerWaitTest : public WorkerHandOffTest, public ::testing::WithParamInterface<WaitRow> {};

// The worker from an earlier run, signed by the publisher: whether the client
// waits for it (and hides its window first) depends on the run's flags alone.
TEST_P(WorkerWaitTest, WaitsAndHidesOnlyForStubRegistryAndHiddenResultRuns) {
  const WaitRow row = GetParam();
  ProgramInfo record = GetProgramInfo();
  record.IsStubExe = row.isStub;
  ASSERT_TRUE(SetProgramInfo(record));
  commandLine.mWriteCheckResultToReg = row.writeResult;
  commandLine.mHideUpdateCheckResult = row.hideResult;
  fake.files.AddFile(WorkerPath(), "MZ old worker");
  Sign(WorkerPath(), kPublisherKey);
  fake.processes.SetExitCode(7);

  const CheckResult result = Run(L"");

  EXPECT_EQ(fake.processes.Calls().size(), 1u);
  EXPECT_EQ(fake.processes.Waits(), row.waits ? 1 : 0);
  EXPECT_EQ(window.hides, row.waits ? 1 : 0);
  // Not waited for: the exit code is 0, whatever the worker will return.
  const uint32_t code = row.waits ? 7u : 0u;
  EXPECT_EQ(ends, std::vector<uint32_t>{code});
  EXPECT_EQ(result.result, static_cast<int32_t>(code));
  EXPECT_TRUE(fake.downloads.Requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Flags, WorkerWaitTest,
                         ::testing::Values(WaitRow{"interactive", 0, 0, 0, false}, WaitRow{"stub", 1, 0, 0, true},
                                           WaitRow{"registry", 0, 1, 0, true}, WaitRow{"hidden", 0, 0, 1, true},
                                           WaitRow{"all", 1, 1, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WorkerHandOffTest, WindowsBeforeVistaGetAPlainStartAndNoPositionWithoutAWindowRectangle) {
  platform::OsVersionRecord os;
  os.major = 5;
  fake.machine.SetOsVersion(os);
  window.hasRect = false;
  commandLine.mWindowRec = L"5 6";
  fake.files.AddFile(WorkerPath(), "MZ");
  Sign(WorkerPath(), kPublisherKey);

  Run(L"");

  ASSERT_EQ(fake.processes.Calls().size(), 1u);
  EXPECT_FALSE(fake.processes.Calls()[0].elevated);
  // The given position goes on unchanged when the window has none to offer.
  EXPECT_NE(fake.processes.Calls()[0].commandLine.find(L"-WindowRec \"5 6\" "), std::wstring::npos);
}

TEST_F(WorkerHandOffTest, AnotherInstanceReportedByTheWorkerIsStoredForTheCallingProduct) {
  struct Row {
    int32_t writeResult;
    uint32_t exitCode;
    std::wstring caption;
    bool stored;
    std::wstring text;
  };
  const std::vector<Row> rows = {
      {1, 0xFFFFFFFFu, L"", true, L"Es l\u00E4uft bereits eine Instance des Zarvo Solvane."},
      {1, 0xFFFFFFFFu, L"Photo Suite", true, L"Es l\u00E4uft bereits eine Instance des Photo Suite."},
      {1, 3, L"", false, L""},
      {0, 0xFFFFFFFFu, L"", false, L""},
  };
  const std::wstring key = L"Software\\Zarvo\\Zarvo Solvane\\Photo Tool\\6.2.1";
  for (const Row& row : rows) {
    SettingsStore(fake.registry).DeleteUpdateResult(GetProgramInfo());
    ends.clear();
    commandLine.mWriteCheckResultToReg = row.writeResult;
    commandLine.mWindowCaption = row.caption;
    fake.files.AddFile(WorkerPath(), "MZ");
    Sign(WorkerPath(), kPublisherKey);
    fake.processes.SetExitCode(row.exitCode);

    Run(L"");

    EXPECT_EQ(ends, std::vector<uint32_t>{row.writeResult ? row.exitCode : 0u}) << row.exitCode;
    ASSERT_EQ(fake.registry.HasValue(Hive::CurrentUser, key, L"UpdateResultString"), row.stored) << row.exitCode;
    if (row.stored) {
      EXPECT_EQ(fake.registry.GetString(Hive::CurrentUser, key, L"UpdateResultString"), row.text);
      EXPECT_EQ(fake.registry.GetRaw(Hive::CurrentUser, key, L"UpdateResult").data, std::vector<uint8_t>(4, 0));
    }
  }
  EXPECT_TRUE(Logged("INF exitCodeApplication -1"));
}

TEST_F(WorkerHandOffTest, NoWorkerFileAndNoUrlFailsTheStart) {
  fake.processes.SetStartError(win::kErrorFileNotFound);  // as the system answers for a missing program
  const CheckResult result = Run(L"");
  EXPECT_TRUE(LoggedStart("ERR StartProcess for "));
  EXPECT_EQ(result, (CheckResult{kResultWorkerFailed, 0}));
  EXPECT_TRUE(ends.empty());
}

TEST_F(WorkerHandOffTest, AFailedStartEndsNothing) {
  fake.files.AddFile(WorkerPath(), "MZ");
  Sign(WorkerPath(), kPublisherKey);
  fake.processes.SetStartError(1223);  // the user declined the elevation
  EXPECT_EQ(Run(L""), (CheckResult{kResultWorkerFailed, 0}));
  EXPECT_TRUE(ends.empty());
  EXPECT_TRUE(LoggedStart("ERR StartProcess for "));
}

// Refused workers: none is started, the file is gone afterwards, the reason
// is in the log.
TEST_F(WorkerHandOffTest, WorkersThatAreNotTheirPublishersAreNeverStarted) {
  struct Row {
    const char* name;
    bool signedFile;
    std::vector<uint8_t> key;
    bool digestMatches;
  };
  const std::vector<Row> rows = {
      {"unsigned", false, {}, true},
      {"another publisher", true, kStrangerKey, true},
      {"changed after signing", true, kPublisherKey, false},
  };
  for (const Row& row : rows) {
    fake.files.AddFile(WorkerPath(), "MZ left from an earlier run");
    if (row.signedFile) {
      Sign(WorkerPath(), row.key, row.digestMatches);
    } else {
      fake.signatures.SetReport(WorkerPath(), [] {
        SignatureReport none;
        none.systemVerdict = platform::kTrustENoSignature;
        return none;
      }());
    }
    EXPECT_EQ(Run(L""), (CheckResult{kResultWorkerFailed, 0})) << row.name;
    EXPECT_TRUE(fake.processes.Calls().empty()) << row.name;
    EXPECT_FALSE(fake.files.FileExistsHere(WorkerPath())) << row.name;
    EXPECT_TRUE(LoggedStart("ERR Worker refused: ")) << row.name;
  }
}

TEST_F(WorkerHandOffTest, WithoutPinnedKeysEveryWorkerIsRefused) {
  trust = std::make_unique<WorkerTrust>(std::vector<platform::Sha256Digest>{});
  fake.files.AddFile(WorkerPath(), "MZ");
  Sign(WorkerPath(), kPublisherKey);
  EXPECT_EQ(Run(L""), (CheckResult{kResultWorkerFailed, 0}));
  EXPECT_TRUE(fake.processes.Calls().empty());
  EXPECT_TRUE(LoggedStart("ERR Worker refused: "));
}

TEST_F(WorkerHandOffTest, ADownloadThatFailsOrIsRefusedStartsNothing) {
  fake.downloads.Fail(kWorkerUrl, platform::kInetEDownloadFailure);
  EXPECT_EQ(Run(), (CheckResult{kResultWorkerFailed, 0}));
  EXPECT_TRUE(LoggedStart("ERR Can\xB4t download "));

  // Served, but unsigned (an error page saved with success looks the same).
  fake.downloads.Serve(kWorkerUrl, "<html>404</html>");
  EXPECT_EQ(Run(), (CheckResult{kResultWorkerFailed, 0}));
  EXPECT_TRUE(fake.processes.Calls().empty());
  EXPECT_FALSE(fake.files.FileExistsHere(WorkerPath()));
  EXPECT_TRUE(fake.files.FilesIn(kWorkDir).empty());
}

TEST_F(WorkerHandOffTest, AnAdViewerThatCannotBeHadOnlyWarns) {
  fake.files.AddFile(WorkerPath(), "MZ");
  Sign(WorkerPath(), kPublisherKey);
  fake.downloads.Fail(kAdViewerUrl, platform::kInetEDownloadFailure);
  Run(L"", kAdViewerUrl);
  EXPECT_EQ(fake.processes.Calls().size(), 1u);
  EXPECT_TRUE(LoggedStart("WAR Can\xB4t download "));
}

TEST_F(WorkerHandOffTest, TheWorkerStaysHeldFromItsCheckUntilItHasStarted) {
  fake.files.AddFile(WorkerPath(), "MZ");
  Sign(WorkerPath(), kPublisherKey);
  // A process start that tries to swap the file as it happens.
  class SwappingProcesses : public fakes::FakeProcesses {
   public:
    SwappingProcesses(fakes::FakeMachine& machine, fakes::FakeFileSystem& files) : FakeProcesses(machine), files_(files) {}
    std::unique_ptr<platform::Process> StartElevated(const std::wstring& file, const std::wstring& parameters) override {
      swapRefused = files_.DeleteFile(file) != 0;
      held = files_.IsHeld(file);
      return FakeProcesses::StartElevated(file, parameters);
    }
    bool swapRefused = false;
    bool held = false;

   private:
    fakes::FakeFileSystem& files_;
  } processes(fake.machine, fake.files);
  platform::Platform p{fake.registry, fake.files,     processes,       fake.machine,   fake.clock,     fake.ui,
                       fake.internet, fake.installer, fake.management, fake.downloads, fake.signatures, fake.images, fake.shell};
  HandOffRequest request;
  request.commandLine = &commandLine;
  request.program = GetProgramInfo();
  request.trust = trust.get();
  request.endProcess = [this](uint32_t code) { ends.push_back(code); };
  StartWorker(p, request);
  EXPECT_TRUE(processes.held);
  EXPECT_TRUE(processes.swapRefused);
  EXPECT_FALSE(fake.files.IsHeld(WorkerPath()));
}

TEST_F(WorkerHandOffTest, TheStubRestartStartsTheClientItselfPlainAndUnwaited) {
  fake.processes.SetModuleFileName(L"C:\\Program Files (x86)\\Zarvo\\ZVSolvane.exe");
  EXPECT_TRUE(StartUpgradeStub(fake.platform, GetProgramInfo(), 7));
  ASSERT_EQ(fake.processes.Calls().size(), 1u);
  const auto call = fake.processes.Calls()[0];
  EXPECT_FALSE(call.elevated);
  EXPECT_EQ(call.commandLine, L"\"C:\\Program Files (x86)\\Zarvo\\ZVSolvane.exe\" " +
                                  BuildStubCommandLine(GetProgramInfo(), 7));
  EXPECT_EQ(fake.processes.Waits(), 0);

  fake.processes.SetStartError(2);
  EXPECT_FALSE(StartUpgradeStub(fake.platform, GetProgramInfo(), 7));
}

}  // namespace
}  // namespace zv
