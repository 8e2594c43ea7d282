// The buttons, the upgrade choice, the do-not-notify box and the close request.
#include "log/LogApi.h"
#include "settings/SettingsStore.h"
#include "ui/Dialog.h"
#include "ui/TextTable.h"
#include "update/WorkerHandOff.h"

namespace zv {

void Dialog::OnCommand(int32_t controlId) {
  switch (controlId) {
    case kIdUpdateNowButton:
      OnBtnClickedNowButton();
      return;
    case kIdCloseButton:
      OnBnClickedCloseButton();
      return;
    case kIdContinueButton:
      OnBnClickedContinueButton();
      return;
    case kIdDontShowAgain:
      OnBnClickedDontNotify();
      return;
    case kIdInstallNowRadio:
    case kIdRemindMeLaterRadio:
    case kIdDontShowAgainRadio:
      // An automatic radio button: the click ticks it and clears the other two.
      TickRadio(controlId);
      OnBnClickedUpgradeChoice();
      return;
    default:
      return;
  }
}

void Dialog::TickRadio(int32_t id) {
  for (int32_t radio : {kIdInstallNowRadio, kIdRemindMeLaterRadio, kIdDontShowAgainRadio}) {
    model_.Control(radio).checked = radio == id;
  }
}

void Dialog::OnBtnClickedNowButton() {
  switch (mDialogState) {
    case CHECK_SERVER:
    case UPDATE_IN_PROGRESS:
      PostClose();
      return;
    case PREPARE_UPDATE_CHECK:
      StartHandOff(L"OnBtnClickedNowButton: Can\u00B4t create thread");
      return;
    case UPDATE_AVAILABLE:
      if (mDontNotify != 0) {
        End(0);
        return;
      }
      // With an end pending the hand-off would not start: nothing to report.
      if (endCode_.has_value()) return;
      Report(-1);
      SetDialogState(UPDATE_IN_PROGRESS);
      StartHandOff(L"Dialog::OnBtnClickedNowButton: Can\u00B4t create thread");
      return;
    case NO_UPDATE_NECESSARY:
      End(0);
      return;
    case UPDATE_SUCCEEDED:
      End(8);
      return;
    case UPDATE_FAILED:
      End(9);
      return;
    case CONNECTION_FAILED:
    case SERVER_MAINTENANCE:
    case PLEASE_CONTACT_SUPPORT:
      End(1);
      return;
    default:
      SetDialogState(PLEASE_CONTACT_SUPPORT);
      LogError(L"Dialog::OnBtnClickedNowButton: Wrong mUpdateResult! (%d)", mUpdateResult);
      return;
  }
}

void Dialog::OnBnClickedCloseButton() {
  switch (mDialogState) {
    case CHECK_SERVER:
    case UPDATE_IN_PROGRESS:
      PostClose();
      return;
    case MAJOR_UPGRADE_OFFER:
      End(4);
      return;
    case UPDATE_AVAILABLE: {
      SettingsStore settings(platform_.registry);
      if (mDontNotify != 0) {
        settings.WriteIgnoredVersion(Program(), check_ != nullptr ? check_->mAnswer.AvailableVersion : std::wstring());
        Report(-3);
        if (host_ != nullptr) {
          host_->Render();
          host_->Sleep(kLastReportWaitMs);
        }
      } else {
        settings.WriteIgnoredVersion(Program(), std::wstring());
      }
      PostClose();
      return;
    }
    case NO_UPDATE_NECESSARY:
      End(mUpdateResult == kResultOnlyMajorUpgrade ? 4 : 0);
      return;
    case UPDATE_SUCCEEDED:
      End(8);
      return;
    case UPDATE_FAILED:
      End(9);
      return;
    case CLIENT_CANNOT_BUILD_REQUEST:
    case CONNECTION_FAILED:
    case SERVER_MAINTENANCE:
    case SERVER_ERROR_OCCURRED:
    case PLEASE_CONTACT_SUPPORT:
      End(1);
      return;
    default:
      LogError(L"Dialog::OnBnClickedCloseButton: Wrong mDialogState! (%d)", mDialogState);
      return;
  }
}

void Dialog::OnClose() {
  int32_t state = mDialogState;
  const bool asks = state == kStateNone || state == CHECK_SERVER || state == PREPARE_UPDATE_CHECK ||
                    state == UPDATE_AVAILABLE || state == UPDATE_IN_PROGRESS;
  if (asks) {
    const bool stub = Program().IsStubExe != 0;
    const std::wstring caption = WithCaption(Text(stub ? kTextCancelInstallationCaption : kTextEndClientCaption));
    const std::wstring question = WithCaption(Text(stub ? kTextCancelInstallationQuestion : kTextEndClientQuestion));
    if (host_ == nullptr) return;
    host_->Render();
    if (!host_->AskYesNo(caption, question)) return;
    // The question's own message loop keeps the timer running: the dialog
    // may have moved on, or even ended, while the user read it.
    if (endCode_.has_value()) return;
    state = mDialogState;
    if (state == UPDATE_IN_PROGRESS) {
      LogInfo(L"User end Update!");
      Report(2);
      host_->Sleep(kLastReportWaitMs);
    }
  }
  // The end code chosen here is final: the window runs no default close
  // processing after this handler.
  End(state == UPDATE_AVAILABLE ? 2 : state == UPDATE_IN_PROGRESS ? 9 : 1);
}

void Dialog::OnBnClickedContinueButton() {
  const int32_t major = check_ != nullptr ? check_->mAnswer.MajorUpgradeVersion : 0;
  const ProgramInfo program = Program();
  if (model_.Control(kIdInstallNowRadio).checked) {
    reports_.StartUpgradeOfferStatusReport(2, program.ProgramName, program.ProgramVersionNumber, major);
    if (StartUpgradeStub(platform_, program, major)) {
      End(0);
    } else {
      // The user asked for the upgrade: the failure is shown, also in a run
      // that started hidden.
      mVisible.store(1);
      ShowTheWindow();
    }
    mDialogState = PLEASE_CONTACT_SUPPORT;
    OnTimer();
    return;
  }
  if (model_.Control(kIdDontShowAgainRadio).checked) {
    SettingsStore(platform_.registry).WriteIgnoredUpgrade(program, major);
    reports_.StartUpgradeOfferStatusReport(1, program.ProgramName, program.ProgramVersionNumber, major);
  } else if (model_.Control(kIdRemindMeLaterRadio).checked) {
    reports_.StartUpgradeOfferStatusReport(3, program.ProgramName, program.ProgramVersionNumber, major);
  }
  OnTimer();
}

void Dialog::OnBnClickedUpgradeChoice() {
  for (int32_t radio : {kIdInstallNowRadio, kIdRemindMeLaterRadio, kIdDontShowAgainRadio}) {
    if (model_.Control(radio).checked) {
      model_.Control(kIdContinueButton).enabled = true;
      return;
    }
  }
}

void Dialog::OnBnClickedDontNotify() {
  if (mDontNotify != 0) {
    model_.Control(kIdUpdateNowButton).enabled = true;
    model_.Control(kIdCloseButton).text = Text(kTextNotNow);
  } else {
    model_.Control(kIdUpdateNowButton).enabled = false;
    model_.Control(kIdCloseButton).text = Text(kTextClose);
  }
  mDontNotify = mDontNotify != 0 ? 0 : 1;
  model_.Control(kIdDontShowAgain).checked = mDontNotify != 0;
}

}  // namespace zv
