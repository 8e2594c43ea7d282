#include "platform/DialogModel.h"

#include <stdexcept>

namespace zv {

DialogModel::DialogModel() {
  for (int32_t id : {kIdMessageText, kIdUpdateNowButton, kIdContinueButton, kIdCloseButton}) {
    controls_[id].visible = true;
  }
  for (int32_t id : {kIdProgressBar, kIdDownloadProgress, kIdLinkChanges, kIdServerVersionText, kIdServerVersion,
                     kIdLinkMajorUpgrade, kIdUpgradeHintGroup, kIdImportantHint, kIdMajorUpgradeText,
                     kIdUnusedMajorUpgradeLink, kIdLinkMajorUpgradePopup, kIdInstallNowRadio, kIdRemindMeLaterRadio,
                     kIdDontShowAgainRadio, kIdDontShowAgain}) {
    controls_[id].visible = false;
  }
  controls_[kIdUpdateNowButton].enabled = false;
  controls_[kIdContinueButton].enabled = false;
}

ControlState& DialogModel::Control(int32_t id) {
  auto it = controls_.find(id);
  if (it == controls_.end()) throw std::out_of_range("no control with this id in template 103");
  return it->second;
}

const ControlState& DialogModel::Control(int32_t id) const {
  auto it = controls_.find(id);
  if (it == controls_.end()) throw std::out_of_range("no control with this id in template 103");
  return it->second;
}

}  // namespace zv
