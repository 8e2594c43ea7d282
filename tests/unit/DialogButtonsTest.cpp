#include <optional>

#include "DialogFixture.h"

namespace zv {
namespace {

class DialogButtons : public DialogFixture {};

const std::vector<int32_t> kStates = {0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 16, 17, 18, 19, 42, -1};

TEST_F(DialogButtons, TheCloseRequestAsksInStatesZeroOneTwoFourSixOnly) {
  for (int32_t state : kStates) {
    SCOPED_TRACE(state);
    host.questions.clear();
    host.endCodes.clear();
    host.sleeps.clear();
    reports.updates.clear();
    Enter(kInteractive, state, kResultUpdateAvailable);
    const size_t mark = LogMark();
    dialog->OnClose();
    const bool asks = state == 0 || state == 1 || state == 2 || state == 4 || state == 6;
    ASSERT_EQ(host.questions.size(), asks ? 1u : 0u);
    if (asks) {
      EXPECT_EQ(host.questions[0].caption, L"End Zarvo Solvane");
      EXPECT_EQ(host.questions[0].text, L"Do you really want to end Zarvo Solvane?");
    }
    EXPECT_EQ(host.EndCode(), state == 4 ? 2 : state == 6 ? 9 : 1);
    EXPECT_EQ(host.endCodes.size(), 1u) << "one end request; nothing overwrites it";
    if (state == 6) {
      EXPECT_TRUE(Logged("INF User end Update!", mark));
      EXPECT_EQ(reports.updates, (std::vector<std::pair<int32_t, int32_t>>{{2, 42}}));
      EXPECT_EQ(host.sleeps, std::vector<uint32_t>{1000});
    } else {
      EXPECT_TRUE(reports.updates.empty());
      EXPECT_TRUE(host.sleeps.empty());
    }
  }
}

TEST_F(DialogButtons, TheQuestionOfAStubRunAndTheCaptionReplacement) {
  Make(kInteractive, L"Foto Werk");
  dialog->OnClose();  // state 0
  ASSERT_EQ(host.questions.size(), 1u);
  EXPECT_EQ(host.questions[0].caption, L"End Foto Werk");
  EXPECT_EQ(host.questions[0].text, L"Do you really want to end Foto Werk?");

  program.IsStubExe = 1;
  ASSERT_TRUE(SetProgramInfo(program));
  Make();
  dialog->OnClose();
  ASSERT_EQ(host.questions.size(), 2u);
  EXPECT_EQ(host.questions[1].caption, L"cancel installation");
  EXPECT_EQ(host.questions[1].text, L"Are you sure you want to cancel the installation?");
}

TEST_F(DialogButtons, AnsweringNoLeavesStateThreadsAndTimerUntouched) {
  RunCheck(kInteractive, kResultUpdateAvailable);
  dialog->OnCommand(kIdUpdateNowButton);  // state 6, hand-off running
  ASSERT_EQ(dialog->mDialogState, UPDATE_IN_PROGRESS);
  const auto timer = host.runningTimer;
  const auto model = dialog->Model().Controls();
  const auto statuses = reports.Statuses();
  const size_t mark = LogMark();

  host.answers = {false};
  dialog->OnClose();
  EXPECT_EQ(host.questions.size(), 1u);
  EXPECT_FALSE(host.EndCode().has_value());
  EXPECT_EQ(dialog->mDialogState, UPDATE_IN_PROGRESS);
  EXPECT_EQ(host.runningTimer, timer);
  EXPECT_TRUE(host.sleeps.empty());
  EXPECT_EQ(reports.Statuses(), statuses);
  EXPECT_FALSE(Logged("INF User end Update!", mark));
  EXPECT_TRUE(SameControls(dialog->Model().Controls(), model));

  // The hand-off still ends normally afterwards.
  FinishThread();
  EXPECT_EQ(dialog->mDialogState, UPDATE_FAILED);
}

struct ButtonRow {
  int32_t state;
  bool dontNotify;
  std::optional<int32_t> end;
  int posts;
  int32_t next;
};

TEST_F(DialogButtons, TheInstallButtonByState) {
  const std::vector<ButtonRow> rows = {
      {1, false, std::nullopt, 1, 1},  {6, false, std::nullopt, 1, 6}, {4, true, 0, 0, 4},
      {5, false, 0, 0, 5},             {7, false, 8, 0, 7},            {8, false, 9, 0, 8},
      {16, false, 1, 0, 16},           {17, false, 1, 0, 17},          {19, false, 1, 0, 19},
      {0, false, std::nullopt, 0, 19}, {3, false, std::nullopt, 0, 19}, {15, false, std::nullopt, 0, 19},
      {18, false, std::nullopt, 0, 19}, {42, false, std::nullopt, 0, 19},
  };
  for (const ButtonRow& row : rows) {
    SCOPED_TRACE(row.state);
    host.endCodes.clear();
    host.postedCloses = 0;
    Enter(kInteractive, row.state, kResultNoWorker);
    dialog->mDontNotify = row.dontNotify ? 1 : 0;
    const size_t mark = LogMark();
    dialog->OnCommand(kIdUpdateNowButton);
    EXPECT_EQ(host.EndCode(), row.end);
    EXPECT_EQ(host.postedCloses, row.posts);
    EXPECT_EQ(dialog->mDialogState, row.next);
    EXPECT_EQ(host.PendingThreads(), 0);
    const bool wrong = row.next == 19 && row.state != 19;
    EXPECT_EQ(Logged("ERR Dialog::OnBtnClickedNowButton: Wrong mUpdateResult! (7)", mark), wrong)
        << "the line quotes the result, not the state";
  }
}

TEST_F(DialogButtons, InstallInStateFourReportsAndStartsTheHandOff) {
  RunCheck(kInteractive, kResultUpdateAvailable);
  reports.updates.clear();
  dialog->mDetail = 5;
  dialog->OnCommand(kIdUpdateNowButton);
  EXPECT_EQ(reports.updates, (std::vector<std::pair<int32_t, int32_t>>{{-1, 5}}));
  EXPECT_EQ(dialog->mDialogState, UPDATE_IN_PROGRESS);
  EXPECT_EQ(host.PendingThreads(), 1);
  EXPECT_EQ(host.runningTimer, (fakes::FakeDialogHost::TimerStart{kPollTimerId, 100}));
  EXPECT_TRUE(Control(kIdProgressBar).visible);

  FinishThread();  // StartWorker: 14, detail 0
  EXPECT_EQ(reports.updates, (std::vector<std::pair<int32_t, int32_t>>{{-1, 5}, {1, 0}}));
  EXPECT_EQ(dialog->mDialogState, UPDATE_FAILED);
  dialog->OnCommand(kIdCloseButton);
  EXPECT_EQ(host.EndCode(), 9);
}

TEST_F(DialogButtons, AHandOffThatCannotBeCreatedOnlyLogs) {
  RunCheck(kInteractive, kResultUpdateAvailable);
  host.failThreadStarts = true;
  dialog->OnCommand(kIdUpdateNowButton);
  EXPECT_TRUE(Logged("ERR Dialog::OnBtnClickedNowButton: Can\xB4t create thread"));
  EXPECT_EQ(dialog->mDialogState, UPDATE_IN_PROGRESS);
  EXPECT_FALSE(host.runningTimer.has_value());

  host.failThreadStarts = false;
  Make();
  check->checkResult = {kResultOldWorker, 0};
  dialog->OnInitDialog();
  host.RunPendingThreads();
  host.failThreadStarts = true;
  dialog->OnTimer(kPollTimerId);  // state 2 starts the hand-off from OnTimer
  EXPECT_TRUE(Logged("ERR OnBtnClickedNowButton: Can\xB4t create thread"));
  EXPECT_EQ(dialog->mDialogState, PREPARE_UPDATE_CHECK);
}

TEST_F(DialogButtons, TheCloseButtonByState) {
  const std::vector<ButtonRow> rows = {
      {1, false, std::nullopt, 1, 1}, {6, false, std::nullopt, 1, 6}, {3, false, 4, 0, 3},
      {5, false, 0, 0, 5},            {7, false, 8, 0, 7},            {8, false, 9, 0, 8},
      {15, false, 1, 0, 15},          {16, false, 1, 0, 16},          {17, false, 1, 0, 17},
      {18, false, 1, 0, 18},          {19, false, 1, 0, 19},          {0, false, std::nullopt, 0, 0},
      {2, false, std::nullopt, 0, 2}, {42, false, std::nullopt, 0, 42},
  };
  for (const ButtonRow& row : rows) {
    SCOPED_TRACE(row.state);
    host.endCodes.clear();
    host.postedCloses = 0;
    Enter(kInteractive, row.state, kResultProductCurrent);
    const size_t mark = LogMark();
    dialog->OnCommand(kIdCloseButton);
    EXPECT_EQ(host.EndCode(), row.end);
    EXPECT_EQ(host.postedCloses, row.posts);
    EXPECT_EQ(dialog->mDialogState, row.next);
    const bool wrong = row.state == 0 || row.state == 2 || row.state == 42;
    EXPECT_EQ(Logged("ERR Dialog::OnBnClickedCloseButton: Wrong mDialogState! (" + std::to_string(row.state) + ")", mark),
              wrong);
  }
  Enter(kInteractive, NO_UPDATE_NECESSARY, kResultOnlyMajorUpgrade);
  dialog->OnCommand(kIdCloseButton);
  EXPECT_EQ(host.EndCode(), 4) << "no update after a major-upgrade offer";
}

TEST_F(DialogButtons, DoNotNotifyTogglesTheButtonsAndDecidesWhatClosingStores) {
  IgnoreVersion(L"6.1.0");
  RunCheck(kCheckSilent, kResultUpdateAvailable);
  ASSERT_EQ(dialog->mDialogState, UPDATE_AVAILABLE);
  EXPECT_TRUE(Control(kIdDontShowAgain).visible);

  dialog->OnCommand(kIdDontShowAgain);
  EXPECT_EQ(dialog->mDontNotify, 1);
  EXPECT_FALSE(Control(kIdUpdateNowButton).enabled);
  EXPECT_EQ(Control(kIdCloseButton).text, L"Close");
  EXPECT_TRUE(Control(kIdDontShowAgain).checked);
  dialog->OnCommand(kIdDontShowAgain);
  EXPECT_EQ(dialog->mDontNotify, 0);
  EXPECT_TRUE(Control(kIdUpdateNowButton).enabled);
  EXPECT_EQ(Control(kIdCloseButton).text, L"Not now");
  EXPECT_FALSE(Control(kIdDontShowAgain).checked);

  // Closing without the box clears the stored version, then asks.
  dialog->OnCommand(kIdCloseButton);
  EXPECT_EQ(SettingsStore(fake.registry).ReadIgnoredVersion(program), L"");
  EXPECT_TRUE(reports.updates.empty());
  EXPECT_EQ(host.postedCloses, 1);
  EXPECT_TRUE(host.sleeps.empty());

  // With the box ticked: the offered version is stored, -3 goes out, the wait, the close request.
  dialog->OnCommand(kIdDontShowAgain);
  dialog->mDetail = 3;
  dialog->OnCommand(kIdCloseButton);
  EXPECT_EQ(SettingsStore(fake.registry).ReadIgnoredVersion(program), L"6.3.0");
  EXPECT_EQ(reports.updates, (std::vector<std::pair<int32_t, int32_t>>{{-3, 3}}));
  EXPECT_EQ(host.sleeps, std::vector<uint32_t>{1000});
  EXPECT_EQ(host.postedCloses, 2);
  EXPECT_FALSE(host.EndCode().has_value());
  dialog->OnClose();  // the posted request arrives: Yes ends with 2
  EXPECT_EQ(host.EndCode(), 2);

  // Install with the box ticked ends with 0 instead of installing.
  RunCheck(kCheckSilent, kResultUpdateAvailable);
  dialog->OnCommand(kIdDontShowAgain);
  dialog->OnCommand(kIdUpdateNowButton);
  EXPECT_EQ(host.EndCode(), 0);
  EXPECT_EQ(dialog->mDialogState, UPDATE_AVAILABLE);
}

TEST_F(DialogButtons, TheUpgradeChoiceEnablesContinueAndEachChoiceReportsItself) {
  struct ChoiceRow {
    int32_t radio;        // 0: none ticked
    int32_t result;
    std::vector<int32_t> offerStatuses;
    int32_t next;
    std::optional<int32_t> ignoredUpgrade;
  };
  const std::vector<ChoiceRow> rows = {
      {kIdDontShowAgainRadio, kResultOnlyMajorUpgrade, {1}, NO_UPDATE_NECESSARY, 7},
      {kIdRemindMeLaterRadio, kResultUpdateAndUpgrade, {3}, UPDATE_AVAILABLE, std::nullopt},
      {kIdInstallNowRadio, kResultUpdateAndUpgrade, {2}, PLEASE_CONTACT_SUPPORT, std::nullopt},
      {0, kResultUpdateAndUpgrade, {}, UPDATE_AVAILABLE, std::nullopt},
  };
  for (const ChoiceRow& row : rows) {
    SCOPED_TRACE(row.radio);
    ClearIgnores();
    reports.offers.clear();
    reports.updates.clear();
    RunCheck(kInteractive, row.result);
    ASSERT_EQ(dialog->mDialogState, MAJOR_UPGRADE_OFFER);
    EXPECT_TRUE(Control(kIdContinueButton).visible);
    EXPECT_FALSE(Control(kIdContinueButton).enabled);
    EXPECT_FALSE(Control(kIdCloseButton).visible);
    if (row.radio != 0) {
      dialog->OnCommand(row.radio);
      EXPECT_TRUE(Control(kIdContinueButton).enabled);
      EXPECT_TRUE(Control(row.radio).checked);
    }
    dialog->OnCommand(kIdContinueButton);
    std::vector<int32_t> offers;
    for (const auto& offer : reports.offers) {
      offers.push_back(offer.status);
      EXPECT_EQ(offer.major, 7);
      EXPECT_EQ(offer.programName, L"Photo Tool");
      EXPECT_EQ(offer.programVersion, L"6.2.1");
    }
    EXPECT_EQ(offers, row.offerStatuses);
    EXPECT_EQ(dialog->mDialogState, row.next);
    if (row.ignoredUpgrade) EXPECT_EQ(SettingsStore(fake.registry).ReadIgnoredUpgrade(program), *row.ignoredUpgrade);
    if (row.radio == kIdInstallNowRadio) {
      // The client restarted itself as the upgrade's stub: this run ends with 0.
      ASSERT_EQ(fake.processes.Calls().size(), 1u);
      EXPECT_NE(fake.processes.Calls()[0].commandLine.find(L"-IsStubExe "), std::wstring::npos);
      EXPECT_EQ(host.EndCode(), 0);
    }
  }
}

// A silent check whose upgrade offer shows the window, then a failed
// restart that shows it again: the "is visible" event is made once.
TEST_F(DialogButtons, TheVisibleEventIsCreatedOncePerRun) {
  const size_t mark = LogMark();
  RunCheck(kCheckSilent, kResultUpdateAndUpgrade);
  ASSERT_EQ(dialog->mDialogState, MAJOR_UPGRADE_OFFER);
  fake.processes.SetStartError(2);
  dialog->OnCommand(kIdInstallNowRadio);
  dialog->OnCommand(kIdContinueButton);
  EXPECT_EQ(dialog->mDialogState, PLEASE_CONTACT_SUPPORT);
  EXPECT_TRUE(Logged("INF SetEvent \"Photo Tool is visible\" succeeded!", mark));
  EXPECT_FALSE(Logged("ERR SetEvent \"Photo Tool is visible\" failed because event already exist!", mark));
}

TEST_F(DialogButtons, AStubRestartThatFailsShowsTheErrorDisplay) {
  Enter(kInteractive, MAJOR_UPGRADE_OFFER, kResultUpdateAndUpgrade);
  Dialog::mVisible.store(0);  // as in a run that started hidden
  fake.processes.SetStartError(2);
  dialog->OnCommand(kIdInstallNowRadio);
  dialog->OnCommand(kIdContinueButton);
  EXPECT_EQ(dialog->mDialogState, PLEASE_CONTACT_SUPPORT);
  EXPECT_EQ(reports.Statuses(), std::vector<int32_t>{8});
  // The user asked for the upgrade: the failure shows even in a run that started hidden.
  EXPECT_EQ(Dialog::mVisible.load(), 1);
  EXPECT_EQ(fake.machine.Events(), std::set<std::wstring>{L"Photo Tool is visible"});
  EXPECT_FALSE(host.EndCode().has_value());
}

TEST_F(DialogButtons, ANeverAgainChoiceIsHonouredByTheNextRun) {
  RunCheck(kInteractive, kResultOnlyMajorUpgrade);
  dialog->OnCommand(kIdDontShowAgainRadio);
  dialog->OnCommand(kIdContinueButton);
  EXPECT_EQ(dialog->mDialogState, NO_UPDATE_NECESSARY);

  const size_t mark = LogMark();
  RunCheck(kInteractive, kResultOnlyMajorUpgrade);
  EXPECT_TRUE(Logged("INF ignore Upgrade 7", mark));
  EXPECT_EQ(dialog->mDialogState, NO_UPDATE_NECESSARY);
  dialog->OnCommand(kIdCloseButton);
  EXPECT_EQ(host.EndCode(), 4);
}

TEST_F(DialogButtons, TheTitleBarCloseOfTheUpgradeOfferEndsWithOne) {
  RunCheck(kInteractive, kResultUpdateAndUpgrade);
  dialog->OnClose();
  EXPECT_TRUE(host.questions.empty());
  EXPECT_EQ(host.EndCode(), 1);
}

}  // namespace
}  // namespace zv
