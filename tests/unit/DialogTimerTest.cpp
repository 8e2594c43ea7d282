#include <optional>

#include "DialogFixture.h"

namespace zv {
namespace {

class DialogTimer : public DialogFixture {};

// One row of the evaluation: state and result in, end, reports, next state and log line out.
struct TimerRow {
  const char* name;
  int32_t mode;
  int32_t state;
  int32_t result;
  std::optional<int32_t> end;
  std::vector<std::pair<int32_t, int32_t>> reports;  // status, update id (the detail is 42)
  int32_t next;
  const char* line;  // "<level> <message>", or nullptr
};

const char* const kContact = "ERR Dialog::SetDialogState: PLEASE_CONTACT_SUPPORT";

TEST_F(DialogTimer, EveryStateAndResultEndsReportsAndLogsAsTabled) {
  const std::vector<TimerRow> rows = {
      {"1/0 no check due", kInteractive, 1, 0, 0, {}, 1, nullptr},
      {"1/1 no update", kInteractive, 1, 1, std::nullopt, {}, 5, nullptr},
      {"1/1 no update, silent", kCheckSilent, 1, 1, 0, {}, 5, nullptr},
      {"1/3 update", kInteractive, 1, 3, std::nullopt, {}, 4, nullptr},
      {"1/4 update and upgrade", kInteractive, 1, 4, std::nullopt, {}, 3, nullptr},
      {"1/4 quick silent", kQuick | kCheckSilent, 1, 4, 6, {}, 1, nullptr},
      {"1/4 quick, not silent: the offer shows", kQuick, 1, 4, std::nullopt, {}, 3, nullptr},
      {"1/5 new worker", kInteractive, 1, 5, std::nullopt, {}, 2, nullptr},
      {"1/6 old worker", kInteractive, 1, 6, std::nullopt, {}, 2, nullptr},
      {"1/7 no worker", kInteractive, 1, 7, std::nullopt, {{7, 42}}, 18,
       "ERR Dialog::SetDialogState: SERVER_ERROR_OCCURRED"},
      {"1/7 no worker, update silent", kUpdateSilent, 1, 7, 1, {{7, 42}}, 18, nullptr},
      {"1/12 server error, check silent", kCheckSilent, 1, 12, 1, {{7, 42}}, 18, nullptr},
      {"1/12 server error, hidden result", kHide, 1, 12, std::nullopt, {{7, 42}}, 18, nullptr},
      {"1/9 server not usable: detail not sent", kInteractive, 1, 9, std::nullopt, {{5, 0}}, 17, nullptr},
      {"1/9 server not usable, silent", kUpdateSilent, 1, 9, 1, {{5, 0}}, 17, nullptr},
      {"1/10 offline", kInteractive, 1, 10, std::nullopt, {{4, 42}}, 16, nullptr},
      {"1/10 offline, check silent", kCheckSilent, 1, 10, 1, {{4, 42}}, 16, nullptr},
      {"1/11 request not built", kInteractive, 1, 11, std::nullopt, {{6, 42}}, 15,
       "ERR Dialog::SetDialogState: CLIENT_CANNOT_BUILD_REQUEST"},
      {"1/11 request not built, silent", kCheckSilent, 1, 11, 1, {{6, 42}}, 15, nullptr},
      {"1/16 only upgrade", kInteractive, 1, 16, std::nullopt, {}, 3, nullptr},
      {"1/16 quick silent", kQuick | kCheckSilent, 1, 16, 4, {}, 1, nullptr},
      {"1/16 quick, not silent: the offer shows", kQuick, 1, 16, std::nullopt, {}, 3, nullptr},
      {"1/13 unknown", kInteractive, 1, 13, std::nullopt, {{3, 42}}, 19,
       "ERR Dialog::OnTimer::CHECK_SERVER: Wrong mUpdateResult! (13)"},
      {"1/14 unknown, check silent: hidden, so it ends", kCheckSilent, 1, 14, 1, {{3, 42}}, 19, kContact},
      {"1/-1 unknown, update silent", kUpdateSilent, 1, -1, 1, {{3, 42}}, 19,
       "ERR Dialog::OnTimer::CHECK_SERVER: Wrong mUpdateResult! (-1)"},
      {"2/any", kInteractive, 2, 14, std::nullopt, {}, 19, "INF Dialog::OnTimer: PLEASE_CONTACT_SUPPORT"},
      {"2/any, update silent", kUpdateSilent, 2, 5, 1, {}, 19, "INF Dialog::OnTimer: PLEASE_CONTACT_SUPPORT"},
      {"3/4 update follows", kInteractive, 3, 4, std::nullopt, {}, 4, nullptr},
      {"3/16 no update follows", kInteractive, 3, 16, std::nullopt, {}, 5, nullptr},
      {"3/1 unexpected", kInteractive, 3, 1, std::nullopt, {{3, 42}}, 19,
       "ERR Dialog::OnTimer::CHECK_SERVER: Wrong mUpdateResult! (1)"},
      {"3/3 unexpected, update silent", kUpdateSilent, 3, 3, 5, {{3, 42}}, 19, kContact},
      {"6/14 worker failed", kInteractive, 6, 14, std::nullopt, {{1, 42}}, 8, "ERR Update failed!"},
      {"6/14 worker failed, update silent", kUpdateSilent, 6, 14, 9, {{1, 42}}, 8, nullptr},
      {"6/1 unexpected", kInteractive, 6, 1, std::nullopt, {{3, 42}}, 19,
       "ERR Dialog::OnTimer::case UPDATE_IN_PROGRESS Wrong mUpdateResult! (1)"},
      {"6/0 unexpected, update silent", kUpdateSilent, 6, 0, 9, {{3, 42}}, 19, nullptr},
      {"19/any", kInteractive, 19, 3, std::nullopt, {{8, 42}}, 19, "INF Dialog::OnTimer: PLEASE_CONTACT_SUPPORT"},
      {"19/any, update silent", kUpdateSilent, 19, 1, 1, {{8, 42}}, 19, nullptr},
      {"19/any, check silent: hidden, so it ends", kCheckSilent, 19, 1, 1, {{8, 42}}, 19, nullptr},
  };
  // Every state OnTimer does not know.
  std::vector<TimerRow> all = rows;
  for (int32_t state : {0, 4, 5, 7, 8, 15, 16, 17, 18, 20, -3}) {
    all.push_back({"unknown state", kInteractive, state, 1, std::nullopt, {{3, 42}}, 19, nullptr});
    all.push_back({"unknown state, update silent", kUpdateSilent, state, 1, 1, {{3, 42}}, 19, nullptr});
  }
  for (const TimerRow& row : all) {
    SCOPED_TRACE(std::string(row.name) + " state " + std::to_string(row.state));
    reports.updates.clear();
    host.endCodes.clear();
    Enter(row.mode, row.state, row.result);
    const size_t mark = LogMark();
    dialog->OnTimer();
    EXPECT_EQ(host.EndCode(), row.end);
    EXPECT_EQ(reports.updates, row.reports);
    EXPECT_EQ(dialog->mDialogState, row.next);
    if (row.line != nullptr) EXPECT_TRUE(Logged(row.line, mark));
    if (std::string(row.name).rfind("unknown state", 0) == 0) {
      EXPECT_TRUE(Logged("ERR Dialog::OnTimer: Wrong mDialogState! (" + std::to_string(row.state) + ")", mark))
          << "the line names the state before the error display";
    }
  }
}

TEST_F(DialogTimer, ResultsFiveAndSixStartTheHandOffWithoutAsking) {
  RunCheck(kInteractive, kResultNewWorker);
  EXPECT_EQ(dialog->mDialogState, PREPARE_UPDATE_CHECK);
  EXPECT_EQ(MessageText(), Text(kTextPrepareUpdateCheck));
  EXPECT_EQ(host.PendingThreads(), 1);
  const std::vector<fakes::FakeDialogHost::TimerStart> timers = {{kPollTimerId, 1000}, {kPollTimerId, 100}};
  EXPECT_EQ(host.timerStarts, timers);
  EXPECT_TRUE(host.questions.empty());

  // The hand-off returns (it cannot start the worker yet): state 2 has no row for it.
  FinishThread();
  EXPECT_EQ(dialog->mDialogState, PLEASE_CONTACT_SUPPORT);
  EXPECT_TRUE(Logged("INF Dialog::OnTimer: PLEASE_CONTACT_SUPPORT"));
  EXPECT_FALSE(host.runningTimer.has_value());
}

TEST_F(DialogTimer, TicksWithoutAThreadOrBeforeItEndsDoNothing) {
  Make();
  check->checkResult = {kResultNoCheckDue, 0};
  dialog->OnInitDialog();
  dialog->OnTimer(kPollTimerId);  // the check still runs
  EXPECT_FALSE(host.EndCode().has_value());
  EXPECT_TRUE(host.runningTimer.has_value());
  FinishThread();
  EXPECT_EQ(host.EndCode(), 0);
  EXPECT_EQ(host.timerStops, std::vector<int32_t>{kPollTimerId});
  dialog->OnTimer(kPollTimerId);  // no thread any more
  EXPECT_EQ(host.endCodes.size(), 1u);
}

// The end code a run answers with, by mode, result and the ignore values in
// the registry; and whether the window ever showed.
struct ModeRow {
  const char* name;
  int32_t mode;
  int32_t result;
  std::optional<std::wstring> ignoredVersion;
  std::optional<int32_t> ignoredUpgrade;
  std::optional<int32_t> end;
  int32_t state;
  bool shown;
};

TEST_F(DialogTimer, SilentOptionsEndOrShowAsTheModeSays) {
  const std::vector<ModeRow> rows = {
      {"quick silent, no update", kQuick | kCheckSilent, 1, {}, {}, 0, 5, false},
      {"quick silent, update", kQuick | kCheckSilent, 3, {}, {}, 2, 4, false},
      {"quick silent, update ignored", kQuick | kCheckSilent, 3, L"6.3.0", {}, 0, 4, false},
      {"quick silent, other version ignored", kQuick | kCheckSilent, 3, L"6.2.9", {}, 2, 4, false},
      {"quick silent, ignore is case-sensitive", kQuick | kCheckSilent, 4, L"6.3.0 ", {}, 6, 1, false},
      {"quick silent, update and upgrade", kQuick | kCheckSilent, 4, {}, {}, 6, 1, false},
      {"quick silent, update ignored", kQuick | kCheckSilent, 4, L"6.3.0", {}, 4, 1, false},
      {"quick silent, upgrade ignored", kQuick | kCheckSilent, 4, {}, 7, 2, 1, false},
      {"quick silent, both ignored", kQuick | kCheckSilent, 4, L"6.3.0", 7, 0, 1, false},
      {"quick silent, older upgrade ignored", kQuick | kCheckSilent, 4, L"6.3.0", 6, 4, 1, false},
      {"quick silent, only upgrade", kQuick | kCheckSilent, 16, {}, {}, 4, 1, false},
      {"quick silent, only upgrade, ignored", kQuick | kCheckSilent, 16, {}, 7, 0, 1, false},
      {"check silent, update: the window shows", kCheckSilent, 3, {}, {}, std::nullopt, 4, true},
      {"check silent, ignored update", kCheckSilent, 3, L"6.3.0", {}, 0, 4, false},
      {"check silent, no update", kCheckSilent, 1, {}, {}, 0, 5, false},
      {"hidden result, update", kHide, 3, {}, {}, 2, 1, false},
      {"hidden result, no update", kHide, 1, {}, {}, 0, 5, false},
      {"hidden result, offline: the error shows", kHide, 10, {}, {}, std::nullopt, 16, false},
      {"update silent, no update", kUpdateSilent, 1, {}, {}, 0, 5, false},
      {"interactive, update", kInteractive, 3, {}, {}, std::nullopt, 4, false},
      {"interactive, no update", kInteractive, 1, {}, {}, std::nullopt, 5, false},
      {"restarted after self-update", kRestart, 1, {}, {}, std::nullopt, 7, false},
      {"restarted after self-update, silent: hidden, so it ends", kRestart | kCheckSilent, 1, {}, {}, 8, 7, false},
  };
  for (const ModeRow& row : rows) {
    SCOPED_TRACE(row.name);
    ClearIgnores();
    if (row.ignoredVersion) IgnoreVersion(*row.ignoredVersion);
    if (row.ignoredUpgrade) IgnoreUpgrade(*row.ignoredUpgrade);
    host.endCodes.clear();
    host.shows = 0;
    RunCheck(row.mode, row.result);
    EXPECT_EQ(host.EndCode(), row.end);
    EXPECT_EQ(dialog->mDialogState, row.state);
    EXPECT_EQ(host.shows > 0, row.shown);
    EXPECT_EQ(host.threadsStarted, 1) << "no hand-off";
    host.threadsStarted = 0;
  }
  EXPECT_TRUE(Logged("INF ignore Version 6.3.0"));
}

TEST_F(DialogTimer, NoCheckDueEndsWithZeroInEveryMode) {
  for (int32_t mode : std::vector<int32_t>{kInteractive, kCheckSilent, kQuick | kCheckSilent, kHide, kUpdateSilent, kRestart, kFromV1}) {
    SCOPED_TRACE(mode);
    host.endCodes.clear();
    RunCheck(mode, kResultNoCheckDue);
    EXPECT_EQ(host.EndCode(), 0);
    EXPECT_EQ(dialog->mDialogState, CHECK_SERVER);
  }
}

TEST_F(DialogTimer, UpdateSilentInstallsWithoutAClickAndEndsNineWhenTheHandOffFails) {
  RunCheck(kUpdateSilent, kResultUpdateAvailable);
  EXPECT_EQ(dialog->mDialogState, UPDATE_IN_PROGRESS);
  EXPECT_EQ(reports.Statuses(), std::vector<int32_t>{-1});
  EXPECT_EQ(host.runningTimer, (fakes::FakeDialogHost::TimerStart{kPollTimerId, 100}));
  FinishThread();
  EXPECT_EQ(dialog->mDialogState, UPDATE_FAILED);
  EXPECT_EQ(reports.Statuses(), (std::vector<int32_t>{-1, 1}));
  EXPECT_EQ(host.EndCode(), 9);
  EXPECT_EQ(host.shows, 0);
}

TEST_F(DialogTimer, AnUpdateFromVersionOneOrAfterASelfUpdateStartsByItself) {
  for (int32_t mode : std::vector<int32_t>{kFromV1, kRestart}) {
    SCOPED_TRACE(mode);
    reports.updates.clear();
    RunCheck(mode, kResultUpdateAvailable);
    EXPECT_EQ(dialog->mDialogState, UPDATE_IN_PROGRESS);
    EXPECT_EQ(reports.Statuses(), std::vector<int32_t>{-1});
  }
}

// The automatic answer to an upgrade offer: three conditions, tested in order.
struct ChoiceRow {
  const char* name;
  int32_t mode;
  std::optional<int32_t> ignoredUpgrade;
  bool automatic;
  std::vector<std::string> lines;     // logged
  std::vector<std::string> notLines;  // not logged
};

TEST_F(DialogTimer, TheUpgradeOfferIsAnsweredByItselfInThreeCasesInOrder) {
  const std::string ignore = "INF ignore Upgrade 7";
  const std::string v1 = "INF mIsUpdateFromVersionV1 == TRUE";
  const std::vector<ChoiceRow> rows = {
      {"hidden result", kHide, {}, true, {}, {ignore, v1}},
      {"update silent", kUpdateSilent, {}, true, {}, {ignore, v1}},
      {"hidden result before the ignore value", kHide | kFromV1, 7, true, {}, {ignore, v1}},
      {"ignored upgrade", kInteractive, 7, true, {ignore}, {v1}},
      {"ignored upgrade before version 1", kFromV1, 7, true, {ignore}, {v1}},
      {"other upgrade ignored: version 1", kFromV1, 6, true, {v1}, {ignore}},
      {"nothing: the user chooses", kInteractive, {}, false, {}, {ignore, v1}},
  };
  for (const ChoiceRow& row : rows) {
    SCOPED_TRACE(row.name);
    ClearIgnores();
    if (row.ignoredUpgrade) IgnoreUpgrade(*row.ignoredUpgrade);
    reports.offers.clear();
    const size_t mark = LogMark();
    RunCheck(row.mode, kResultOnlyMajorUpgrade);
    if (row.automatic) {
      EXPECT_TRUE(Control(kIdRemindMeLaterRadio).checked);
      EXPECT_EQ(reports.offers, (std::vector<RecordingReports::Offer>{{3, L"Photo Tool", L"6.2.1", 7}}));
      EXPECT_EQ(dialog->mDialogState, NO_UPDATE_NECESSARY) << "the offer is settled, result 16 shows no update";
    } else {
      EXPECT_TRUE(reports.offers.empty());
      EXPECT_EQ(dialog->mDialogState, MAJOR_UPGRADE_OFFER);
      EXPECT_FALSE(Control(kIdContinueButton).enabled);
    }
    for (const auto& line : row.lines) EXPECT_TRUE(Logged(line, mark)) << line;
    for (const auto& line : row.notLines) EXPECT_FALSE(Logged(line, mark)) << line;
  }
}

TEST_F(DialogTimer, ACheckThreadThatCannotBeCreatedLeavesStateOneUntilClosed) {
  Make();
  host.failThreadStarts = true;
  EXPECT_TRUE(dialog->OnInitDialog());
  EXPECT_TRUE(Logged("ERR Can\xB4t create update thread"));
  EXPECT_TRUE(host.timerStarts.empty());
  EXPECT_EQ(dialog->mDialogState, CHECK_SERVER);
  EXPECT_EQ(MessageText(), L"Connecting to server... ");
  dialog->OnClose();
  EXPECT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.EndCode(), 1);
}

}  // namespace
}  // namespace zv
