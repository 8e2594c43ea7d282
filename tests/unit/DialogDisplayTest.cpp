#include <optional>
#include <set>

#include "DialogFixture.h"

namespace zv {
namespace {

class DialogDisplay : public DialogFixture {};

TEST_F(DialogDisplay, InitialTextsTitleAndStripLine) {
  Make().OnInitDialog();
  EXPECT_EQ(dialog->Model().title, L"Zarvo Solvane 9.3.4");
  EXPECT_EQ(dialog->Model().strip.versionLine, L"Version 6.2 Build 1");
  EXPECT_EQ(MessageText(), L"Connecting to server... ");
  EXPECT_EQ(Control(kIdServerVersionText).text, L"Available version:");
  EXPECT_EQ(Control(kIdUpdateNowButton).text, L"Install");
  EXPECT_EQ(Control(kIdCloseButton).text, L"Not now");
  EXPECT_EQ(Control(kIdContinueButton).text, L"Continue");
  EXPECT_EQ(Control(kIdInstallNowRadio).text, Text(kTextInstallAndReplace));
  EXPECT_EQ(Control(kIdRemindMeLaterRadio).text, Text(kTextRemindMeLater));
  EXPECT_EQ(Control(kIdDontShowAgainRadio).text, Text(kTextDontShowNoticeAgain));
  EXPECT_FALSE(Control(kIdUpdateNowButton).enabled);
  EXPECT_FALSE(dialog->Model().moveTo.has_value());
  EXPECT_EQ(host.timerStarts, (std::vector<fakes::FakeDialogHost::TimerStart>{{kPollTimerId, 1000}}));
  EXPECT_EQ(dialog->mTimerId, kPollTimerId);

  Make(kInteractive, L"Foto Werk").OnInitDialog();
  EXPECT_EQ(dialog->Model().title, L"Foto Werk 9.3.4");

  program.IsStubExe = 1;
  program.ProgramVersionNumber = L"7.0.12";
  ASSERT_TRUE(SetProgramInfo(program));
  Make(kInteractive, L"Foto Werk").OnInitDialog();
  EXPECT_EQ(dialog->Model().title, GetProgramInfo().ProductTitle);
  EXPECT_EQ(dialog->Model().strip.versionLine, L"Version 7");
  EXPECT_FALSE(Control(kIdUpdateNowButton).visible) << "a stub run has no install button while checking";
  EXPECT_EQ(Control(kIdCloseButton).text, L"Abort");
}

TEST_F(DialogDisplay, TheTitleIsCutTo260Characters) {
  Make(kInteractive, std::wstring(300, L'x')).OnInitDialog();
  EXPECT_EQ(dialog->Model().title, std::wstring(260, L'x'));
}

TEST_F(DialogDisplay, TheWindowPositionIsTwoIntegersOrNothing) {
  const std::vector<std::pair<std::wstring, std::optional<std::pair<int32_t, int32_t>>>> rows = {
      {L"100 200", std::make_pair(100, 200)},
      {L"  -5   7 trailing", std::make_pair(-5, 7)},
      {L"100\t200", std::make_pair(100, 200)},
      {L"100", std::nullopt},
      {L"100,200", std::nullopt},
      {L"x 200", std::nullopt},
      {L"99999999999 1", std::nullopt},
      {L"", std::nullopt},
  };
  for (const auto& [text, expected] : rows) {
    SCOPED_TRACE(std::string(text.begin(), text.end()));
    windowRec = text;
    Make().OnInitDialog();
    EXPECT_EQ(dialog->Model().moveTo, expected);
  }
}

TEST_F(DialogDisplay, WhatEachStateShows) {
  struct Row {
    int32_t state;
    std::wstring message;
    std::wstring close;   // empty: as before (Not now)
    std::set<int32_t> shown;
    std::set<int32_t> hidden;
  };
  const std::wstring error = L"Zarvo Solvane has encountered an error. Please contact the support.";
  const std::vector<Row> rows = {
      {2, L"Prepare update check ...", L"Abort", {}, {}},
      {3, Text(kTextUpgradeOffer), L"Not now",
       {kIdInstallNowRadio, kIdRemindMeLaterRadio, kIdDontShowAgainRadio, kIdContinueButton, kIdServerVersion,
        kIdServerVersionText},
       {kIdCloseButton, kIdUpdateNowButton, kIdLinkMajorUpgradePopup}},
      {4, Text(kTextUpdateAvailable), L"Not now",
       {kIdMessageText, kIdUpdateNowButton, kIdServerVersion, kIdServerVersionText, kIdCloseButton},
       {kIdContinueButton, kIdInstallNowRadio, kIdDontShowAgain, kIdLinkChanges, kIdUpgradeHintGroup}},
      {5, Text(kTextMostRecentVersion), L"Close", {kIdMessageText, kIdCloseButton},
       {kIdUpdateNowButton, kIdServerVersion, kIdContinueButton, kIdUpgradeHintGroup}},
      {6, Text(kTextUpdateInProgress), L"Abort", {kIdProgressBar},
       {kIdServerVersion, kIdServerVersionText, kIdUpdateNowButton, kIdDontShowAgain, kIdLinkChanges}},
      {7, Text(kTextUpdateSucceeded), L"Close", {}, {}},
      {8, Text(kTextUpdateFailed), L"Close", {}, {}},
      {16, Text(kTextConnectionFailed), L"Close", {}, {}},
      {17, Text(kTextServerMaintenance), L"Close", {}, {}},
      {15, error, L"Close", {kIdCloseButton}, {kIdContinueButton}},
      {18, error, L"Close", {kIdCloseButton}, {kIdContinueButton}},
      {19, error, L"Close", {kIdCloseButton}, {kIdContinueButton}},
      {0, error, L"Close", {kIdCloseButton}, {kIdContinueButton}},
      {42, error, L"Close", {kIdCloseButton}, {kIdContinueButton}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.state);
    Make().OnInitDialog();
    const size_t mark = LogMark();
    dialog->SetDialogState(row.state);
    EXPECT_EQ(dialog->mDialogState, row.state);
    EXPECT_EQ(MessageText(), row.message);
    EXPECT_EQ(Control(kIdCloseButton).text, row.close);
    for (int32_t id : row.shown) EXPECT_TRUE(Control(id).visible) << id;
    for (int32_t id : row.hidden) EXPECT_FALSE(Control(id).visible) << id;
    if (row.state == 0 || row.state == 42) {
      EXPECT_TRUE(Logged("ERR Dialog::SetDialogState: Wrong mDialogState! (" + std::to_string(row.state) + ")", mark));
    }
  }
}

TEST_F(DialogDisplay, StateValuesFromTheAnswerAndTheRecord) {
  Make().OnInitDialog();
  // The focus moves to the choice only when it appears: a value that stayed
  // the same since state 1 would never reach the window.
  EXPECT_NE(dialog->Model().focus, kIdInstallNowRadio);
  dialog->SetDialogState(MAJOR_UPGRADE_OFFER);
  EXPECT_EQ(Control(kIdServerVersion).text, L"Photo Tool - version 7");
  EXPECT_FALSE(Control(kIdContinueButton).enabled);
  EXPECT_EQ(dialog->Model().focus, kIdInstallNowRadio);
  dialog->SetDialogState(UPDATE_AVAILABLE);
  EXPECT_NE(dialog->Model().focus, kIdInstallNowRadio);
  EXPECT_EQ(Control(kIdServerVersion).text, L"6.3.0");
  EXPECT_TRUE(Control(kIdUpdateNowButton).enabled);
  dialog->SetDialogState(NO_UPDATE_NECESSARY);
  EXPECT_EQ(Control(kIdServerVersion).text, L"6.2.1");
  dialog->SetDialogState(UPDATE_SUCCEEDED);
  EXPECT_EQ(Control(kIdProgressBar).progress, 100);
  EXPECT_EQ(dialog->Model().strip.versionLine, L"Version 6.3 Build 0");
  EXPECT_TRUE(Logged("INF Update successful!"));
  dialog->SetDialogState(UPDATE_FAILED);
  EXPECT_EQ(dialog->Model().strip.versionLine, L"Version 6.2 Build 1");
  EXPECT_TRUE(dialog->Model().closeCommandEnabled);
}

TEST_F(DialogDisplay, TheErrorDisplayNamesTheClientByTheCaptionAndDoublesAmpersands) {
  Make(kInteractive, L"Foto & Werk").OnInitDialog();
  dialog->SetDialogState(SERVER_ERROR_OCCURRED);
  EXPECT_EQ(MessageText(), L"Foto && Werk has encountered an error. Please contact the support.");
  EXPECT_TRUE(Logged("ERR Dialog::SetDialogState: SERVER_ERROR_OCCURRED"));
}

TEST_F(DialogDisplay, ASilentRunNeverShowsTheWindow) {
  for (int32_t mode : std::vector<int32_t>{kQuick | kCheckSilent, kUpdateSilent, kHide}) {
    for (int32_t result : {0, 1, 3, 4, 7, 9, 10, 11, 12, 16, 13}) {
      SCOPED_TRACE(std::to_string(mode) + "/" + std::to_string(result));
      RunCheck(mode, result);
      if (host.PendingThreads() > 0) FinishThread();
      EXPECT_EQ(host.shows, 0);
      EXPECT_TRUE(fake.machine.Events().empty());
      if (mode != kHide) EXPECT_FALSE(dialog->MayShow());
    }
  }
}

TEST_F(DialogDisplay, StatesThreeAndFourShowAHiddenWindowOnlyWhenTheRunIsNotHidden) {
  RunCheck(kCheckSilent, kResultUpdateAvailable);
  EXPECT_EQ(host.shows, 1);
  EXPECT_TRUE(dialog->MayShow());
  EXPECT_EQ(fake.machine.Events(), std::set<std::wstring>{L"Photo Tool is visible"});

  // Interactive runs are visible from the start: nothing more to show.
  RunCheck(kInteractive, kResultUpdateAvailable);
  EXPECT_EQ(host.shows, 1);
  EXPECT_TRUE(dialog->MayShow());
}

}  // namespace
}  // namespace zv
