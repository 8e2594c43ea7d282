#include "product/RegistryLookup.h"

#include <memory>
#include <optional>

#include "log/LogApi.h"
#include "product/ProductNames.h"
#include "settings/RegistryValues.h"
#include "settings/UninstallSearch.h"
#include "sys/TextEdit.h"

namespace zv {
namespace {

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr wchar_t kGermanProgramFiles[] = L"\\Programme\\";
constexpr wchar_t kProgramFiles[] = L"\\Program Files\\";

constexpr wchar_t kSiblingName[] = L"Zarvo Stowling";
constexpr const wchar_t* kSiblingVersions[] = {L"4.10.11", L"4.10.16"};
constexpr wchar_t kSiblingKey[] =
    L"SOFTWARE\\Zarvo\\Zarvo Stowling\\{0D3C5E41-7A2B-4C19-9E8F-2B6D14A7C350}";
constexpr wchar_t kSiblingEditionValue[] = L"InstalledProductEdition";

constexpr uint32_t kReadAccess = win::kKeyRead | win::kKeyWow64_64;
// Each value is read into 260 bytes: at most 129 characters and their zero.
// A value stored without its zero may fill all 260 bytes; it counts as too long.
constexpr uint32_t kValueBytes = 260;
constexpr size_t kMaxValueChars = 129;

// A REG_SZ or REG_EXPAND_SZ value of at most 129 characters.
std::optional<std::wstring> ReadBoundedText(platform::RegistryKey& key, const std::wstring& name) {
  platform::RegValue probe;
  const uint32_t probed = key.QueryValue(name, 0, probe);
  if (probed != win::kErrorSuccess && probed != win::kErrorMoreData) return std::nullopt;
  if (probe.type != win::kRegSz && probe.type != win::kRegExpandSz) return std::nullopt;
  std::optional<std::wstring> text = ReadValueAsText(key, name, kValueBytes);
  if (text && text->size() > kMaxValueChars) return std::nullopt;
  return text;
}

void ReadUninstallValues(platform::RegistryKey& key, ProgramInfo& record) {
  if (const auto name = ReadBoundedText(key, L"DisplayName")) {
    record.ProgramName = TrimWhiteSpace(*name);
    record.DisplayName = record.ProgramName;
    SetLabel(record);
  }
  if (const auto version = ReadBoundedText(key, L"DisplayVersion")) record.ProgramVersionNumber = *version;
  if (const auto date = ReadBoundedText(key, L"InstallDate")) record.ProgramInstallDate = *date;
  // An entry may name no folder (it was found by its program name): the
  // record keeps the folder it has rather than a lone backslash.
  if (const auto folder = ReadBoundedText(key, L"InstallLocation"); folder && !folder->empty()) {
    record.InstalledLocation = WithFinalBackslash(*folder);
  }
  if (const auto language = ReadDwordValue(key, L"Language")) {
    record.ProgramLanguage = static_cast<int32_t>(*language);
  }
}

}  // namespace

bool GetUninstallRegKey(platform::Registry& registry, const ProgramInfo& record, std::wstring& subkey) {
  const std::wstring& folder = record.InstalledLocation;
  if (!folder.empty()) {
    if (FindUninstallEntry(registry, L"InstallLocation", folder, subkey)) return true;
    std::wstring programFiles = folder;
    ReplaceAll(programFiles, kGermanProgramFiles, kProgramFiles);
    if (FindUninstallEntry(registry, L"InstallLocation", programFiles, subkey)) return true;
  }
  if (!record.ProgramName.empty() && FindUninstallEntry(registry, L"ProgramName", record.ProgramName, subkey)) {
    return true;
  }
  LogError(L"GetUninstallRegKey failed");
  return false;
}

bool ReadFromRegistry(const platform::Platform& platform, ProgramInfo& record) {
  std::wstring subkey;
  if (!GetUninstallRegKey(platform.registry, record, subkey)) return false;
  const std::wstring path = kUninstallKey + subkey;
  std::unique_ptr<platform::RegistryKey> key;
  if (platform.registry.OpenKey(win::Hive::LocalMachine, path, kReadAccess, key) != win::kErrorSuccess || !key) {
    LogError(L"Can\u00B4t open RegKey: %s", path);
    return false;
  }
  record.ProductGuid = subkey;
  ReadUninstallValues(*key, record);
  return true;
}

bool IsSiblingWithEdition(const ProgramInfo& record) {
  if (record.ProgramName != kSiblingName) return false;
  for (const wchar_t* version : kSiblingVersions) {
    if (record.ProgramVersionNumber == version) return true;
  }
  return false;
}

bool AppendSiblingEdition(platform::Registry& registry, ProgramInfo& record) {
  std::unique_ptr<platform::RegistryKey> key;
  if (registry.OpenKey(win::Hive::LocalMachine, kSiblingKey, kReadAccess, key) != win::kErrorSuccess || !key) {
    LogError(L"Can\u00B4t open RegKey: %s", std::wstring(kSiblingKey));
    return false;
  }
  const std::wstring edition = ReadBoundedText(*key, kSiblingEditionValue).value_or(std::wstring());
  record.DisplayName += L" " + edition;
  record.ProgramName += L" " + edition;
  return true;
}

}  // namespace zv
