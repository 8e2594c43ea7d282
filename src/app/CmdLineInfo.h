#pragma once
// The parsed command line: the product's description (mProgramInfo), the
// run-mode switches and, verbatim, every switch word for the worker.
//
// Nothing on a command line is an error: unknown words are passed on, a
// value-taking option without a value leaves its field alone, numbers that do
// not parse are 0.
#include <cstdint>
#include <string>
#include <vector>

#include "app/ProgramInfo.h"
#include "platform/Platform.h"

namespace zv {

class CmdLineInfo {
 public:
  // The value-taking option whose value is expected next.
  enum class PendingOption : int32_t {
    None = 0,
    DisplayName,
    ProgramName,
    ProgramVersion,
    InstallDate,
    Language,
    InstalledLocation,
    UpdateIntervalInHours,
    FileList,
    WindowRec,
    WindowCaption,
    AffiliateId,
  };

  // The platform gives the program's own path (skipped when it appears as a
  // parameter) and the folder creation of the legacy first parameter.
  explicit CmdLineInfo(const platform::Platform& platform);
  virtual ~CmdLineInfo() = default;

  // Feeds every parameter after the program name in order, removing one
  // leading "-" or "/" from each first.
  void ParseParameters(const std::vector<std::wstring>& parameters);

  // One parameter with its prefix already removed. The two markers are those
  // of the framework's interface and are not used.
  virtual void ParseParam(const std::wstring& param, bool isFlag, bool isLast);

  int32_t mRestartAfterSelfUpdate = 0;
  int32_t mIsUpdateFromVersionV1 = 0;
  int32_t mWriteCheckResultToReg = 0;
  int32_t mUpdateCheckSilent = 0;
  int32_t mUpdateSilent = 0;
  int32_t mQuickCheck = 0;
  int32_t mHideUpdateCheckResult = 0;
  int32_t mOnlyDownload = 0;
  int32_t mUpdateIntervalInHours = 0;
  std::wstring mWindowRec;
  std::wstring mWindowCaption;
  PendingOption mPendingOption = PendingOption::None;
  ProgramInfo mProgramInfo;
  std::wstring mPassThroughFlags;
  // The same words one by one: a word with a blank in it cannot be told
  // apart in mPassThroughFlags, and the worker must get it as one word.
  std::vector<std::wstring> mPassThroughWords;

 private:
  void StoreValue(PendingOption option, const std::wstring& value);
  bool SetSwitch(const std::wstring& word);
  void TakeLegacyFolder(const std::wstring& word);

  const platform::Platform& platform_;
  bool ownPathFetched_ = false;
  std::wstring ownPath_;
  // Parameters counted so far; the first counted one has the number 0. The
  // program builds one CmdLineInfo per process, so this is the process's count.
  int32_t parameterCount_ = 0;
};

// Installation folder form: every trailing backslash removed, then exactly
// one appended. An empty text stays empty.
std::wstring NormalizeFolder(const std::wstring& path);

// One leading "-" or "/" removed, as the command-line splitter does.
std::wstring RemoveOptionPrefix(const std::wstring& parameter);

}  // namespace zv
