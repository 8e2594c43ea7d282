// Runs whose window is not shown never wait for a click, and the close
// question acts on the dialog as it is when answered.
#include <gtest/gtest.h>

#include "DialogFixture.h"

namespace zv {
namespace {

class DialogHiddenRun : public DialogFixture {};

// Every way a hidden run can come to rest in a state that waits for input:
// it ends with the code the row gives a silent update or, where the row
// gives none, with what the state's close button gives.
TEST_F(DialogHiddenRun, AHiddenRunNeverWaitsForInput) {
  struct Row {
    const char* name;
    int32_t mode;
    int32_t checkResult;
    CheckResult workerResult;
    bool hideInHandOff;
    int32_t state;
    int32_t code;
  };
  const std::vector<Row> rows = {
      {"silent check, worker fails", kCheckSilent, kResultNewWorker, {kResultWorkerFailed, 0}, false,
       PLEASE_CONTACT_SUPPORT, 1},
      {"silent check after a self-update", kCheckSilent | kRestart, kResultProductCurrent, {}, false,
       UPDATE_SUCCEEDED, 8},
      {"silent check, unexpected result", kCheckSilent, 13, {}, false, PLEASE_CONTACT_SUPPORT, 1},
      {"hidden result, hand-off hides and fails", kHide, kResultNewWorker, {kResultWorkerFailed, 0}, true,
       PLEASE_CONTACT_SUPPORT, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    check->workerResult = row.workerResult;
    check->hideWindow = row.hideInHandOff;
    host.endCodes.clear();
    RunCheck(row.mode, row.checkResult);
    if (host.PendingThreads() > 0) FinishThread();
    EXPECT_EQ(dialog->mDialogState, row.state);
    EXPECT_EQ(host.EndCode(), row.code);
    EXPECT_EQ(host.PendingThreads(), 0);
  }
}

// A visible run whose hand-off hides the window (a registry-result run
// waits for its worker unseen) and then fails: nobody sees the failure.
TEST_F(DialogHiddenRun, AWindowHiddenByTheHandOffEndsWithTheFailure) {
  RunCheck(kInteractive, kResultUpdateAvailable);
  check->hideWindow = true;
  check->workerResult = {kResultWorkerFailed, 0};
  dialog->OnCommand(kIdUpdateNowButton);
  FinishThread();
  EXPECT_EQ(dialog->mDialogState, UPDATE_FAILED);
  EXPECT_EQ(host.EndCode(), 9);
}

TEST_F(DialogHiddenRun, ARowThatAlreadyEndsKeepsItsCode) {
  // The upgrade offer with an unexpected result: 5, as in a silent update.
  Enter(kCheckSilent, MAJOR_UPGRADE_OFFER, 7);
  dialog->OnTimer();
  EXPECT_EQ(host.EndCode(), 5);
  // An offered update in a silent quick check: 2, once.
  RunCheck(kCheckSilent | kQuick, kResultUpdateAvailable);
  EXPECT_EQ(host.endCodes.back(), 2);
}

TEST_F(DialogHiddenRun, AHiddenRunWhoseThreadCannotStartEnds) {
  Make(kCheckSilent);
  host.failThreadStarts = true;
  dialog->OnInitDialog();
  EXPECT_EQ(dialog->mDialogState, CHECK_SERVER);
  EXPECT_EQ(host.EndCode(), 1);

  // The hand-off thread of a hidden run.
  host.failThreadStarts = false;
  Make(kCheckSilent);
  check->checkResult = {kResultNewWorker, 0};
  dialog->OnInitDialog();
  host.RunPendingThreads();
  host.failThreadStarts = true;
  host.endCodes.clear();
  dialog->OnTimer(kPollTimerId);
  EXPECT_EQ(dialog->mDialogState, PREPARE_UPDATE_CHECK);
  EXPECT_EQ(host.EndCode(), 1);
}

TEST_F(DialogHiddenRun, AVisibleRunStillWaitsForTheUser) {
  RunCheck(kInteractive, kResultUpdateAvailable);
  EXPECT_EQ(dialog->mDialogState, UPDATE_AVAILABLE);
  EXPECT_FALSE(host.EndCode().has_value());
}

class DialogCloseQuestion : public DialogFixture {};

// The timer keeps ticking while the question is open; the answer acts on
// the state the dialog is in when it comes.
TEST_F(DialogCloseQuestion, TheAnswerActsOnTheStateAsItIsThen) {
  // An update found while asking, then Yes: the close of state 4 (2).
  Make(kInteractive);
  check->checkResult = {kResultUpdateAvailable, 0};
  dialog->OnInitDialog();
  host.whileAsking = [&] { FinishThread(); };
  dialog->OnClose();
  EXPECT_EQ(dialog->mDialogState, UPDATE_AVAILABLE);
  EXPECT_EQ(host.EndCode(), 2);

  // The hand-off fails while asking: one report ("failed"), no "user ended".
  RunCheck(kInteractive, kResultUpdateAvailable);
  reports.updates.clear();
  host.endCodes.clear();
  dialog->OnCommand(kIdUpdateNowButton);
  host.whileAsking = [&] { FinishThread(); };
  dialog->OnClose();
  EXPECT_EQ(reports.Statuses(), (std::vector<int32_t>{-1, 1}));
  EXPECT_EQ(dialog->mDialogState, UPDATE_FAILED);

  // No check due while asking: the run has ended with 0; the answer adds nothing.
  for (bool yes : {true, false}) {
    Make(kInteractive);
    check->checkResult = {kResultNoCheckDue, 0};
    dialog->OnInitDialog();
    host.endCodes.clear();
    host.answers = {yes};
    host.whileAsking = [&] { FinishThread(); };
    dialog->OnClose();
    EXPECT_EQ(host.endCodes, std::vector<int32_t>{0}) << yes;
  }
}

}  // namespace
}  // namespace zv
