#pragma once
// The banner picture of the title strip: made for the calling product and its
// major version, fetched once from the update server into the product's work
// directory and used from there by later runs. Until the file is there, and
// whenever it cannot be had, the strip shows the picture built into the client.
//
// A banner file is only ever taken whole and sane: the download goes to a
// temporary name and is moved into place only when it loads as a bitmap
// within the bounds below; a file in place that does not (left by an older
// client, or damaged since) is removed when it is found, so the next run
// downloads it again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/ProgramInfo.h"
#include "platform/DialogModel.h"
#include "platform/Platform.h"

namespace zv {

// The bounds of a banner picture the client takes: the strip is as high as
// the picture (plus its edge) and as wide as the window, so a picture beyond
// these would push the strip over the dialog's texts or make no sense there.
inline constexpr int32_t kBannerMaxWidth = 1000;
inline constexpr int32_t kBannerMaxHeight = 200;
inline constexpr size_t kBannerMaxFileBytes = 4u << 20;

// "Banner_<name>_<major>.bmp": the program name through MakeAsciiName with
// every blank made "_", and the version's part before its first ".".
std::wstring BannerFileName(const ProgramInfo& program);

// "<work directory>\<banner name>"; nothing is created. False when there is
// no temporary folder.
bool BannerFilePath(const platform::Platform& platform, const ProgramInfo& program, std::wstring& path);

// "<base>/Banner/<banner name>". The base is used as written: the default
// base URL ends in "/", so the default banner URL has "//Banner/".
std::wstring BannerUrl(const std::wstring& baseUrl, const ProgramInfo& program);

// Whether the file loads as a bitmap within the bounds; when not, logs why
// (a warning naming what) and returns false.
bool IsUsableBanner(const platform::Platform& platform, const std::wstring& path, const std::wstring& what);

// The banner thread's routine, for the process-wide program record: 0 after
// a download or when the file is there already, -1 when nothing could be
// done (no product name, "Unknown", no work directory, the download failed
// or was not a usable picture). Sets the current dialog's mBannerDownloading
// to 1 for the length of the download.
int32_t BannerThread(const platform::Platform& platform);

// Starts BannerThread on a thread nobody waits for; false (logged) when no
// thread can be created.
bool StartBannerThread(const platform::Platform& platform);

// The picture for the strip: the banner file when it is there, the download
// is not running and the file is usable ("Banner: Use bannerFileNameWithPath"
// logged); otherwise the built-in one ("Banner: Use Default" logged). An
// unusable file is removed.
struct BannerChoice {
  BannerPicture picture = BannerPicture::BuiltIn;
  std::wstring file;
};
BannerChoice ChooseBanner(const platform::Platform& platform, const ProgramInfo& program, bool downloading);

}  // namespace zv
