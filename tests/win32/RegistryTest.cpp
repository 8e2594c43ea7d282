// The settings store and the Uninstall search over the real registry of the
// Wine prefix: a 32-bit program in a 64-bit prefix, so HKLM\Software has a
// 64-bit view and a redirected 32-bit view (WOW6432Node). Every key created
// here has a name unique to the run and is deleted again.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/Win32Registry.h"
#include "settings/RegistryKeys.h"
#include "settings/SettingsStore.h"
#include "settings/UninstallSearch.h"

namespace zv::win32 {
namespace {

const std::wstring kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

struct RawValue {
  LSTATUS result = ERROR_FILE_NOT_FOUND;
  DWORD type = REG_NONE;
  std::vector<BYTE> data;
};

// Reads a value directly through the Windows API in the given view.
RawValue ReadRaw(HKEY hive, const std::wstring& path, const std::wstring& name, REGSAM view) {
  RawValue raw;
  UniqueHKey key;
  raw.result = ::RegOpenKeyExW(hive, path.c_str(), 0, KEY_READ | view, key.put());
  if (raw.result != ERROR_SUCCESS) return raw;
  DWORD size = 0;
  raw.result = ::RegQueryValueExW(key.get(), name.c_str(), nullptr, &raw.type, nullptr, &size);
  if (raw.result != ERROR_SUCCESS) return raw;
  raw.data.resize(size);
  raw.result = ::RegQueryValueExW(key.get(), name.c_str(), nullptr, &raw.type, raw.data.data(), &size);
  raw.data.resize(size);
  return raw;
}

LSTATUS WriteRaw(HKEY hive, const std::wstring& path, const std::wstring& name, DWORD type, const void* data,
                 DWORD size, REGSAM view) {
  UniqueHKey key;
  const LSTATUS rc = ::RegCreateKeyExW(hive, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view, nullptr,
                                       key.put(), nullptr);
  if (rc != ERROR_SUCCESS) return rc;
  return ::RegSetValueExW(key.get(), name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
}

bool KeyExists(HKEY hive, const std::wstring& path, REGSAM view) {
  UniqueHKey key;
  return ::RegOpenKeyExW(hive, path.c_str(), 0, KEY_READ | view, key.put()) == ERROR_SUCCESS;
}

// Deletes parent\child with everything below it, in one view.
void DeleteTree(HKEY hive, const std::wstring& parent, const std::wstring& child, REGSAM view) {
  UniqueHKey key;
  if (::RegOpenKeyExW(hive, parent.c_str(), 0, KEY_ALL_ACCESS | view, key.put()) == ERROR_SUCCESS) {
    ::RegDeleteTreeW(key.get(), child.c_str());
  }
}

std::vector<BYTE> Utf16Bytes(const std::wstring& text) {
  const auto* begin = reinterpret_cast<const BYTE*>(text.data());
  return std::vector<BYTE>(begin, begin + text.size() * sizeof(wchar_t));
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BOOL wow64 = FALSE;
    ASSERT_TRUE(::IsWow64Process(::GetCurrentProcess(), &wow64));
    ASSERT_TRUE(wow64) << "the view tests need a 32-bit program in a 64-bit prefix";
    unique = L"ZvRegistryTest-" + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount());
    program.ProgramName = unique;
    program.ProgramVersionNumber = L"4.10.16";
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        hadMakerKey.push_back(KeyExists(hive, L"Software\\Zarvo", view));
        hadClientKey.push_back(KeyExists(hive, ClientKey, view));
      }
    }
  }

  void TearDown() override {
    size_t i = 0;
    for (REGSAM view : {KEY_WOW64_64KEY, KEY_WOW64_32KEY}) {
      for (HKEY hive : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        DeleteTree(hive, ClientKey, unique, view);
        for (const auto& entry : uninstallEntries) DeleteTree(hive, kUninstall, entry, view);
        // Only keys this test brought into being, and only when they are empty.
        if (!hadClientKey[i]) ::RegDeleteKeyExW(hive, ClientKey, view, 0);
        if (!hadMakerKey[i]) ::RegDeleteKeyExW(hive, L"Software\\Zarvo", view, 0);
        ++i;
      }
    }
  }

  Win32Registry registry;
  SettingsStore store{registry};
  ProgramInfo program;
  std::wstring unique;
  std::vector<std::wstring> uninstallEntries;
  std::vector<bool> hadMakerKey, hadClientKey;
};

TEST_F(RegistryTest, LastUpdateCheckLandsInThe64BitViewAsRegSzWithItsTerminator) {
  store.WriteLastUpdateCheck(program, 1796685775);

  const RawValue raw = ReadRaw(HKEY_LOCAL_MACHINE, ProductVersionKey(program), L"LastUpdateCheck", KEY_WOW64_64KEY);
  ASSERT_EQ(raw.result, ERROR_SUCCESS);
  EXPECT_EQ(raw.type, static_cast<DWORD>(REG_SZ));
  // RegQueryValueExW's size counts the terminating zero: 22 bytes.
  EXPECT_EQ(raw.data, Utf16Bytes(std::wstring(L"1796685775") + L'\0'));

  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, ProductKey(program), KEY_WOW64_32KEY));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, ProductKey(program), 0)) << "visible to a plain 32-bit open";
  EXPECT_EQ(store.ReadLastUpdateCheck(program), L"1796685775");
}

TEST_F(RegistryTest, StubRunWritesNoLastUpdateCheck) {
  program.IsStubExe = 1;
  store.WriteLastUpdateCheck(program, 1796685775);
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, ProductKey(program), KEY_WOW64_64KEY));
}

TEST_F(RegistryTest, UpdateResultIsRegDwordAndRegSzUnderBothKeysAndIsDeleted) {
  // Ten UTF-16 units: the character above U+FFFF is stored as two.
  const std::wstring text = L"Update \u00E4\U0001F600";
  ASSERT_EQ(text.size(), 10u);
  store.WriteUpdateResult(program, 1, text);

  for (const auto& key : {ProductKey(program), ProductVersionKey(program)}) {
    const RawValue result = ReadRaw(HKEY_CURRENT_USER, key, L"UpdateResult", KEY_WOW64_64KEY);
    ASSERT_EQ(result.result, ERROR_SUCCESS);
    EXPECT_EQ(result.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(result.data, (std::vector<BYTE>{1, 0, 0, 0}));
    const RawValue string = ReadRaw(HKEY_CURRENT_USER, key, L"UpdateResultString", KEY_WOW64_64KEY);
    ASSERT_EQ(string.result, ERROR_SUCCESS);
    EXPECT_EQ(string.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(string.data.size(), 22u);
    EXPECT_EQ(string.data, Utf16Bytes(text + L'\0'));
  }

  store.DeleteUpdateResult(program);
  for (const auto& key : {ProductKey(program), ProductVersionKey(program)}) {
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, key, L"UpdateResult", KEY_WOW64_64KEY).result, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(ReadRaw(HKEY_CURRENT_USER, key, L"UpdateResultString", KEY_WOW64_64KEY).result,
              ERROR_FILE_NOT_FOUND);
  }
}

TEST_F(RegistryTest, IgnoreChoicesRoundTrip) {
  EXPECT_EQ(store.ReadIgnoredVersion(program), L"-1");
  EXPECT_EQ(store.ReadIgnoredUpgrade(program), -1);
  store.WriteIgnoredVersion(program, L"4.10.17");
  store.WriteIgnoredUpgrade(program, -3);
  EXPECT_EQ(store.ReadIgnoredVersion(program), L"4.10.17");
  EXPECT_EQ(store.ReadIgnoredUpgrade(program), -3);
  store.WriteIgnoredVersion(program, L"");
  EXPECT_EQ(store.ReadIgnoredVersion(program), L"");
  const RawValue cleared =
      ReadRaw(HKEY_CURRENT_USER, ProductVersionKey(program), L"IgnoreProductVersionUpdate", KEY_WOW64_64KEY);
  EXPECT_EQ(cleared.type, static_cast<DWORD>(REG_SZ));
  EXPECT_EQ(cleared.data, (std::vector<BYTE>{0, 0})) << "an empty string is its terminator, not zero bytes";
}

TEST_F(RegistryTest, PreviewChannelIsReadFromThe64BitViewOnly) {
  const DWORD one = 1;
  ASSERT_EQ(WriteRaw(HKEY_LOCAL_MACHINE, ProductKey(program), L"PreviewChannel", REG_DWORD, &one, 4, KEY_WOW64_32KEY),
            ERROR_SUCCESS);
  EXPECT_FALSE(store.IsPreviewChannel(program));
  ASSERT_EQ(WriteRaw(HKEY_LOCAL_MACHINE, ProductKey(program), L"PreviewChannel", REG_DWORD, &one, 4, KEY_WOW64_64KEY),
            ERROR_SUCCESS);
  EXPECT_TRUE(store.IsPreviewChannel(program));
}

TEST_F(RegistryTest, FindUninstallEntryFindsTheEntryOfThe64BitView) {
  const std::wstring entry64 = unique + L"-64";
  const std::wstring entry32 = unique + L"-32";
  uninstallEntries = {entry64, entry32};
  const std::wstring location = L"C:\\Program Files\\" + unique + L"\\";
  const std::wstring date = L"20240101";
  const std::wstring laterDate = L"20990101";
  auto put = [&](const std::wstring& entry, const std::wstring& name, const std::wstring& text, REGSAM view) {
    const std::wstring withZero = text + L'\0';
    ASSERT_EQ(WriteRaw(HKEY_LOCAL_MACHINE, kUninstall + L"\\" + entry, name, REG_SZ, withZero.data(),
                       static_cast<DWORD>(withZero.size() * sizeof(wchar_t)), view),
              ERROR_SUCCESS);
  };
  put(entry64, L"InstallLocation", location, KEY_WOW64_64KEY);
  put(entry64, L"InstallDate", date, KEY_WOW64_64KEY);
  // A later entry for the same folder in the 32-bit view must not be seen.
  put(entry32, L"InstallLocation", location, KEY_WOW64_32KEY);
  put(entry32, L"InstallDate", laterDate, KEY_WOW64_32KEY);

  std::wstring found;
  ASSERT_TRUE(FindUninstallEntry(registry, L"InstallLocation", L"c:\\program files\\" + unique, found));
  EXPECT_EQ(found, entry64);

  std::wstring none;
  EXPECT_FALSE(FindUninstallEntry(registry, L"InstallLocation", L"C:\\Program Files\\" + unique + L"-x", none));
  EXPECT_TRUE(none.empty());
}

TEST_F(RegistryTest, MachineGuidIsRead) {
  std::wstring guid;
  ASSERT_TRUE(ReadMachineGuid(registry, guid));
  EXPECT_EQ(guid.size(), 36u) << std::string(guid.begin(), guid.end());
}

// The contracts of the key object the core relies on.
TEST_F(RegistryTest, KeyReportsMoreDataMissingValuesAndTheEndOfEnumeration) {
  const std::wstring base = std::wstring(ClientKey) + L"\\" + unique;
  std::unique_ptr<platform::RegistryKey> key;
  EXPECT_EQ(registry.OpenKey(win::Hive::CurrentUser, base, win::kKeyRead | win::kKeyWow64_64, key),
            static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(key, nullptr);
  ASSERT_EQ(registry.CreateKey(win::Hive::CurrentUser, base + L"\\" + std::wstring(20, L'k'),
                               win::kKeyAllAccess | win::kKeyWow64_64, key),
            static_cast<uint32_t>(ERROR_SUCCESS));
  ASSERT_EQ(registry.OpenKey(win::Hive::CurrentUser, base, win::kKeyAllAccess | win::kKeyWow64_64, key),
            static_cast<uint32_t>(ERROR_SUCCESS));
  ASSERT_EQ(key->SetValue(L"S", win::kRegSz, {'a', 0, 'b', 0, 'c', 0}), static_cast<uint32_t>(ERROR_SUCCESS));
  ASSERT_EQ(key->SetValue(L"Empty", win::kRegSz, {}), static_cast<uint32_t>(ERROR_SUCCESS));

  platform::RegValue value;
  EXPECT_EQ(key->QueryValue(L"S", 5, value), static_cast<uint32_t>(ERROR_MORE_DATA));
  EXPECT_EQ(value.type, win::kRegSz);
  EXPECT_TRUE(value.data.empty());
  EXPECT_EQ(key->QueryValue(L"S", 6, value), static_cast<uint32_t>(ERROR_SUCCESS));
  EXPECT_EQ(value.data, (std::vector<uint8_t>{'a', 0, 'b', 0, 'c', 0}));
  EXPECT_EQ(key->QueryValue(L"Empty", 0, value), static_cast<uint32_t>(ERROR_SUCCESS));
  EXPECT_EQ(value.type, win::kRegSz);
  EXPECT_TRUE(value.data.empty());
  EXPECT_EQ(key->QueryValue(L"Missing", 100, value), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));

  std::wstring name;
  EXPECT_EQ(key->EnumSubKey(0, 20, name), static_cast<uint32_t>(ERROR_MORE_DATA));
  EXPECT_EQ(key->EnumSubKey(0, 21, name), static_cast<uint32_t>(ERROR_SUCCESS));
  EXPECT_EQ(name, std::wstring(20, L'k'));
  EXPECT_EQ(key->EnumSubKey(1, 21, name), static_cast<uint32_t>(ERROR_NO_MORE_ITEMS));

  EXPECT_EQ(key->DeleteValue(L"S"), static_cast<uint32_t>(ERROR_SUCCESS));
  EXPECT_EQ(key->DeleteValue(L"S"), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace zv::win32
