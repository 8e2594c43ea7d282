// The poll timer and the evaluation of a finished check or hand-off.
#include "log/LogApi.h"
#include "settings/SettingsStore.h"
#include "ui/Dialog.h"

namespace zv {

// Runs on every poll tick. Pending progress is applied on each tick, and the rest waits until a
// worker thread exists and has finished.
void Dialog::OnTimer(int32_t) {
  ApplyPendingProgress();
  if (mThread == nullptr) return;
  if (!mThread->Finished()) return;
  // The timer is stopped and mThread is released before the evaluation. If the evaluation sets a
  // new thread, EndHiddenRunThatWaits sees it and returns, so the run waits for that thread's
  // finish.
  if (host_ != nullptr) host_->StopTimer(kPollTimerId);
  mThread.reset();
  TakeThreadResult();
  OnTimer();
  StartBannerThreadOnce();
  EndHiddenRunThatWaits();
}

// A run counts as unattended when update-silent is set or the window is not visible.
bool Dialog::Unattended() const { return options_.mUpdateSilent != 0 || mVisible.load() == 0; }

void Dialog::EndHiddenRunThatWaits() {
  // Nobody can click in a window that is not shown: a hidden run that has
  // come to rest in a state waiting for input ends with what that state's
  // close button would give.
  if (mVisible.load() != 0 || endCode_.has_value() || mThread != nullptr) return;
  // Every case below assigns code, so this initial 1 only matters to the reader. Unlisted states
  // end with 1.
  int32_t code = 1;
  switch (mDialogState) {
    case MAJOR_UPGRADE_OFFER:
      code = 4;
      break;
    case UPDATE_AVAILABLE:
      code = 2;
      break;
    case NO_UPDATE_NECESSARY:
      // NO_UPDATE_NECESSARY splits on the check's result. For example, a check that found only a
      // major upgrade ends with 4, and a current product ends with 0.
      code = mUpdateResult == kResultOnlyMajorUpgrade ? 4 : 0;
      break;
    case UPDATE_SUCCEEDED:
      code = 8;
      break;
    case UPDATE_FAILED:
    case UPDATE_IN_PROGRESS:
      code = 9;
      break;
    default:
      code = 1;
      break;
  }
  LogInfo(L"Hidden run ends in state %d with %d", mDialogState, code);
  End(code);
}

void Dialog::OnTimer() {
  // When there is no check object, major is 0 and the ignored-upgrade comparisons below are made
  // against 0.
  const int32_t major = check_ != nullptr ? check_->mAnswer.MajorUpgradeVersion : 0;
  SettingsStore settings(platform_.registry);
  switch (mDialogState) {
    case CHECK_SERVER:
      // Every inner case returns, so control never falls through to the PREPARE_UPDATE_CHECK
      // label.
      switch (mUpdateResult) {
        case kResultNoCheckDue:
          End(0);
          return;
        case kResultProductCurrent:
          ShowNoUpdate();
          return;
        case kResultUpdateAvailable:
          ShowUpdateAvailable();
          return;
        case kResultUpdateAndUpgrade:
          // A quick, silent check ends without showing anything. The code is 4 unless the stored
          // ignored upgrade equals major, plus 2 unless the stored ignored version equals the
          // offered one.
          if (options_.mQuickCheck != 0 && options_.mUpdateCheckSilent != 0) {
            const ProgramInfo program = Program();
            const std::wstring offered = check_ != nullptr ? check_->mAnswer.AvailableVersion : std::wstring();
            // For example, if the upgrade is ignored and the version is not, the code is 0+2=2. If
            // neither is ignored, it is 4+2=6.
            int32_t code = settings.ReadIgnoredUpgrade(program) == major ? 0 : 4;
            if (settings.ReadIgnoredVersion(program) != offered) code += 2;
            End(code);
            return;
          }
          SetDialogState(MAJOR_UPGRADE_OFFER);
          AutomaticUpgradeChoice();
          return;
        case kResultNewWorker:
        case kResultOldWorker:
          SetDialogState(PREPARE_UPDATE_CHECK);
          // Both worker results pass through PREPARE_UPDATE_CHECK and then act as if Update Now
          // had been pressed.
          OnBtnClickedNowButton();
          return;
        case kResultNoWorker:
        case kResultServerError:
          SetDialogState(SERVER_ERROR_OCCURRED);
          Report(7);
          // The error results end with 1 only when EndsSilently allows it. Otherwise the error
          // page stays for the user.
          if (EndsSilently()) End(1);
          return;
        case kResultServerNotUsable:
          SetDialogState(SERVER_MAINTENANCE);
          reports_.StartUpdateStatusReport(5, 0);
          if (EndsSilently()) End(1);
          return;
        case kResultNoConnection:
          SetDialogState(CONNECTION_FAILED);
          Report(4);
          if (EndsSilently()) End(1);
          return;
        case kResultRequestNotBuilt:
          SetDialogState(CLIENT_CANNOT_BUILD_REQUEST);
          Report(6);
          if (EndsSilently()) End(1);
          return;
        case kResultOnlyMajorUpgrade:
          if (options_.mQuickCheck != 0 && options_.mUpdateCheckSilent != 0) {
            // Same rule as above without the version part: 0 when this major number is ignored, 4
            // otherwise.
            End(settings.ReadIgnoredUpgrade(Program()) == major ? 0 : 4);
            return;
          }
          SetDialogState(MAJOR_UPGRADE_OFFER);
          AutomaticUpgradeChoice();
          return;
        default:
          SetDialogState(PLEASE_CONTACT_SUPPORT);
          LogError(L"Dialog::OnTimer::CHECK_SERVER: Wrong mUpdateResult! (%d)", mUpdateResult);
          Report(3);
          // An unknown result uses Unattended rather than EndsSilently to decide whether to end.
          if (Unattended()) End(1);
          return;
      }
    case PREPARE_UPDATE_CHECK:
      // A thread that finishes while the state is still PREPARE_UPDATE_CHECK leads to the support
      // page.
      SetDialogState(PLEASE_CONTACT_SUPPORT);
      LogInfo(L"Dialog::OnTimer: PLEASE_CONTACT_SUPPORT");
      if (Unattended()) End(1);
      return;
    case MAJOR_UPGRADE_OFFER:
      // A thread that finishes in the offer state moves on by the check's result: to the available
      // update or to the no-update page.
      if (mUpdateResult == kResultUpdateAndUpgrade) {
        ShowUpdateAvailable();
      } else if (mUpdateResult == kResultOnlyMajorUpgrade) {
        ShowNoUpdate();
      } else {
        SetDialogState(PLEASE_CONTACT_SUPPORT);
        LogError(L"Dialog::OnTimer::CHECK_SERVER: Wrong mUpdateResult! (%d)", mUpdateResult);
        Report(3);
        if (Unattended()) End(5);
      }
      return;
    case UPDATE_IN_PROGRESS:
      // Only kResultWorkerFailed gives the failed page. Every other result gives the support page,
      // and an unattended run ends with 9 in both cases.
      if (mUpdateResult == kResultWorkerFailed) {
        SetDialogState(UPDATE_FAILED);
        Report(1);
      } else {
        SetDialogState(PLEASE_CONTACT_SUPPORT);
        LogError(L"Dialog::OnTimer::case UPDATE_IN_PROGRESS Wrong mUpdateResult! (%d)", mUpdateResult);
        Report(3);
      }
      if (Unattended()) End(9);
      return;
    case PLEASE_CONTACT_SUPPORT:
      Report(8);
      SetDialogState(PLEASE_CONTACT_SUPPORT);
      LogInfo(L"Dialog::OnTimer: PLEASE_CONTACT_SUPPORT");
      if (Unattended()) End(1);
      return;
    default: {
      // The old state is saved because SetDialogState overwrites mDialogState before the log line
      // is written.
      const int32_t state = mDialogState;
      SetDialogState(PLEASE_CONTACT_SUPPORT);
      LogError(L"Dialog::OnTimer: Wrong mDialogState! (%d)", state);
      Report(3);
      if (Unattended()) End(1);
      return;
    }
  }
}

// The choice is made for the user in three cases: the run mode hides results or updates silently,
// the stored ignored upgrade equals the offered major, or mIsUpdateFromVersionV1 is set. Each of
// these ticks "Remind me later" and presses Continue.
void Dialog::AutomaticUpgradeChoice() {
  const int32_t major = check_ != nullptr ? check_->mAnswer.MajorUpgradeVersion : 0;
  // The branches are tested in order, and the first match decides only which line is logged. For
  // example, with ignored upgrade 7 and major 7 it logs "ignore Upgrade 7" and then answers
  // "Remind me later".
  if (options_.mHideUpdateCheckResult != 0 || options_.mUpdateSilent != 0) {
    // answered by the run mode
  } else if (SettingsStore(platform_.registry).ReadIgnoredUpgrade(Program()) == major) {
    LogInfo(L"ignore Upgrade %d", major);
  } else if (options_.mIsUpdateFromVersionV1 != 0) {
    LogInfo(L"mIsUpdateFromVersionV1 == TRUE");
  } else {
    return;  // the user chooses
  }
  TickRadio(kIdRemindMeLaterRadio);
  OnBnClickedContinueButton();
}

void Dialog::ShowNoUpdate() {
  // After a restart that followed a self-update, finding no newer version means the update went
  // through, so the success page is shown.
  if (options_.mRestartAfterSelfUpdate == 1) {
    SetDialogState(UPDATE_SUCCEEDED);
    return;
  }
  // The state below is set whether or not End(0) ran.
  if (Silent()) End(0);
  SetDialogState(NO_UPDATE_NECESSARY);
}

void Dialog::ShowUpdateAvailable() {
  const std::wstring offered = check_ != nullptr ? check_->mAnswer.AvailableVersion : std::wstring();
  // Only a value of exactly 1 takes this path. An ignored version ends with 0, and a hidden quick
  // check ends with 2.
  if (options_.mUpdateCheckSilent == 1) {
    if (SettingsStore(platform_.registry).ReadIgnoredVersion(Program()) == offered) {
      LogInfo(L"ignore Version %s", offered);
      End(0);
    } else if (mVisible.load() == 0 && options_.mQuickCheck == 1) {
      End(2);
    }
  }
  // Hide-result ends with 2 and returns before UPDATE_AVAILABLE is set, even if End(0) ran above.
  if (options_.mHideUpdateCheckResult != 0) {
    End(2);
    return;
  }
  SetDialogState(UPDATE_AVAILABLE);
  // These three options are compared with 1, not tested for nonzero. Any one of them starts the
  // update at once, as if Update Now had been pressed.
  if (options_.mUpdateSilent == 1 || options_.mRestartAfterSelfUpdate == 1 || options_.mIsUpdateFromVersionV1 == 1) {
    OnBtnClickedNowButton();
  }
}

}  // namespace zv
