#pragma once
// The option and switch names of the command line, compared exactly and
// case-sensitively.
#include <utility>

#include "app/CmdLineInfo.h"

namespace zv {

inline constexpr wchar_t kOptDisplayName[] = L"DisplayName";
inline constexpr wchar_t kOptProgramName[] = L"ProgramName";
inline constexpr wchar_t kOptProgramVersion[] = L"ProgramVersion";
inline constexpr wchar_t kOptInstallDate[] = L"InstallDate";
inline constexpr wchar_t kOptLanguage[] = L"Language";
inline constexpr wchar_t kOptInstalledLocation[] = L"InstalledLocation";
inline constexpr wchar_t kOptUpdateIntervalInHours[] = L"UpdateIntervalInHours";
inline constexpr wchar_t kOptFileList[] = L"FileList";
inline constexpr wchar_t kOptWindowRec[] = L"WindowRec";
inline constexpr wchar_t kOptWindowCaption[] = L"WindowCaption";
inline constexpr wchar_t kOptAffiliateId[] = L"AffiliateId";

inline constexpr wchar_t kOptIsStubExe[] = L"IsStubExe";
inline constexpr wchar_t kOptQuickCheck[] = L"QuickCheck";
inline constexpr wchar_t kOptUpdateCheckSilent[] = L"UpdateCheckSilent";
inline constexpr wchar_t kOptUpdateSilent[] = L"UpdateSilent";
inline constexpr wchar_t kOptWriteCheckResultToReg[] = L"WriteCheckResultToReg";
inline constexpr wchar_t kOptHideUpdateCheckResult[] = L"HideUpdateCheckResult";
inline constexpr wchar_t kOptOnlyDownload[] = L"OnlyDownload";
inline constexpr wchar_t kOptRestartAfterSelfUpdate[] = L"RestartAfterSelfUpdate";
inline constexpr wchar_t kOptUpdateFromVersionV1[] = L"UpdateFromVersionV1";

// Value-taking options in the order they are tried.
inline constexpr std::pair<const wchar_t*, CmdLineInfo::PendingOption> kValueOptions[] = {
    {kOptDisplayName, CmdLineInfo::PendingOption::DisplayName},
    {kOptProgramName, CmdLineInfo::PendingOption::ProgramName},
    {kOptProgramVersion, CmdLineInfo::PendingOption::ProgramVersion},
    {kOptInstallDate, CmdLineInfo::PendingOption::InstallDate},
    {kOptLanguage, CmdLineInfo::PendingOption::Language},
    {kOptInstalledLocation, CmdLineInfo::PendingOption::InstalledLocation},
    {kOptUpdateIntervalInHours, CmdLineInfo::PendingOption::UpdateIntervalInHours},
    {kOptFileList, CmdLineInfo::PendingOption::FileList},
    {kOptWindowRec, CmdLineInfo::PendingOption::WindowRec},
    {kOptWindowCaption, CmdLineInfo::PendingOption::WindowCaption},
    {kOptAffiliateId, CmdLineInfo::PendingOption::AffiliateId},
};

}  // namespace zv
