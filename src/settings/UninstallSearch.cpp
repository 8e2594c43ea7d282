#include "settings/UninstallSearch.h"

#include <memory>

#include "settings/RegistryValues.h"
#include "sys/TextNumbers.h"

namespace zv {
namespace {

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr wchar_t kCryptographyKey[] = L"SOFTWARE\\Microsoft\\Cryptography";
constexpr wchar_t kMachineGuid[] = L"MachineGuid";
constexpr wchar_t kInstallDate[] = L"InstallDate";

// Read access is enough for the search, so users without administrator
// rights find the entries too.
constexpr uint32_t kReadAccess = win::kKeyRead | win::kKeyWow64_64;
constexpr uint32_t kNameChars = 261;    // a key name of at most 260 characters
constexpr uint32_t kValueBytes = 261;   // a value of at most 129 characters and its zero
// Enumeration errors other than the end skip one index; the bound keeps a
// registry that never reports the end from holding the search forever.
constexpr uint32_t kMaxIndex = 100000;

void RemoveOneTrailingBackslash(std::wstring& text) {
  if (!text.empty() && text.back() == L'\\') text.pop_back();
}

std::wstring AsciiLower(std::wstring text) {
  for (wchar_t& c : text) {
    if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
  }
  return text;
}

}  // namespace

bool FindUninstallEntry(platform::Registry& registry, const std::wstring& valueName,
                        const std::wstring& textToMatch, std::wstring& subkeyOut) {
  std::wstring wanted = textToMatch;
  RemoveOneTrailingBackslash(wanted);
  wanted = AsciiLower(wanted);

  std::unique_ptr<platform::RegistryKey> uninstall;
  if (registry.OpenKey(win::Hive::LocalMachine, kUninstallKey, kReadAccess, uninstall) != win::kErrorSuccess ||
      !uninstall) {
    return false;
  }

  int32_t bestDate = 0;
  std::wstring best;
  for (uint32_t index = 0; index <= kMaxIndex; ++index) {
    std::wstring subkey;
    const uint32_t enumerated = uninstall->EnumSubKey(index, kNameChars, subkey);
    if (enumerated == win::kErrorNoMoreItems) break;
    if (enumerated != win::kErrorSuccess) continue;

    std::unique_ptr<platform::RegistryKey> entry;
    if (registry.OpenKey(win::Hive::LocalMachine, std::wstring(kUninstallKey) + L"\\" + subkey, kReadAccess,
                         entry) != win::kErrorSuccess ||
        !entry) {
      continue;
    }
    std::optional<std::wstring> value = ReadValueAsText(*entry, valueName, kValueBytes);
    if (!value || value->empty()) continue;
    RemoveOneTrailingBackslash(*value);
    if (AsciiLower(*value) != wanted) continue;

    const std::optional<std::wstring> date = ReadValueAsText(*entry, kInstallDate, kValueBytes);
    const int32_t installDate = date ? ParseLeadingInt(*date) : 0;
    if (installDate >= bestDate) {
      bestDate = installDate;
      best = subkey;
    }
  }
  if (best.empty()) return false;
  subkeyOut = best;
  return true;
}

bool ReadMachineGuid(platform::Registry& registry, std::wstring& guid) {
  std::unique_ptr<platform::RegistryKey> key;
  if (registry.OpenKey(win::Hive::LocalMachine, kCryptographyKey, kReadAccess, key) != win::kErrorSuccess || !key) {
    return false;
  }
  std::optional<std::wstring> text = ReadStringValue(*key, kMachineGuid);
  if (!text) return false;
  guid = std::move(*text);
  return true;
}

}  // namespace zv
