#include "net/FileDownload.h"

#include <cwctype>
#include <string_view>

#include "log/LogApi.h"
#include "platform/WinTypes.h"
#include "settings/SettingsStore.h"
#include "sys/ErrorText.h"
#include "sys/FileUtils.h"
#include "sys/Folders.h"
#include "sys/TextEdit.h"

namespace zv {
namespace {

constexpr wchar_t kHttps[] = L"https://";
constexpr wchar_t kHttp[] = L"http://";

bool StartsWithNoCase(const std::wstring& text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (static_cast<wchar_t>(std::towlower(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool IsControl(wchar_t c) { return static_cast<uint32_t>(c) < 0x20 || c == 0x7F; }

// The text with every control character shown as '?', so that a refused
// address cannot break the log into lines of its own.
std::wstring Printable(std::wstring text) {
  for (wchar_t& c : text) {
    if (IsControl(c)) c = L'?';
  }
  return text;
}

// "http://" or "https://" (any case) with a host after it, and no control
// characters. The download service would as readily copy a local file or use
// another protocol, so nothing else is handed to it.
bool IsWebAddress(const std::wstring& url) {
  size_t scheme = 0;
  if (StartsWithNoCase(url, kHttps)) {
    scheme = std::wstring_view(kHttps).size();
  } else if (StartsWithNoCase(url, kHttp)) {
    scheme = std::wstring_view(kHttp).size();
  } else {
    return false;
  }
  if (url.size() == scheme || url[scheme] == L'/' || url[scheme] == L'\\') return false;
  for (wchar_t c : url) {
    if (IsControl(c)) return false;
  }
  return true;
}

// A name without any folder part, so the file lands in the given folder.
bool IsBareFileName(const std::wstring& name) {
  return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/:") == std::wstring::npos;
}

// Watches one attempt: passes the progress on to the caller's receiver and
// keeps the end-of-body counts, which tell a cut-off body from a whole one.
class AttemptWatch : public platform::DownloadProgress {
 public:
  explicit AttemptWatch(platform::DownloadProgress* forward) : forward_(forward) {}

  void OnProgress(uint32_t done, uint32_t total) override {
    if (done > received_) received_ = done;
    if (forward_ != nullptr) forward_->OnProgress(done, total);
  }
  void OnDownloadEnd(uint32_t received, uint32_t announced) override {
    ended_ = true;
    received_ = received;
    announced_ = announced;
    if (forward_ != nullptr) forward_->OnDownloadEnd(received, announced);
  }

  bool CutOff() const { return ended_ && announced_ != 0 && received_ < announced_; }
  uint32_t Received() const { return received_; }
  uint32_t Announced() const { return announced_; }

 private:
  platform::DownloadProgress* forward_;
  bool ended_ = false;
  uint32_t received_ = 0;
  uint32_t announced_ = 0;
};

// The bounds of a download: kDownloadStallLimitMs without data, or the
// shorter limit the "DebugDownloadStallMs" value asks for (tests of a silent
// service), and kDownloadMaxBytes. A longer or zero value is ignored.
platform::DownloadLimits Limits(const platform::Platform& platform) {
  platform::DownloadLimits limits;
  limits.stallMs = kDownloadStallLimitMs;
  limits.maxBytes = kDownloadMaxBytes;
  const std::optional<uint32_t> debug = SettingsStore::ShorterDebugLimit(
      SettingsStore(platform.registry).ReadDebugDownloadStallMs(), kDownloadStallLimitMs);
  if (debug) {
    LogWarning(L"Download stall limit shortened to %d ms.", static_cast<int32_t>(*debug));
    limits.stallMs = *debug;
  }
  return limits;
}

// One download of url into path. A body that ended short of its announced
// size counts as the service's download failure, whatever the service said.
int32_t DownloadOnce(const platform::Platform& platform, const std::wstring& url, const std::wstring& path,
                     platform::DownloadProgress* progress, bool verbose) {
  AttemptWatch watch(progress);
  const platform::DownloadLimits limits = Limits(platform);
  int32_t result = platform.downloads.DownloadToFile(url, path, &watch, limits);
  if (verbose && result == platform::kInetEConnectionTimeout) {
    LogError(L"Download from '%s' stopped: no data for %d ms", url, static_cast<int32_t>(limits.stallMs));
  } else if (verbose && result == platform::kEAbort && watch.Received() > limits.maxBytes) {
    LogError(L"Download from '%s' stopped: larger than %d MiB", url, static_cast<int32_t>(limits.maxBytes >> 20));
  }
  if (result == platform::kSOk && watch.CutOff()) {
    if (verbose) {
      LogError(L"Download from '%s' broke off after %u of %u bytes", url, watch.Received(), watch.Announced());
    }
    result = platform::kInetEDownloadFailure;
  }
  return result;
}

// The temporary name of a download: unique per process and thread, in the
// target's own folder so that the final move stays on one volume.
std::wstring TemporaryPath(const platform::Platform& platform, const std::wstring& path) {
  return path + L"." + std::to_wstring(platform.machine.CurrentProcessId()) + L"-" +
         std::to_wstring(platform.machine.CurrentThreadId()) + L".part";
}

// Deletes a temporary download; one that is not there is fine.
void DiscardTemporary(const platform::Platform& platform, const std::wstring& path) {
  const uint32_t error = platform.files.DeleteFile(path);
  if (error != win::kErrorSuccess && error != win::kErrorFileNotFound) {
    LogWarning(L"Can\u00B4t delete %s: %s", path, GetErrorText(platform.machine, error));
  }
}

// Whether the file starts like a Windows program. An error page saved in its
// place does not.
bool LooksLikeProgram(const platform::Platform& platform, const std::wstring& path) {
  const auto head = platform.files.ReadFileBytes(path, 2);
  return head.has_value() && *head == "MZ";
}

// The work directory with its final backslash and the file's path in it.
// False (nothing logged beyond the missing temporary folder) without one.
bool WorkFilePath(const platform::Platform& platform, const ProgramInfo& program, const wchar_t* fileName,
                  std::wstring& directory, std::wstring& path) {
  if (!GetWorkDirectory(platform, program, directory, true)) return false;
  path = directory + fileName;
  return true;
}

}  // namespace

bool DownloadFile(const platform::Platform& platform, const std::wstring& url, const std::wstring& directory,
                  const std::wstring& fileName, bool verbose, platform::DownloadProgress* progress,
                  const AcceptDownloadedFile& accept) {
  if (!IsWebAddress(url)) {
    if (verbose) LogError(L"Download refused: '%s' is not an http:// or https:// address", Printable(url));
    return false;
  }
  if (directory.empty() || directory.back() != L'\\' || !IsBareFileName(fileName)) {
    if (verbose) {
      LogError(L"Download refused: '%s' is not a folder ending in a backslash or '%s' not a bare file name",
               Printable(directory), Printable(fileName));
    }
    return false;
  }
  const std::wstring path = directory + fileName;

  if (!CreateDirectories(platform, directory, true)) {
    if (verbose) {
      LogError(L"can not create directory %s because: \"%s\"", directory, GetErrorText(platform.machine));
    }
    return false;
  }
  if (platform.downloads.BeginThreadUse() < 0) return false;

  platform.downloads.DeleteCacheEntry(url);
  LogInfo(L"Downloading from: '%s' - to: %s", url, path);
  const std::wstring temporary = TemporaryPath(platform, path);
  std::wstring lastUrl = url;
  int32_t result = DownloadOnce(platform, url, temporary, progress, verbose);
  if (result != platform::kSOk && url.find(kHttps) != std::wstring::npos) {
    ReplaceAll(lastUrl, kHttps, kHttp);
    if (verbose) LogInfo(L"Try to connect without SSL: %s", lastUrl);
    result = DownloadOnce(platform, lastUrl, temporary, progress, verbose);
  }
  platform.downloads.EndThreadUse();

  if (result != platform::kSOk) {
    DiscardTemporary(platform, temporary);
    if (verbose) LogError(L"Download from '%s' failed with Code: %d", lastUrl, result);
    return false;
  }
  if (accept && !accept(temporary)) {
    DiscardTemporary(platform, temporary);
    return false;
  }
  const uint32_t moveError = platform.files.MoveReplacing(temporary, path);
  if (moveError != win::kErrorSuccess) {
    if (verbose) {
      LogError(L"can not move %s to %s because: \"%s\"", temporary, path, GetErrorText(platform.machine, moveError));
    }
    DiscardTemporary(platform, temporary);
    return false;
  }
  return true;
}

int32_t DownloadWorker(const platform::Platform& platform, const std::wstring& url, const ProgramInfo& program,
                       platform::DownloadProgress* progress, const AcceptDownloadedFile& accept) {
  std::wstring directory;
  std::wstring target;
  if (!WorkFilePath(platform, program, kWorkerFileName, directory, target)) {
    LogError(L"Can\u00B4t download %s -> %s", url, std::wstring(kWorkerFileName));
    return kDownloadWorkerFailed;
  }
  // A worker that cannot be deleted is running: leave it and download nothing.
  if (FileExists(platform, target) && platform.files.DeleteFile(target) != win::kErrorSuccess) {
    LogError(L"Can\u00B4t delete %s", target);
    return kDownloadWorkerCannotDelete;
  }
  if (!DownloadFile(platform, url, directory, kWorkerFileName, true, progress, accept)) {
    LogError(L"Can\u00B4t download %s -> %s", url, target);
    return kDownloadWorkerFailed;
  }
  return kDownloadWorkerOk;
}

void DownloadAdViewer(const platform::Platform& platform, const std::wstring& url, const ProgramInfo& program) {
  std::wstring directory;
  std::wstring target;
  if (!WorkFilePath(platform, program, kAdViewerFileName, directory, target)) {
    LogWarning(L"Can\u00B4t download %s -> %s", url, std::wstring(kAdViewerFileName));
    return;
  }
  if (FileExists(platform, target) && platform.files.DeleteFile(target) != win::kErrorSuccess) {
    LogWarning(L"Can\u00B4t delete %s", target);
  }
  const auto isProgram = [&](const std::wstring& downloaded) {
    if (LooksLikeProgram(platform, downloaded)) return true;
    LogWarning(L"Download from '%s' is not a program", url);
    return false;
  };
  if (!DownloadFile(platform, url, directory, kAdViewerFileName, true, nullptr, isProgram)) {
    LogWarning(L"Can\u00B4t download %s -> %s", url, target);
  }
}

}  // namespace zv
