#pragma once
// The controls of dialog template 103, by id. The dialog's logic works on a
// model of these controls (DialogModel); the window mirrors the model.
#include <cstdint>

namespace zv {

enum DialogControlId : int32_t {
  kIdUpdateNowButton = 128,          // UPDATE_NOW_BUTTON: install / confirm
  kIdCloseButton = 129,              // CLOSE_BUTTON: not now / close / abort
  kIdContinueButton = 130,           // CONTINUE_BUTTON: confirms the upgrade choice
  kIdProgressBar = 1002,             // download progress (0..100)
  kIdMessageText = 1004,             // LBL_MESSAGE_TEXT
  kIdDontShowAgain = 1006,           // CHK_DONT_SHOW_AGAIN
  kIdDownloadProgress = 1008,        // LBL_DOWNLOAD_PROGRESS
  kIdServerVersionText = 1010,       // LBL_SERVER_VERSION_TEXT
  kIdServerVersion = 1013,           // LBL_SERVER_VERSION (bold)
  kIdLinkChanges = 1015,             // linkLable
  kIdLinkMajorUpgrade = 1016,        // linkMajorUpgrade
  kIdUpgradeHintGroup = 1017,        // group box of the upgrade hint
  kIdImportantHint = 1018,           // lblImportantHint (bold)
  kIdMajorUpgradeText = 1019,        // lblMajorUpgradeText
  kIdDontShowAgainRadio = 1022,      // radDontShowAgainMajorUpgradePopup
  kIdRemindMeLaterRadio = 1023,      // radRemindMeLaterMajorUpgradePopup
  kIdInstallNowRadio = 1024,         // radInstallNowMajorUpgradePopup
  kIdUnusedMajorUpgradeLink = 1025,  // in the template, never used
  kIdLinkMajorUpgradePopup = 1026,   // linkMajorUpgradePopup
};

// The hyperlinks: static texts that open their model's linkUrl when activated.
inline constexpr int32_t kHyperLinkIds[] = {kIdLinkChanges, kIdLinkMajorUpgrade, kIdLinkMajorUpgradePopup};
inline constexpr bool IsHyperLink(int32_t id) {
  return id == kIdLinkChanges || id == kIdLinkMajorUpgrade || id == kIdLinkMajorUpgradePopup;
}

inline constexpr int32_t kDialogTemplateId = 103;
inline constexpr int32_t kIconId = 128;
inline constexpr int32_t kPollTimerId = 4711;

}  // namespace zv
