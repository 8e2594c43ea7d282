#include "update/QuickCheck.h"

#include "ServiceFixture.h"
#include "net/HttpWrapper.h"
#include "ui/TextTable.h"

namespace zv {
namespace {

using fakes::FakeInternet;
using Outcome = FakeInternet::Outcome;
using win::Hive;

constexpr wchar_t kVersionKey[] = L"Software\\Zarvo\\Zarvo Solvane\\Photo Tool\\6.2.1";
constexpr wchar_t kProductKey[] = L"Software\\Zarvo\\Zarvo Solvane\\Photo Tool";
constexpr int64_t kNow = 1796685775;  // 2026-12-07 23:22:55 UTC, the fake clock's time

class QuickCheckTest : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    fake.clock.SetUnix(kNow);
  }
  CheckResult Check() {
    QuickCheck check(fake.platform);
    check.mCommandLine = &commandLine;
    const CheckResult result = check.CheckForUpdate();
    answer = check.mAnswer;
    workerUrl = check.WorkerUrl;
    return result;
  }
  std::wstring LastUpdateCheck() const { return fake.registry.GetString(Hive::LocalMachine, kVersionKey, L"LastUpdateCheck"); }
  bool HasLastUpdateCheck() const { return fake.registry.HasValue(Hive::LocalMachine, kVersionKey, L"LastUpdateCheck"); }
  bool Logged(const std::string& levelAndText) const {
    const auto lines = fake.LevelMessages();
    return std::find(lines.begin(), lines.end(), levelAndText) != lines.end();
  }
  void WorkerLeftFromEarlierRun() {
    fakes::FakeVersionResource worker;
    worker.translations = {{0x409, 1200}};
    worker.strings[L"\\StringFileInfo\\040904b0\\ProductVersion"] = L"2.0.0";
    fake.files.SetVersionResource(
        L"C:\\Users\\tester\\AppData\\Local\\Temp\\ZV Software\\ZV Solvane\\Photo Tool 6\\ZVSolvaneWorker.exe", worker);
  }

  CmdLineInfo commandLine{fake.platform};
  ServerAnswer answer;
  std::wstring workerUrl;
};

// Interval rule: hours since the stored check against the interval.
TEST_F(QuickCheckTest, IntervalRuleDecidesWhetherTheServerIsAsked) {
  struct Case {
    const char* name;
    int32_t intervalHours;
    const wchar_t* stored;  // nullptr: no value
    bool due;
    const char* logLine;    // expected INF line, or nullptr
  };
  const Case cases[] = {
      {"no interval", 0, L"1796685775", true, nullptr},
      {"23 h 59 min of 24", 24, L"1796599435", false,
       "INF UpdateCheck not necessary because it is only 23 hours since last Update."},
      {"exactly 24 h", 24, L"1796599375", true, nullptr},
      {"in the future", 24, L"1796689375", false, "INF UpdateCheck not necessary because it is only -1 hours since last Update."},
      {"not a number reads as 1970", 24, L"abc", true, nullptr},
      {"0", 24, L"0", true, nullptr},
      {"now", 24, L"1796685775", false, nullptr},
      {"one second short of the interval", 24, L"1796599376", false, nullptr},
      {"one second past the interval", 24, L"1796599374", true, nullptr},
      {"two hours ahead (a time zone)", 24, L"1796692975", false, nullptr},
      {"a clock once set to 2100", 24, L"4102444800", true,
       "INF LastUpdateCheck 4102444800 lies ahead of the clock: the check is due"},
      {"-1", 24, L"-1", true, nullptr},
      {"beyond 64 bits", 24, L"99999999999999999999999", true, nullptr},
      {"value of another type", 24, nullptr, true, "INF ResetLastUpdateCheck()"},
  };
  for (const Case& c : cases) {
    fake.registry.CreateKeyPath(Hive::LocalMachine, kVersionKey);
    if (c.stored) {
      fake.registry.SetString(Hive::LocalMachine, kVersionKey, L"LastUpdateCheck", c.stored);
    } else {
      fake.registry.SetRaw(Hive::LocalMachine, kVersionKey, L"LastUpdateCheck", win::kRegDword, {1, 0, 0, 0});
    }
    commandLine.mUpdateIntervalInHours = c.intervalHours;
    QuickCheck check(fake.platform);
    check.mCommandLine = &commandLine;
    EXPECT_EQ(check.ResetLastUpdateCheck(), c.due ? 1 : 0) << c.name;
    if (c.logLine) EXPECT_TRUE(Logged(c.logLine)) << c.name;
  }
  // A value that cannot be read as text was reset to "0", so the next run is due too.
  EXPECT_EQ(LastUpdateCheck(), L"0");
}

// Past 2038 the seconds no longer fit 32 bits: the rule must still hold.
TEST_F(QuickCheckTest, IntervalRuleHoldsWithAClockIn2039) {
  constexpr int64_t k2039 = 2200000000;  // 2039-09-18
  fake.clock.SetUnix(k2039);
  commandLine.mUpdateIntervalInHours = 24;
  fake.registry.CreateKeyPath(Hive::LocalMachine, kVersionKey);
  QuickCheck check(fake.platform);
  check.mCommandLine = &commandLine;
  fake.registry.SetString(Hive::LocalMachine, kVersionKey, L"LastUpdateCheck", std::to_wstring(k2039 - 3600));
  EXPECT_EQ(check.ResetLastUpdateCheck(), 0);
  fake.registry.SetString(Hive::LocalMachine, kVersionKey, L"LastUpdateCheck", std::to_wstring(k2039 - 25 * 3600));
  EXPECT_EQ(check.ResetLastUpdateCheck(), 1);
}

TEST_F(QuickCheckTest, StubRunsAreAlwaysDueAndNeverStoreATime) {
  program.IsStubExe = 1;
  ASSERT_TRUE(SetProgramInfo(program));
  commandLine.mUpdateIntervalInHours = 24;
  fake.registry.SetString(Hive::LocalMachine, kVersionKey, L"LastUpdateCheck", std::to_wstring(kNow));
  fake.internet.Script(kServer, 0, kQuickCheckObject, Outcome::Answer(200, ""));
  EXPECT_EQ(Check().result, kResultServerNotUsable);
  EXPECT_EQ(LastUpdateCheck(), std::to_wstring(kNow)) << "the stored time is left as it was";
}

TEST_F(QuickCheckTest, NoCheckDueSendsNothing) {
  commandLine.mUpdateIntervalInHours = 24;
  fake.registry.SetString(Hive::LocalMachine, kVersionKey, L"LastUpdateCheck", std::to_wstring(kNow - 3600));
  EXPECT_EQ(Check(), (CheckResult{kResultNoCheckDue, 0}));
  EXPECT_TRUE(fake.internet.Exchanges().empty());
}

// Every answer the service can give, in both run modes.
TEST_F(QuickCheckTest, AnswersBecomeResultCodes) {
  struct Case {
    const char* name;
    bool quickCheck;
    std::string answer;
    bool earlierWorker;
    int32_t result;
  };
  const std::string update = "<MaxUpdateableProductVersionExistingOnServer>6.3.0</MaxUpdateableProductVersionExistingOnServer>";
  const std::string upgrade = "<MajorUpgradeProductVersion>7</MajorUpgradeProductVersion>";
  const std::string worker = "<SolvaneWorkerUrl>http://x/ZVSolvaneWorker.exe</SolvaneWorkerUrl>";
  const std::string error = "<ErrorMessage>Product unknown</ErrorMessage>";
  const Case cases[] = {
      {"current", true, "<R/>", false, kResultProductCurrent},
      {"update", true, "<R>" + update + "</R>", false, kResultUpdateAvailable},
      {"update and upgrade", true, "<R>" + update + upgrade + "</R>", false, kResultUpdateAndUpgrade},
      {"only upgrade", true, "<R>" + upgrade + "</R>", false, kResultOnlyMajorUpgrade},
      {"upgrade 6.5 reads 6", true, "<R><MajorUpgradeProductVersion>6.5</MajorUpgradeProductVersion></R>", false,
       kResultOnlyMajorUpgrade},
      {"upgrade abc is none", true, "<R><MajorUpgradeProductVersion>abc</MajorUpgradeProductVersion></R>", false,
       kResultProductCurrent},
      {"server error wins over a worker", false, "<R>" + error + worker + "</R>", false, kResultServerError},
      {"server error in a check-only run", true, "<R>" + update + error + "</R>", false, kResultServerError},
      {"new worker", false, "<R>" + worker + "</R>", false, kResultNewWorker},
      {"old worker", false, "<R/>", true, kResultOldWorker},
      {"no worker", false, "<R/>", false, kResultNoWorker},
      {"inner answer not XML", true, "not xml <", false, kResultProductCurrent},
  };
  for (const Case& c : cases) {
    if (c.earlierWorker) WorkerLeftFromEarlierRun();
    commandLine.mQuickCheck = c.quickCheck;
    AnswerQuickCheck(c.answer);
    EXPECT_EQ(Check(), (CheckResult{c.result, 0})) << c.name;
    fake.files.DeleteFile(L"C:\\Users\\tester\\AppData\\Local\\Temp\\ZV Software\\ZV Solvane\\Photo Tool 6\\ZVSolvaneWorker.exe");
  }
}

TEST_F(QuickCheckTest, TheRequestCarriesTheProductOnlyInCheckOnlyRuns) {
  for (const bool quickCheck : {false, true}) {
    commandLine.mQuickCheck = quickCheck;
    AnswerQuickCheck("<R/>");
    Check();
  }
  const auto exchanges = fake.internet.Exchanges();
  ASSERT_EQ(exchanges.size(), 2u);
  EXPECT_EQ(DocumentOf(exchanges[0].body, "QuickCheckXML").find("<ProgramName>"), std::string::npos);
  EXPECT_NE(DocumentOf(exchanges[1].body, "QuickCheckXML").find("<ProgramName>Photo Tool</ProgramName>"),
            std::string::npos);
}

// Failures of the exchange: which result, and whether the time is stored.
TEST_F(QuickCheckTest, ServerTroubleStoresTheTimeAMissingConnectionDoesNot) {
  struct Case {
    const char* name;
    Outcome outcome;
    bool connected;
    int32_t result;
    bool timeStored;
    const char* logLine;
  };
  const Case cases[] = {
      {"status 500", Outcome::Answer(500, "<html/>"), true, kResultServerNotUsable, true, "ERR result != S_OK"},
      {"unreachable, connected", Outcome::FailAt(Outcome::Failure::Send, 12029, L"cannot connect"), true,
       kResultServerNotUsable, true, "ERR result != S_OK"},
      {"unreachable, offline", Outcome::FailAt(Outcome::Failure::Send, 12029, L"cannot connect"), false,
       kResultNoConnection, false, "ERR result != S_OK"},
      {"empty body", Outcome::Answer(200, ""), true, kResultServerNotUsable, true, "ERR Length of responseString = 0"},
      {"HTML page", Outcome::Answer(200, "<html><body>Maintenance</body></html>"), true, kResultServerNotUsable, true,
       "ERR Length of responseString = 0"},
      {"envelope without text", Outcome::Answer(200, "<string/>"), true, kResultServerNotUsable, true,
       "ERR Length of responseString = 0"},
      {"server error", Outcome::Answer(200, Envelope("<R><ErrorMessage>no</ErrorMessage></R>")), true,
       kResultServerError, true, "ERR ResponseString contains ServerErrorMesage! "},
      {"well-formed answer over the size limit",
       Outcome::Answer(200, Envelope("<R><Pad>" + std::string(kMaxResponseBytes, 'p') + "</Pad></R>")), true,
       kResultServerNotUsable, true, "ERR The response is longer than 4194304 bytes."},
      {"endless answer", Outcome::Endless(Envelope("<R/>")), true, kResultServerNotUsable, true,
       "ERR The response is longer than 4194304 bytes."},
  };
  for (const Case& c : cases) {
    fake.registry.SetString(Hive::LocalMachine, kVersionKey, L"LastUpdateCheck", L"5");
    fake.internet.SetConnected(c.connected);
    fake.internet.Script(kServer, 0, kQuickCheckObject, c.outcome);
    EXPECT_EQ(Check().result, c.result) << c.name;
    EXPECT_EQ(LastUpdateCheck(), c.timeStored ? std::to_wstring(kNow) : L"5") << c.name;
    EXPECT_TRUE(Logged(c.logLine)) << c.name;
  }
}

// A service that accepts the check and then trickles its answer is cut at
// the deadline: the server is not usable, as after any time-out.
TEST_F(QuickCheckTest, ATricklingAnswerEndsTheCheckAtTheDeadline) {
  commandLine.mQuickCheck = 1;
  Outcome trickle = Outcome::Endless(Envelope("<R/>"));
  trickle.readChunk = 16;
  trickle.beforeEachRead = [this] { fake.clock.Advance(1000); };
  fake.internet.Script(kServer, 0, kQuickCheckObject, trickle);
  EXPECT_EQ(Check(), (CheckResult{kResultServerNotUsable, 0}));
  EXPECT_TRUE(Logged("ERR No complete answer within 60000 ms."));
  EXPECT_EQ(LastUpdateCheck(), std::to_wstring(fake.clock.UnixNow()));
  EXPECT_LE(fake.clock.UnixNow() - kNow, 62) << "read no longer than the deadline";
}

// The result text left for the calling product, per result and language.
TEST_F(QuickCheckTest, StoredResultTextsFollowTheResultAndTheLanguage) {
  struct Case {
    int32_t language;
    std::string answer;        // empty: the server answers 500
    bool connected;
    bool written;
    uint32_t updateResult;
    uint32_t textId;
    int32_t quickCheck = 1;  // 0: a normal run, which looks for a worker
  };
  const std::string update = "<R><MaxUpdateableProductVersionExistingOnServer>7</MaxUpdateableProductVersionExistingOnServer></R>";
  const std::string updateAndUpgrade =
      "<R><MaxUpdateableProductVersionExistingOnServer>7</MaxUpdateableProductVersionExistingOnServer>"
      "<MajorUpgradeProductVersion>8</MajorUpgradeProductVersion></R>";
  const Case cases[] = {
      {1033, update, true, true, 1, kTextUpdateAvailable},
      {1031, update, true, true, 1, kTextUpdateAvailable},
      {1041, update, true, true, 1, kTextUpdateAvailable},
      {1031, "<R><MajorUpgradeProductVersion>8</MajorUpgradeProductVersion></R>", true, true, 0, kTextMostRecentVersion},
      {1031, "", true, true, 0, kTextServerMaintenance},
      {1041, "", false, true, 0, kTextConnectionFailed},
      {1033, "<R/>", true, false, 0, 0},  // result 1 stores nothing
      {1031, updateAndUpgrade, true, true, 1, kTextUpdateAvailable},  // result 4: the update counts
      {1033, "<R/>", true, true, 0, kTextServerMaintenance, 0},       // result 7: no worker anywhere
  };
  commandLine.mWriteCheckResultToReg = 1;
  for (const Case& c : cases) {
    commandLine.mQuickCheck = c.quickCheck;
    program.ProgramLanguage = c.language;
    ASSERT_TRUE(SetProgramInfo(program));
    for (const wchar_t* key : {kProductKey, kVersionKey}) {
      fake.registry.CreateKeyPath(Hive::CurrentUser, key);
      std::unique_ptr<platform::RegistryKey> open;
      fake.registry.OpenKey(Hive::CurrentUser, key, win::kKeyAllAccess, open);
      open->DeleteValue(L"UpdateResult");
      open->DeleteValue(L"UpdateResultString");
    }
    fake.internet.SetConnected(c.connected);
    if (c.answer.empty()) {
      fake.internet.Script(kServer, 0, kQuickCheckObject, Outcome::Answer(500));
    } else {
      AnswerQuickCheck(c.answer);
    }
    Check();
    for (const wchar_t* key : {kProductKey, kVersionKey}) {
      ASSERT_EQ(fake.registry.HasValue(Hive::CurrentUser, key, L"UpdateResultString"), c.written) << c.language;
      if (!c.written) continue;
      EXPECT_EQ(fake.registry.GetString(Hive::CurrentUser, key, L"UpdateResultString"),
                GetText(c.language, c.textId, fake.machine));
      EXPECT_EQ(fake.registry.GetRaw(Hive::CurrentUser, key, L"UpdateResult").data,
                (std::vector<uint8_t>{static_cast<uint8_t>(c.updateResult), 0, 0, 0}));
    }
  }
}

TEST_F(QuickCheckTest, AServerErrorTextNamesTheCallersCaptionInsteadOfTheClient) {
  commandLine.mWriteCheckResultToReg = 1;
  commandLine.mWindowCaption = L"Photo Tool Updater";
  for (const int32_t language : {1033, 1031, 1041}) {
    program.ProgramLanguage = language;
    ASSERT_TRUE(SetProgramInfo(program));
    AnswerQuickCheck("<R><ErrorMessage>x</ErrorMessage></R>");
    ASSERT_EQ(Check().result, kResultServerError);
    std::wstring expected = GetText(language, kTextErrorContactSupport, fake.machine);
    const std::wstring name = GetText(language, kTextProductName, fake.machine);
    ASSERT_NE(expected.find(name), std::wstring::npos) << language;
    expected.replace(expected.find(name), name.size(), L"Photo Tool Updater");
    EXPECT_EQ(fake.registry.GetString(Hive::CurrentUser, kProductKey, L"UpdateResultString"), expected) << language;
  }
}

}  // namespace
}  // namespace zv
