#include "product/InstallerLookup.h"

#include "log/LogApi.h"
#include "platform/WinTypes.h"
#include "product/InstalledProductMatch.h"
#include "product/ProductNames.h"

namespace zv {
namespace {

// Every property value is read into 512 characters, terminator included.
constexpr uint32_t kValueChars = 512;

// Reads the six properties of a matching product into the record, stopping
// at the first that cannot be read.
bool FillFromProduct(platform::InstallerDatabase& installer, const std::wstring& code, ProgramInfo& record) {
  std::wstring value;
  auto read = [&](const wchar_t* property) {
    value.clear();
    return installer.ProductInfo(code, property, kValueChars, value) == win::kErrorSuccess;
  };
  record.ProductGuid = code;
  if (!read(L"InstallLocation")) return false;
  record.InstalledLocation = value;
  if (!read(L"ProductName")) return false;
  record.ProgramName = TrimWhiteSpace(value);
  record.DisplayName = record.ProgramName;
  SetLabel(record);
  if (!read(L"VersionString")) return false;
  record.ProgramVersionNumber = value;
  if (!read(L"InstallDate")) return false;
  record.ProgramInstallDate = value;
  if (!read(L"Language")) return false;
  record.ProgramLanguage = ParseLanguageNumber(value);
  return true;
}

}  // namespace

bool ReadFromMsiDB(platform::InstallerDatabase& installer, ProgramInfo& record) {
  const std::optional<InstalledProductMatch> match = InstalledProductMatch::For(record);
  if (!match) return false;
  const wchar_t* property = match->ByFolder() ? L"InstallLocation" : L"ProductName";
  const wchar_t* failure = match->ByFolder()
                               ? L"MsiGetProductInfo 'INSTALLPROPERTY_INSTALLLOCATION' failed and returned: %d"
                               : L"MsiGetProductInfo 'INSTALLPROPERTY_PRODUCTNAME' failed and returned: %d";

  // The enumeration ends after the last product, and also at any other
  // enumeration error, which the next index would only repeat.
  std::wstring code;
  for (uint32_t index = 0; installer.EnumProduct(index, code) == win::kErrorSuccess; ++index) {
    std::wstring value;
    const uint32_t result = installer.ProductInfo(code, property, kValueChars, value);
    if (result != win::kErrorSuccess) {
      LogError(failure, static_cast<int32_t>(result));
      continue;
    }
    if (!match->Matches(value)) continue;
    LogInfo(L"Find product guid");
    if (!FillFromProduct(installer, code, record)) return false;
    LogInfo(L"ReadFromMsiDB succeeded");
    return true;
  }
  LogError(L"ReadFromMsiDB failed");
  return false;
}

}  // namespace zv
