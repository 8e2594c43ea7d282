#include "product/ProductLookup.h"

#include "log/LogApi.h"
#include "product/FileLookup.h"
#include "product/InstallerLookup.h"
#include "product/ProductNames.h"
#include "product/RegistryLookup.h"
#include "product/WmiLookup.h"
#include "settings/SettingsStore.h"
#include "sys/FileUtils.h"

namespace zv {
namespace {

bool IsCompleteCommandLine(const ProgramInfo& record) {
  return !record.DisplayName.empty() && !record.ProgramName.empty() && !record.ProgramVersionNumber.empty() &&
         !record.InstalledLocation.empty() && record.ProgramLanguage != 0;
}

}  // namespace

bool ProductLookup::RunStrategies(ProgramInfo& record) {
  if (ReadFromVersionInfoFile(platform_, record)) return true;
  if (ReadFromRegistry(platform_, record)) return true;
  LogError(L"ReadFromRegistry failed");
  if (ReadFromMsiDB(platform_.installer, record)) return true;
  LogError(L"ReadFromMsiDB failed");
  if (ReadFromWin32_Products(platform_.management, platform_.machine, record)) return true;
  LogError(L"ReadFromWin32_Products failed");
  return false;
}

LookupOutcome ProductLookup::Complete(ProgramInfo& record) {
  const bool previewRequested = TakePreviewMarker(record);

  if (record.IsStubExe != 0) {
    SetLabel(record);
    record.InstalledLocation.clear();
  } else if (record.DisplayName.empty() && record.ProgramName.empty() && record.InstalledLocation.empty()) {
    return LookupOutcome::kNothingUsable;
  } else if (IsCompleteCommandLine(record)) {
    SetLabel(record);
    if (record.ProgramInstallDate.empty()) FillInstallDateFromFiles(platform_, record);
  } else if (!RunStrategies(record)) {
    record.ProgramName = UnknownProductName(record.ProgramLanguage, platform_.machine);
    record.DisplayName = record.ProgramName;
    return LookupOutcome::kNotFound;
  }

  if (IsSiblingWithEdition(record) && !AppendSiblingEdition(platform_.registry, record)) {
    return LookupOutcome::kEditionKeyMissing;
  }
  FinishTitle(record, previewRequested);
  return LookupOutcome::kComplete;
}

void ProductLookup::BuildFromExecutable(ProgramInfo& record, bool searchInstalled) {
  if (!ReadFromOwnVersionResource(platform_, record)) {
    std::wstring folder;
    if (GetModuleDirectory(platform_, folder)) record.InstalledLocation = folder;
    if (!searchInstalled || !RunStrategies(record)) {
      // This record is kept and shown, so its label names it too.
      record.ProgramName = UnknownProductName(record.ProgramLanguage, platform_.machine);
      record.DisplayName = record.ProgramName;
      SetLabel(record);
    }
  }
  FinishTitle(record, TakePreviewMarker(record));
}

void ProductLookup::FinishTitle(ProgramInfo& record, bool previewRequested) {
  record.ProductTitle = MakeProductTitle(record.DisplayName, platform_.machine);
  if (previewRequested || SettingsStore(platform_.registry).IsPreviewChannel(record)) {
    AppendPreviewSuffix(record);
  }
}

}  // namespace zv
