// The dialog's title strip: its texts, its banner picture and the flag the
// banner thread sets while it downloads the banner file.
#include <system_error>

#include "ui/Banner.h"
#include "ui/Dialog.h"

namespace zv {

std::mutex Dialog::sBannerLock;

void Dialog::SetupTrackWnd(const std::wstring& title, const std::wstring& versionLine) {
  model_.strip.title = title;
  model_.strip.versionLine = versionLine;
}

void Dialog::SetVersionText(const std::wstring& text) { model_.strip.versionLine = text; }

void Dialog::LoadBanner() {
  BannerChoice choice = ChooseBanner(platform_, Program(), BannerDownloading() != 0);
  model_.strip.picture = choice.picture;
  model_.strip.pictureFile = std::move(choice.file);
  ++model_.strip.pictureLoads;
}

void Dialog::StartBannerThreadOnce() {
  if (bannerThreadStarted_ || options_.mUpdateSilent != 0 || endCode_.has_value()) return;
  bannerThreadStarted_ = true;
  StartBannerThread(platform_);
}

void Dialog::SetBannerDownloading(int32_t value) {
  try {
    std::lock_guard<std::mutex> lock(sBannerLock);
    mBannerDownloading = value;
  } catch (const std::system_error&) {
    // The lock cannot be taken: the flag stays as it is.
  }
}

int32_t Dialog::BannerDownloading() const {
  try {
    std::lock_guard<std::mutex> lock(sBannerLock);
    return mBannerDownloading;
  } catch (const std::system_error&) {
    return 1;
  }
}

void Dialog::ReportBannerDownloading(int32_t value) {
  std::lock_guard<std::mutex> lock(sCurrentMutex);
  if (Dialog* dialog = sCurrent.load()) dialog->SetBannerDownloading(value);
}

}  // namespace zv
