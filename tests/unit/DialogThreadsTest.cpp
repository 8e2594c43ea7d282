#include <map>

#include "sys/VersionUtils.h"

#include "DialogFixture.h"

namespace zv {
namespace {

class DialogThreads : public DialogFixture {};

TEST_F(DialogThreads, AConfirmedCloseWhileTheCheckRunsLeavesTheThreadHarmless) {
  Make().OnInitDialog();
  dialog->OnClose();
  EXPECT_EQ(host.EndCode(), 1);
  EXPECT_EQ(host.PendingThreads(), 1);

  // Start-up destroys the dialog and the check; the thread ends afterwards.
  dialog.reset();
  check.reset();
  EXPECT_EQ(Dialog::Current(), nullptr);
  EXPECT_EQ(Dialog::mVisible.load(), 0);
  EXPECT_EQ(host.RunPendingThreads(), 1);
  EXPECT_EQ(*checkCalls, 0) << "a check whose dialog is gone is not run";
}

TEST_F(DialogThreads, AConfirmedCloseDuringTheHandOffReportsWaitsAndEndsNine) {
  RunCheck(kInteractive, kResultUpdateAvailable);
  dialog->OnCommand(kIdUpdateNowButton);
  ASSERT_EQ(host.PendingThreads(), 1);
  dialog->OnCommand(kIdCloseButton);  // posts the close request
  ASSERT_EQ(host.postedCloses, 1);
  dialog->OnClose();
  EXPECT_EQ(host.EndCode(), 9);
  EXPECT_EQ(reports.Statuses(), (std::vector<int32_t>{-1, 2}));
  EXPECT_EQ(host.sleeps, std::vector<uint32_t>{1000});

  dialog.reset();
  check.reset();
  host.RunPendingThreads();  // the hand-off returns into a slot nobody reads
  EXPECT_EQ(host.endCodes.size(), 1u);
}

TEST_F(DialogThreads, AThreadEndingWhileTheDialogStillExistsIsEvaluatedOnce) {
  Make().OnInitDialog();
  dialog->OnClose();
  host.RunPendingThreads();
  EXPECT_EQ(*checkCalls, 1);
  dialog->OnTimer(kPollTimerId);  // the loop may deliver one more tick
  EXPECT_EQ(dialog->mDialogState, NO_UPDATE_NECESSARY);
  dialog->OnTimer(kPollTimerId);
  EXPECT_EQ(dialog->mDialogState, NO_UPDATE_NECESSARY);
}

TEST_F(DialogThreads, NoHandOffStartsOnceAnEndIsPending) {
  // An ignored version in a check-silent run ends with 0; an update-silent run
  // would then start the hand-off into a dialog that is closing.
  IgnoreVersion(L"6.3.0");
  RunCheck(kCheckSilent | kUpdateSilent, kResultUpdateAvailable);
  EXPECT_EQ(host.EndCode(), 0);
  EXPECT_EQ(host.threadsStarted, 1) << "the check only";
  EXPECT_EQ(host.timerStarts.size(), 1u);
  EXPECT_FALSE(host.runningTimer.has_value());
  EXPECT_FALSE(Logged("ERR Dialog::OnBtnClickedNowButton: Can\xB4t create thread"));
  EXPECT_EQ(host.shows, 0);
  EXPECT_TRUE(fake.machine.Events().empty());
}

TEST_F(DialogThreads, OnlyOneThreadRunsAtATime) {
  Make().OnInitDialog();  // the check runs
  dialog->mDialogState = PREPARE_UPDATE_CHECK;
  dialog->OnBtnClickedNowButton();
  EXPECT_EQ(host.threadsStarted, 1);
  EXPECT_TRUE(Logged("ERR OnBtnClickedNowButton: Can\xB4t create thread"));
}

TEST_F(DialogThreads, TheDetailOfTheLastThreadGoesIntoTheReports) {
  Make();
  check->checkResult = {kResultNoConnection, 77};
  dialog->OnInitDialog();
  FinishThread();
  EXPECT_EQ(dialog->mDetail, 77);
  EXPECT_EQ(reports.updates, (std::vector<std::pair<int32_t, int32_t>>{{4, 77}}));
}

TEST_F(DialogThreads, DownloadProgressReachesTheModelAtTheNextTick) {
  RunCheck(kInteractive, kResultUpdateAvailable);
  dialog->OnCommand(kIdUpdateNowButton);
  struct Row {
    uint32_t max;
    uint32_t progress;
    int32_t percent;
  };
  for (const Row& row : std::vector<Row>{{1000, 250, 25}, {0, 10, 0}, {10, 0, 0}, {3, 2, 66}, {1, 4000000000u, 100}}) {
    SCOPED_TRACE(row.progress);
    Dialog::ReportDownloadProgress(row.max, row.progress);
    dialog->OnTimer(kPollTimerId);
    EXPECT_EQ(Control(kIdProgressBar).progress, row.percent);
    EXPECT_EQ(Control(kIdDownloadProgress).text, FormatSizeText(row.progress) + L" / " + FormatSizeText(row.max));
    EXPECT_FALSE(Control(kIdDownloadProgress).visible);
  }
  dialog.reset();
  Dialog::ReportDownloadProgress(10, 5);  // nobody to tell
}

TEST_F(DialogThreads, TheHandOffGetsTheDownloadProgressAndTheWindow) {
  RunCheck(kInteractive, kResultUpdateAvailable);
  check->workerProgress = {512, 2048};
  dialog->OnCommand(kIdUpdateNowButton);
  host.RunPendingThreads();
  EXPECT_TRUE(check->sawWindow);
  dialog->OnTimer(kPollTimerId);
  // The hand-off returned 14 (its progress was applied on the same tick).
  EXPECT_EQ(dialog->mDialogState, UPDATE_FAILED);
  EXPECT_EQ(Control(kIdProgressBar).progress, 25);
}

TEST_F(DialogThreads, AHandOffThatHidesTheWindowForbidsShowingItAgain) {
  RunCheck(kInteractive, kResultUpdateAvailable);
  ASSERT_EQ(Dialog::mVisible.load(), 1);
  check->hideWindow = true;
  dialog->OnCommand(kIdUpdateNowButton);
  host.RunPendingThreads();
  EXPECT_EQ(Dialog::mVisible.load(), 0);
  EXPECT_EQ(host.handOffWindow->hides, 1);
}

// A thread that ends without a result (it threw) is a failure of its kind,
// never the "up to date" of the initial result.
TEST_F(DialogThreads, AThreadThatLeavesNoResultCountsAsFailed) {
  Make(kUpdateSilent | kQuick);
  check->throwInCheck = true;
  dialog->OnInitDialog();
  FinishThread();
  EXPECT_EQ(dialog->mUpdateResult, kResultServerNotUsable);
  EXPECT_EQ(dialog->mDialogState, SERVER_MAINTENANCE);
  EXPECT_EQ(host.EndCode(), 1);

  check->throwInCheck = false;
  RunCheck(kUpdateSilent | kQuick, kResultUpdateAvailable);
  check->throwInWorker = true;
  check->workerResult = {0, 0};
  ASSERT_EQ(dialog->mDialogState, UPDATE_IN_PROGRESS);
  FinishThread();
  EXPECT_EQ(dialog->mUpdateResult, kResultWorkerFailed);
  EXPECT_EQ(dialog->mDialogState, UPDATE_FAILED);
  EXPECT_EQ(host.EndCode(), 9);
}

class DialogReportsToService : public DialogFixture {};

TEST_F(DialogReportsToService, TheReportsOfARunReachTheService) {
  StatusReporter reporter(fake.platform);
  {
    Dialog real(fake.platform, reporter);
    CmdLineInfo commandLine(fake.platform);
    commandLine.mUpdateCheckSilent = 1;
    real.SetCommandLine(commandLine);
    check->checkResult = {kResultServerNotUsable, 9};
    real.SetCheck(check);
    EXPECT_EQ(host.Drive(real), 1);
  }
  ASSERT_TRUE(reporter.WaitForPending(std::chrono::seconds(10)));
  ASSERT_EQ(fake.internet.Exchanges().size(), 1u);
  const std::string document = DocumentOf(fake.internet.Exchanges()[0].body, "UpdateStatusXML");
  EXPECT_NE(document.find("<Status>5</Status>"), std::string::npos) << document;
  EXPECT_NE(document.find("<UpdateId />"), std::string::npos) << "result 9 sends 0 instead of the detail";
}

}  // namespace
}  // namespace zv
