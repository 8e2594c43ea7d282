#include "app/CmdLineInfo.h"

#include "app/OptionNames.h"
#include "platform/WinTypes.h"
#include "sys/TextNumbers.h"

namespace zv {

std::wstring NormalizeFolder(const std::wstring& path) {
  if (path.empty()) return path;
  std::wstring folder = path;
  while (!folder.empty() && folder.back() == L'\\') folder.pop_back();
  folder += L'\\';
  return folder;
}

std::wstring RemoveOptionPrefix(const std::wstring& parameter) {
  if (!parameter.empty() && (parameter[0] == L'-' || parameter[0] == L'/')) return parameter.substr(1);
  return parameter;
}

CmdLineInfo::CmdLineInfo(const platform::Platform& platform) : platform_(platform) {}

void CmdLineInfo::ParseParameters(const std::vector<std::wstring>& parameters) {
  for (size_t i = 0; i < parameters.size(); ++i) {
    const std::wstring& raw = parameters[i];
    const bool isFlag = !raw.empty() && (raw[0] == L'-' || raw[0] == L'/');
    ParseParam(RemoveOptionPrefix(raw), isFlag, i + 1 == parameters.size());
  }
}

void CmdLineInfo::ParseParam(const std::wstring& param, bool, bool) {
  if (!ownPathFetched_) {
    ownPath_ = platform_.processes.ModuleFileName();
    ownPathFetched_ = true;
  }
  if (!ownPath_.empty() && param == ownPath_) return;

  const int32_t number = parameterCount_++;

  if (mPendingOption != PendingOption::None) {
    const PendingOption option = mPendingOption;
    mPendingOption = PendingOption::None;
    StoreValue(option, param);
    return;
  }

  for (const auto& [name, option] : kValueOptions) {
    if (param == name) {
      mPendingOption = option;
      return;
    }
  }

  mPassThroughFlags += param + L" ";
  mPassThroughWords.push_back(param);
  if (SetSwitch(param)) return;

  if (number == 0) TakeLegacyFolder(param);
}

void CmdLineInfo::StoreValue(PendingOption option, const std::wstring& value) {
  ProgramInfo& info = mProgramInfo;
  switch (option) {
    case PendingOption::ProgramName:
      info.ProgramName = value;
      if (info.DisplayName.empty()) info.DisplayName = value;
      break;
    case PendingOption::DisplayName:
      info.DisplayName = value;
      break;
    case PendingOption::ProgramVersion:
      info.ProgramVersionNumber = value;
      break;
    case PendingOption::InstallDate:
      info.ProgramInstallDate = value;
      break;
    case PendingOption::Language:
      info.ProgramLanguage = ParseLeadingInt(value);
      break;
    case PendingOption::InstalledLocation:
      info.InstalledLocation = NormalizeFolder(value);
      break;
    case PendingOption::UpdateIntervalInHours:
      mUpdateIntervalInHours = ParseLeadingInt(value);
      break;
    case PendingOption::FileList: {
      size_t start = 0;
      while (start <= value.size()) {
        size_t end = value.find(L';', start);
        if (end == std::wstring::npos) end = value.size();
        if (end > start) info.FileList.push_back(value.substr(start, end - start));
        start = end + 1;
      }
      break;
    }
    case PendingOption::WindowRec:
      mWindowRec = value;
      break;
    case PendingOption::WindowCaption:
      mWindowCaption = value;
      break;
    case PendingOption::AffiliateId:
      info.AffiliateId = value;
      break;
    case PendingOption::None:
      break;
  }
}

bool CmdLineInfo::SetSwitch(const std::wstring& word) {
  if (word == kOptIsStubExe) {
    mProgramInfo.IsStubExe = 1;
  } else if (word == kOptQuickCheck) {
    mQuickCheck = 1;
  } else if (word == kOptUpdateCheckSilent) {
    mUpdateCheckSilent = 1;
  } else if (word == kOptUpdateSilent) {
    mUpdateSilent = 1;
  } else if (word == kOptWriteCheckResultToReg) {
    mWriteCheckResultToReg = 1;
  } else if (word == kOptHideUpdateCheckResult) {
    mHideUpdateCheckResult = 1;
  } else if (word == kOptOnlyDownload) {
    mOnlyDownload = 1;
  } else if (word == kOptRestartAfterSelfUpdate) {
    mRestartAfterSelfUpdate = 1;
  } else if (word == kOptUpdateFromVersionV1) {
    mIsUpdateFromVersionV1 = 1;
    mProgramInfo.InstalledLocation = NormalizeFolder(mProgramInfo.InstalledLocation);
  } else {
    return false;
  }
  return true;
}

void CmdLineInfo::TakeLegacyFolder(const std::wstring& word) {
  // A version-1 product passes its installation folder as the first word.
  // Creating it fails with "already exists" when it is there; a word that
  // names no folder yet is created as one and otherwise ignored. Any other
  // failure (an empty word, a name the file system refuses, no access), or
  // a file of that name, is no installation folder: a version-1 run starts
  // the update without a click, so only an existing folder may switch it on.
  // The word stays among the pass-through words either way.
  if (platform_.files.CreateDirectory(word) != win::kErrorAlreadyExists) return;
  if (!platform_.files.IsDirectory(word)) return;
  mProgramInfo.InstalledLocation = NormalizeFolder(word);
  mIsUpdateFromVersionV1 = 1;
}

}  // namespace zv
