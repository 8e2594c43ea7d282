#include "ui/Banner.h"

#include "app/ProgramRecord.h"
#include "log/LogApi.h"
#include "net/FileDownload.h"
#include "platform/WinTypes.h"
#include "settings/SettingsStore.h"
#include "settings/TextConversions.h"
#include "sys/ErrorText.h"
#include "sys/FileUtils.h"
#include "sys/Folders.h"
#include "sys/VersionUtils.h"
#include "ui/Dialog.h"
#include "ui/TextTable.h"
#include "update/WebServiceClient.h"

namespace zv {
namespace {

std::wstring MajorVersion(const ProgramInfo& program) {
  std::wstring major, minor, rest;
  SplitVersion(program.ProgramVersionNumber, major, minor, rest);
  return major;
}

}  // namespace

std::wstring BannerFileName(const ProgramInfo& program) {
  std::wstring name;
  MakeAsciiName(program.ProgramName, name);
  for (wchar_t& c : name) {
    if (c == L' ') c = L'_';
  }
  return L"Banner_" + name + L"_" + MajorVersion(program) + L".bmp";
}

bool BannerFilePath(const platform::Platform& platform, const ProgramInfo& program, std::wstring& path) {
  std::wstring directory;
  if (!FindWorkDirectory(platform, program, directory)) return false;
  path = directory + BannerFileName(program);
  return true;
}

std::wstring BannerUrl(const std::wstring& baseUrl, const ProgramInfo& program) {
  return baseUrl + L"/Banner/" + BannerFileName(program);
}

bool IsUsableBanner(const platform::Platform& platform, const std::wstring& path, const std::wstring& what) {
  // One byte beyond the bound tells an oversized file without reading all of it.
  const std::optional<std::string> bytes = platform.files.ReadFileBytes(path, kBannerMaxFileBytes + 1);
  if (!bytes.has_value()) {
    LogWarning(L"Banner: %s cannot be read", what);
    return false;
  }
  if (bytes->size() > kBannerMaxFileBytes) {
    LogWarning(L"Banner: %s is larger than %u bytes", what, static_cast<uint32_t>(kBannerMaxFileBytes));
    return false;
  }
  const std::optional<platform::BitmapSize> size = platform.images.MeasureBitmap(path);
  if (!size.has_value()) {
    LogWarning(L"Banner: %s is not a bitmap", what);
    return false;
  }
  if (size->width < 1 || size->width > kBannerMaxWidth || size->height < 1 || size->height > kBannerMaxHeight) {
    LogWarning(L"Banner: %s is %d x %d pixels, not within 1..%d x 1..%d", what, size->width, size->height,
               kBannerMaxWidth, kBannerMaxHeight);
    return false;
  }
  return true;
}

int32_t BannerThread(const platform::Platform& platform) {
  const ProgramInfo program = GetProgramInfo();
  if (program.ProgramName.empty() ||
      program.ProgramName == GetText(program.ProgramLanguage, kTextUnknown, platform.machine)) {
    return -1;
  }
  std::wstring directory;
  if (!GetWorkDirectory(platform, program, directory, true)) return -1;
  const std::wstring fileName = BannerFileName(program);
  if (FileExists(platform, directory + fileName)) return 0;

  Dialog::ReportBannerDownloading(1);
  std::wstring baseUrl = SettingsStore(platform.registry).ReadDebugBannerUrl(program);
  if (!baseUrl.empty()) {
    LogWarning(L"Banner: Changed url to DEBUG-URL: %s", baseUrl);
  } else {
    baseUrl = kDefaultServiceBaseUrl;
  }
  const std::wstring url = BannerUrl(baseUrl, program);
  const auto usable = [&](const std::wstring& downloaded) {
    return IsUsableBanner(platform, downloaded, L"the download from '" + url + L"'");
  };
  const bool downloaded = DownloadFile(platform, url, directory, fileName, false, nullptr, usable);
  Dialog::ReportBannerDownloading(0);
  return downloaded ? 0 : -1;
}

bool StartBannerThread(const platform::Platform& platform) {
  const platform::Platform* target = &platform;
  if (platform.processes.StartDetachedThread([target] { BannerThread(*target); })) return true;
  LogError(L"Can\u00B4t create banner thread");
  return false;
}

BannerChoice ChooseBanner(const platform::Platform& platform, const ProgramInfo& program, bool downloading) {
  std::wstring path;
  if (!downloading && BannerFilePath(platform, program, path) && FileExists(platform, path)) {
    if (IsUsableBanner(platform, path, path)) {
      LogInfo(L"Banner: Use bannerFileNameWithPath");
      return {BannerPicture::File, path};
    }
    // Removed, so that the next run downloads it again.
    const uint32_t error = platform.files.DeleteFile(path);
    if (error == win::kErrorSuccess) {
      LogWarning(L"Banner: removed %s", path);
    } else {
      LogWarning(L"Banner: Can\u00B4t delete %s: %s", path, GetErrorText(platform.machine, error));
    }
  }
  LogWarning(L"Banner: Use Default");
  return {BannerPicture::BuiltIn, std::wstring()};
}

}  // namespace zv
