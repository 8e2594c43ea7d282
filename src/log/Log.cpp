#include "log/Log.h"

#include <atomic>

#include "log/LogLevel.h"
#include "log/LogLine.h"
#include "sys/Folders.h"

namespace zv {
namespace {

constexpr size_t kSourceNameChars = 40;
const wchar_t kSourceName[] = L"ZVSV";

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
  source_ = source.substr(0, kSourceNameChars);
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
  if (!ready_ || platform_ == nullptr) return;
  bool threadPrefix = false;
  {
    std::lock_guard<std::recursive_mutex> guard(lock_);
    if (!LogLevelPasses(level, threshold_)) return;
    threadPrefix = threadPrefix_;
  }
  const std::wstring textPart =
      MakeLogTextPart(message, threadPrefix, platform_->machine.CurrentThreadId());
  const platform::SystemTime local = platform_->clock.ToLocal(platform_->clock.NowUtc());
  std::string line = ToLogBytes(FormatLogLine(local, level, source, textPart));
  line += "\r\n";

  std::lock_guard<std::recursive_mutex> guard(lock_);
  if (!file_) return;
  if (file_->Write(line.data(), line.size()) && writeThrough_) file_->Flush();
}

CLog& GetLog() {
  if (!gLogSetUp) OpenLog(L"ZVSolvane");
  return gLog;
}

void OpenLog(const std::wstring& programName) {
  const bool wasSetUp = gLogSetUp.exchange(true);
  if (wasSetUp) gLog.Close();

  std::wstring folder;
  if (const platform::Platform* platform = gLog.GetPlatform()) {
    std::wstring makerTemp;
    if (GetMakerTempDirectory(*platform, makerTemp)) {
      folder = makerTemp + L"ZV Solvane";
      CreateDirectories(*platform, folder, false);
      folder += L"\\";
    }
  }
  // The template "%s%%D_%s.log" applied to the folder and the program name.
  const std::wstring pathTemplate = folder + L"%D_" + programName + L".log";
  gLog.Configure(kSourceName, kLogAlways, true);
  gLog.Open(pathTemplate);
  gLog.Write(kLogAudit, kSourceName, L"STARTING LOG");
}

void AttachLog(const platform::Platform* platform) { gLog.Attach(platform); }

void ResetLogForTests() {
  gLog.Close();
  gLog.Attach(nullptr);
  gLog.Configure(L"", kLogAlways, false);
  gLogSetUp = false;
}

}  // namespace zv
