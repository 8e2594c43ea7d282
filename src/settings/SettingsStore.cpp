#include "settings/SettingsStore.h"

#include "settings/RegistryKeys.h"
#include "settings/RegistryValues.h"
#include "sys/TextNumbers.h"

namespace zv {
namespace {

using win::Hive;

// Every key is opened in the 64-bit view, so a 32-bit client on a 64-bit
// system shares its values with the 64-bit products.
constexpr uint32_t kReadAccess = win::kKeyRead | win::kKeyWow64_64;
constexpr uint32_t kWriteAccess = win::kKeyAllAccess | win::kKeyWow64_64;
// "Debug" is opened with read, set-value and create-sub-key rights and no
// view flag; HKEY_CURRENT_USER\Software is the same in both views.
constexpr uint32_t kDebugAccess = win::kKeyReadSetCreate;

constexpr wchar_t kDebug[] = L"Debug";
constexpr wchar_t kDebugExchangeDeadline[] = L"DebugExchangeDeadlineMs";
constexpr wchar_t kDebugDownloadStall[] = L"DebugDownloadStallMs";
constexpr wchar_t kPreviewChannel[] = L"PreviewChannel";
constexpr wchar_t kLastUpdateCheck[] = L"LastUpdateCheck";
constexpr wchar_t kUpdateResult[] = L"UpdateResult";
constexpr wchar_t kUpdateResultString[] = L"UpdateResultString";
constexpr wchar_t kDebugUrl[] = L"DebugUrl_v2";
constexpr wchar_t kDebugBannerUrl[] = L"DebugBannerDownloadUrl_v2";
constexpr wchar_t kIgnoredVersion[] = L"IgnoreProductVersionUpdate";
constexpr wchar_t kIgnoredUpgrade[] = L"IgnoreProductMajorVersionUpgrade";

}  // namespace

std::unique_ptr<platform::RegistryKey> SettingsStore::OpenForRead(Hive hive, const std::wstring& key) const {
  std::unique_ptr<platform::RegistryKey> opened;
  registry_.OpenKey(hive, key, kReadAccess, opened);
  return opened;
}

std::unique_ptr<platform::RegistryKey> SettingsStore::CreateForWrite(Hive hive, const std::wstring& key) const {
  std::unique_ptr<platform::RegistryKey> created;
  registry_.CreateKey(hive, key, kWriteAccess, created);
  return created;
}

std::optional<std::wstring> SettingsStore::ReadString(Hive hive, const std::wstring& key,
                                                      const std::wstring& name) const {
  const auto opened = OpenForRead(hive, key);
  if (!opened) return std::nullopt;
  return ReadStringValue(*opened, name);
}

void SettingsStore::WriteString(Hive hive, const std::wstring& key, const std::wstring& name,
                                const std::wstring& text) {
  if (const auto created = CreateForWrite(hive, key)) WriteStringValue(*created, name, text);
}

uint32_t SettingsStore::ReadDebugFlag() const {
  std::unique_ptr<platform::RegistryKey> opened;
  if (registry_.OpenKey(Hive::CurrentUser, ClientKey, kDebugAccess, opened) != win::kErrorSuccess || !opened) {
    return 0;
  }
  return ReadDwordValue(*opened, kDebug).value_or(0);
}

std::optional<uint32_t> SettingsStore::ReadDebugExchangeDeadlineMs() const {
  return ReadClientDword(kDebugExchangeDeadline);
}

std::optional<uint32_t> SettingsStore::ReadDebugDownloadStallMs() const { return ReadClientDword(kDebugDownloadStall); }

std::optional<uint32_t> SettingsStore::ShorterDebugLimit(std::optional<uint32_t> debug, uint32_t limit) {
  if (!debug || *debug == 0 || *debug >= limit) return std::nullopt;
  return debug;
}

std::optional<uint32_t> SettingsStore::ReadClientDword(const wchar_t* name) const {
  std::unique_ptr<platform::RegistryKey> opened;
  if (registry_.OpenKey(Hive::CurrentUser, ClientKey, kDebugAccess, opened) != win::kErrorSuccess || !opened) {
    return std::nullopt;
  }
  return ReadDwordValue(*opened, name);
}

bool SettingsStore::IsPreviewChannel(const ProgramInfo& program) const {
  const auto opened = OpenForRead(Hive::LocalMachine, ProductKey(program));
  return opened && ReadDwordValue(*opened, kPreviewChannel) == 1u;
}

std::optional<std::wstring> SettingsStore::ReadLastUpdateCheck(const ProgramInfo& program) const {
  return ReadString(Hive::LocalMachine, ProductVersionKey(program), kLastUpdateCheck);
}

void SettingsStore::WriteLastUpdateCheck(const ProgramInfo& program, int64_t secondsSince1970) {
  if (program.IsStubExe != 0) return;
  WriteString(Hive::LocalMachine, ProductVersionKey(program), kLastUpdateCheck, std::to_wstring(secondsSince1970));
}

void SettingsStore::WriteUpdateResult(const ProgramInfo& program, int32_t result, const std::wstring& text) {
  for (const std::wstring& key : {ProductKey(program), ProductVersionKey(program)}) {
    if (const auto created = CreateForWrite(Hive::CurrentUser, key)) {
      WriteDwordValue(*created, kUpdateResult, static_cast<uint32_t>(result));
      WriteStringValue(*created, kUpdateResultString, text);
    }
  }
}

void SettingsStore::DeleteUpdateResult(const ProgramInfo& program) {
  // Opened, not created: clearing an old result must not leave empty keys behind.
  for (const std::wstring& key : {ProductKey(program), ProductVersionKey(program)}) {
    std::unique_ptr<platform::RegistryKey> opened;
    if (registry_.OpenKey(Hive::CurrentUser, key, kWriteAccess, opened) != win::kErrorSuccess || !opened) continue;
    opened->DeleteValue(kUpdateResult);
    opened->DeleteValue(kUpdateResultString);
  }
}

std::wstring SettingsStore::ReadDebugSetting(const ProgramInfo& program, const std::wstring& valueName) const {
  if (auto text = ReadString(Hive::CurrentUser, ProductKey(program), valueName)) return *text;
  return ReadString(Hive::CurrentUser, ClientKey, valueName).value_or(std::wstring());
}

std::wstring SettingsStore::ReadDebugUrl(const ProgramInfo& program) const {
  return ReadDebugSetting(program, kDebugUrl);
}

std::wstring SettingsStore::ReadDebugBannerUrl(const ProgramInfo& program) const {
  std::wstring url = ReadDebugSetting(program, kDebugBannerUrl);
  return url.empty() ? ReadDebugUrl(program) : url;
}

std::wstring SettingsStore::ReadIgnoredVersion(const ProgramInfo& program) const {
  return ReadString(Hive::CurrentUser, ProductVersionKey(program), kIgnoredVersion).value_or(L"-1");
}

void SettingsStore::WriteIgnoredVersion(const ProgramInfo& program, const std::wstring& version) {
  WriteString(Hive::CurrentUser, ProductVersionKey(program), kIgnoredVersion, version);
}

int32_t SettingsStore::ReadIgnoredUpgrade(const ProgramInfo& program) const {
  const auto text = ReadString(Hive::CurrentUser, ProductKey(program), kIgnoredUpgrade);
  return text ? ParseLeadingInt(*text) : -1;
}

void SettingsStore::WriteIgnoredUpgrade(const ProgramInfo& program, int32_t majorVersion) {
  WriteString(Hive::CurrentUser, ProductKey(program), kIgnoredUpgrade, std::to_wstring(majorVersion));
}

}  // namespace zv
