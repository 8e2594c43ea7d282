// What each state shows: the controls of template 103 and their texts.
#include "log/LogApi.h"
#include "settings/TextConversions.h"
#include "sys/VersionUtils.h"
#include "ui/Dialog.h"
#include "ui/TextTable.h"

namespace zv {

namespace {
// SplitVersion cuts the version into three parts, which fill the three %s slots of "Version %s.%s
// Build %s" in order. UPDATE_SUCCEEDED passes the offered version and UPDATE_FAILED passes the
// installed one.
std::wstring BuildVersionLine(const std::wstring& version) {
  std::wstring major, minor, rest;
  SplitVersion(version, major, minor, rest);
  return detail::FormatLogMessage(L"Version %s.%s Build %s", major, minor, rest);
}

// A hyperlink without a URL stays hidden; with one it goes with the others.
void ShowLink(ControlState& link, bool show, const std::wstring& url, const std::wstring& linkText) {
  // The link is shown only when it is asked for and has an address. With show true and an empty
  // url, the control is hidden and nothing else about it changes.
  link.visible = show && !url.empty();
  // Without a URL, the control keeps whatever address and text it had before.
  if (url.empty()) return;
  link.linkUrl = url;
  // An empty linkText keeps the control's current caption. The changes link relies on this,
  // because it passes no text.
  if (!linkText.empty()) link.text = linkText;
}
}  // namespace

// The group box, the hint and the hint text always follow show. The link follows show only when
// url is not empty, so show=true with no url shows the hint without its link. The callers in
// SetDialogState pass true only when the answer carries an upgrade link.
void Dialog::ShowMajorUpgradeHint(bool show, const std::wstring& url, const std::wstring& linkText) {
  for (int32_t id : {kIdUpgradeHintGroup, kIdImportantHint, kIdMajorUpgradeText}) model_.Control(id).visible = show;
  ShowLink(model_.Control(kIdLinkMajorUpgrade), show, url, linkText);
}

// Shows or hides the radio choice for a major upgrade. The Close button takes the opposite
// visibility, so while the choice is up the dialog is left through Continue.
void Dialog::ShowUpgradeChoice(bool show, const std::wstring& url, const std::wstring& linkText) {
  for (int32_t id : {kIdInstallNowRadio, kIdRemindMeLaterRadio, kIdDontShowAgainRadio, kIdContinueButton}) {
    model_.Control(id).visible = show;
  }
  // Continue is disabled on every call, shown or hidden, so the choice always starts with Continue
  // unavailable.
  model_.Control(kIdContinueButton).enabled = false;
  // Hiding the choice brings Close back. ErrorDisplay and the non-offer states depend on this to
  // get a Close button again.
  model_.Control(kIdCloseButton).visible = !show;
  model_.Control(kIdServerVersion).visible = show;
  model_.Control(kIdServerVersionText).visible = show;
  // The focus goes to the choice when it appears (the window mirrors a
  // change of focus only), and leaves the hidden radio button otherwise.
  if (show) {
    model_.focus = kIdInstallNowRadio;
  } else if (model_.focus == kIdInstallNowRadio) {
    model_.focus = 0;
  }
  // The popup link uses the same rules as the hint link: it is hidden when url is empty, even if
  // show is true.
  ShowLink(model_.Control(kIdLinkMajorUpgradePopup), show, url, linkText);
}

// The window is shown by these states only when it is not visible yet and none of hide-result,
// update-silent or quick-check is set. If any of those is nonzero, the state is still set but the
// window stays hidden.
bool Dialog::ShowsWindowByItself() const {
  return mVisible.load() == 0 && options_.mHideUpdateCheckResult == 0 && options_.mUpdateSilent == 0 &&
         options_.mQuickCheck == 0;
}

// Both the button and the close command are enabled. A final state can then be dismissed through
// either one.
void Dialog::SetCloseEnabled() {
  model_.Control(kIdCloseButton).enabled = true;
  model_.closeCommandEnabled = true;
}

// Calling ShowUpgradeChoice(false) first hides the radios and makes Close visible again before its
// text is set.
void Dialog::ErrorDisplay() {
  ShowUpgradeChoice(false, std::wstring(), std::wstring());
  model_.Control(kIdCloseButton).text = Text(kTextClose);
  model_.Control(kIdMessageText).text = DoubleAmpersands(WithCaption(Text(kTextErrorContactSupport)));
  SetCloseEnabled();
}

// The links come from the answer (ChangesUrl, MajorUpgradeInfoUrl and its
// text): a link the answer does not carry keeps its control hidden, and the
// upgrade hint appears only with its link.
void Dialog::SetDialogState(int32_t n) {
  // The new state is stored before any case runs. ShowTheWindow, and anything that reads
  // mDialogState later, therefore sees the new value, including an unknown n that reaches the
  // default case.
  mDialogState = n;
  const ProgramInfo program = Program();
  // Read only in the states that follow the check, once its thread has ended.
  static const ServerAnswer kNoAnswer;
  // With no check object, the empty answer makes every link string empty. The links then stay
  // hidden and the offered version reads as an empty string.
  const ServerAnswer& answer = check_ != nullptr ? check_->mAnswer : kNoAnswer;
  switch (n) {
    case CHECK_SERVER:
      // The banner is loaded only into a window that is already visible.
      if (mVisible.load() != 0) LoadBanner();
      if (program.IsStubExe != 0) {
        model_.Control(kIdUpdateNowButton).visible = false;
        model_.Control(kIdCloseButton).text = Text(kTextAbort);
      }
      // Starting a check hides everything a previous answer may have shown: the changes link, the
      // hint, the choice and the progress bar.
      model_.Control(kIdLinkChanges).visible = false;
      ShowMajorUpgradeHint(false, std::wstring(), std::wstring());
      ShowUpgradeChoice(false, std::wstring(), std::wstring());
      model_.Control(kIdProgressBar).visible = false;
      return;
    case PREPARE_UPDATE_CHECK:
      model_.Control(kIdMessageText).text = Text(kTextPrepareUpdateCheck);
      model_.Control(kIdCloseButton).text = Text(kTextAbort);
      return;
    case MAJOR_UPGRADE_OFFER: {
      const int32_t major = answer.MajorUpgradeVersion;
      // The choice takes the answer's upgrade link and its text for the popup link. An answer
      // without the link leaves that control hidden.
      ShowUpgradeChoice(true, answer.UpgradeLink, answer.UpgradeLinkText);
      // The product-version pattern is filled with the product title and the major number from the
      // answer. For example, a title T and major 7 give "T - version 7" with the English pattern.
      model_.Control(kIdServerVersion).text =
          DoubleAmpersands(detail::FormatLogMessage(Text(kTextProductVersion), program.ProductTitle, major));
      model_.Control(kIdMessageText).text = Text(kTextUpgradeOffer);
      model_.Control(kIdUpdateNowButton).visible = false;
      if (ShowsWindowByItself()) ShowTheWindow();
      return;
    }
    case UPDATE_AVAILABLE: {
      ShowUpgradeChoice(false, std::wstring(), std::wstring());
      ControlState& message = model_.Control(kIdMessageText);
      message.visible = true;
      message.text = Text(kTextUpdateAvailable);
      ControlState& now = model_.Control(kIdUpdateNowButton);
      now.text = Text(kTextInstall);
      now.visible = true;
      now.enabled = true;
      ControlState& version = model_.Control(kIdServerVersion);
      version.text = answer.AvailableVersion;
      version.visible = true;
      model_.Control(kIdServerVersionText).visible = true;
      // "Don't show again" appears only when update-check-silent is set.
      model_.Control(kIdDontShowAgain).visible = options_.mUpdateCheckSilent != 0;
      // An empty linkText keeps the control's own caption for the changes link.
      if (!answer.ChangesLink.empty()) ShowLink(model_.Control(kIdLinkChanges), true, answer.ChangesLink, {});
      if (!answer.UpgradeLink.empty()) ShowMajorUpgradeHint(true, answer.UpgradeLink, answer.UpgradeLinkText);
      if (ShowsWindowByItself()) ShowTheWindow();
      return;
    }
    case NO_UPDATE_NECESSARY: {
      ShowUpgradeChoice(false, std::wstring(), std::wstring());
      ControlState& message = model_.Control(kIdMessageText);
      message.visible = true;
      message.text = Text(kTextMostRecentVersion);
      // The installed version is written into the version field but kept hidden. This state shows
      // only the message.
      model_.Control(kIdServerVersion).text = program.ProgramVersionNumber;
      model_.Control(kIdServerVersion).visible = false;
      model_.Control(kIdCloseButton).text = Text(kTextClose);
      if (!answer.UpgradeLink.empty()) ShowMajorUpgradeHint(true, answer.UpgradeLink, answer.UpgradeLinkText);
      model_.Control(kIdUpdateNowButton).visible = false;
      return;
    }
    case UPDATE_IN_PROGRESS:
      model_.Control(kIdProgressBar).visible = true;
      model_.Control(kIdServerVersion).visible = false;
      model_.Control(kIdServerVersionText).visible = false;
      model_.Control(kIdMessageText).text = Text(kTextUpdateInProgress);
      model_.Control(kIdCloseButton).text = Text(kTextAbort);
      // A running update hides every control that could start a second action or leave the page.
      for (int32_t id : {kIdUpdateNowButton, kIdDontShowAgain, kIdLinkChanges}) model_.Control(id).visible = false;
      return;
    case UPDATE_SUCCEEDED:
      LogInfo(L"Update successful!");
      // The bar is set to 100 so it reads as complete, whatever the last progress value was.
      model_.Control(kIdProgressBar).progress = 100;
      model_.Control(kIdCloseButton).text = Text(kTextClose);
      model_.Control(kIdMessageText).text = Text(kTextUpdateSucceeded);
      SetVersionText(BuildVersionLine(answer.AvailableVersion));
      SetCloseEnabled();
      return;
    case UPDATE_FAILED:
      LogError(L"Update failed!");
      model_.Control(kIdCloseButton).text = Text(kTextClose);
      model_.Control(kIdMessageText).text = Text(kTextUpdateFailed);
      // After a failure, the version line names the version still installed, not the offered one.
      SetVersionText(BuildVersionLine(program.ProgramVersionNumber));
      SetCloseEnabled();
      return;
    case CONNECTION_FAILED:
      model_.Control(kIdMessageText).text = Text(kTextConnectionFailed);
      model_.Control(kIdCloseButton).text = Text(kTextClose);
      // Connection and maintenance failures keep the rest of the page as it was. Only the message
      // changes and Close is enabled, without ErrorDisplay.
      SetCloseEnabled();
      return;
    case SERVER_MAINTENANCE:
      model_.Control(kIdMessageText).text = Text(kTextServerMaintenance);
      model_.Control(kIdCloseButton).text = Text(kTextClose);
      SetCloseEnabled();
      return;
    case CLIENT_CANNOT_BUILD_REQUEST:
      LogError(L"Dialog::SetDialogState: CLIENT_CANNOT_BUILD_REQUEST");
      ErrorDisplay();
      return;
    case SERVER_ERROR_OCCURRED:
      LogError(L"Dialog::SetDialogState: SERVER_ERROR_OCCURRED");
      ErrorDisplay();
      return;
    case PLEASE_CONTACT_SUPPORT:
      LogError(L"Dialog::SetDialogState: PLEASE_CONTACT_SUPPORT");
      ErrorDisplay();
      return;
    default:
      // mDialogState already holds the unknown n at this point, because it was stored at the top.
      LogError(L"Dialog::SetDialogState: Wrong mDialogState! (%d)", n);
      ErrorDisplay();
      return;
  }
}

}  // namespace zv
