#include "log/Log.h"

#include <atomic>

#include "log/LogLevel.h"
#include "log/LogLine.h"
#include "sys/Folders.h"

namespace zv {
namespace {

constexpr size_t kConfiguredSourceChars = 40;

CLog gLog;
// Set once OpenLog has begun; messages raised while it runs find it set and
// do not start another set-up.
std::atomic<bool> gLogSetUp{false};

}  // namespace

CLog::CLog() { ready_ = true; }

CLog::~CLog() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  file_.reset();
  ready_ = false;
}

void CLog::Attach(const platform::Platform* platform) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  platform_ = platform;
}

bool CLog::Configure(const std::wstring& source, int32_t threshold, bool threadPrefix) {
  if (!ready_) return false;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  source_ = source.substr(0, kConfiguredSourceChars);
  threshold_ = threshold < 0 ? 0 : threshold;
  threadPrefix_ = threadPrefix;
  return true;
}

bool CLog::Open(const std::wstring& pathTemplate) {
  if (!ready_) return false;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  file_.reset();
  if (platform_ == nullptr) return false;
  path_ = ExpandLogPathTemplate(pathTemplate, MakeLogFileStamp(platform_->clock),
                                platform_->machine.CurrentProcessId());
  file_ = platform_->files.OpenForAppend(path_, writeThrough_);
  return file_ != nullptr;
}

void CLog::Close() {
  if (!ready_) return;
  std::lock_guard<std::recursive_mutex> guard(lock_);
  file_.reset();
}

bool CLog::Passes(int32_t level) const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return LogLevelPasses(level, threshold_);
}

bool CLog::IsOpen() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return file_ != nullptr;
}

std::wstring CLog::Path() const {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  return path_;
}

void CLog::Write(int32_t level, const std::wstring& source, const std::wstring& message) {
  if (!ready_) return;
  const platform::Platform* platform = nullptr;
  bool threadPrefix = false;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!LogLevelPasses(level, threshold_) || platform_ == nullptr || !file_) return;
    platform = platform_;
    threadPrefix = threadPrefix_;
  }
  const std::wstring textPart =
      MakeLogTextPart(message, threadPrefix, platform->machine.CurrentThreadId());
  const platform::SystemTime local = platform->clock.ToLocal(platform->clock.NowUtc());
  std::string line = ToLogBytes(FormatLogLine(local, level, source, textPart), [platform](const std::wstring& text) {
    bool lossless = true;
    return platform->machine.ToAnsiCodePage(text, lossless);
  });
  line += "\r\n";

  // One write per line under the lock, so lines of different threads never
  // interleave. A failed write is not reported: the program runs on.
  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!file_) return;
  if (file_->Write(line.data(), line.size()) && writeThrough_) file_->Flush();
}

CLog& GetLog() {
  if (!gLogSetUp) OpenLog(L"ZVSolvane");
  return gLog;
}

void OpenLog(const std::wstring& programName) {
  // The flag is set before the folders are made: their failures are logged,
  // find the set-up under way and are dropped instead of starting another one.
  const bool wasSetUp = gLogSetUp.exchange(true);
  if (wasSetUp) gLog.Close();

  // Without the maker's temporary folder there is no file at all: a bare
  // name would put the log into whatever the current folder happens to be.
  bool haveFolder = false;
  std::wstring folder;
  if (const platform::Platform* platform = gLog.GetPlatform()) {
    if (GetMakerTempDirectory(*platform, folder)) {
      folder += L"ZV Solvane";
      CreateDirectories(*platform, folder, false);
      folder += L"\\";
      haveFolder = true;
    }
  }
  gLog.Configure(kLogSourceName, kLogAlways, true);
  if (haveFolder) gLog.Open(MakeLogPathTemplate(folder, programName));
  gLog.Write(kLogAudit, kLogSourceName, L"STARTING LOG");
}

void AttachLog(const platform::Platform* platform) { gLog.Attach(platform); }

void ResetLogForTests() {
  gLog.Close();
  gLog.Attach(nullptr);
  gLog.Configure(L"", kLogAlways, false);
  gLogSetUp = false;
}

}  // namespace zv
