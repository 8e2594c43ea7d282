// Product detection over the real Windows layer in the Wine prefix: Uninstall
// entries in the 64-bit view, the installer database, and WMI (whose
// Win32_Product class answers with no objects under Wine). Every registry key
// made here has a name unique to the run and is deleted again.
#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32InstallerDatabase.h"
#include "platform/win32/Win32Machine.h"
#include "platform/win32/Win32Platform.h"
#include "platform/win32/Win32Registry.h"
#include "platform/win32/Win32Wmi.h"
#include "product/InstallerLookup.h"
#include "product/RegistryLookup.h"
#include "product/WmiLookup.h"

namespace zv::win32 {
namespace {

const std::wstring kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// One Uninstall entry in one view, deleted when the object goes.
class PlantedEntry {
 public:
  PlantedEntry(const std::wstring& name, REGSAM view) : path_(kUninstall + name), view_(view) {
    ::RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | view_, nullptr, key_.put(),
                      nullptr);
  }
  ~PlantedEntry() {
    key_.reset();
    ::RegDeleteKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), view_, 0);
  }
  bool Ok() const { return static_cast<bool>(key_); }
  void Text(const std::wstring& name, const std::wstring& value) {
    ::RegSetValueExW(key_.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  void Number(const std::wstring& name, DWORD value) {
    ::RegSetValueExW(key_.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }

 private:
  std::wstring path_;
  REGSAM view_;
  UniqueHKey key_;
};

std::wstring Unique(const wchar_t* prefix) {
  return prefix + std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(::GetTickCount());
}

TEST(ProductWin32, UninstallEntriesAreReadInThe64BitView) {
  Win32Platform windows;
  const std::wstring name = Unique(L"ZVProductTest-");
  const std::wstring folder = L"C:\\Program Files\\" + name;
  PlantedEntry entry(name, KEY_WOW64_64KEY);
  ASSERT_TRUE(entry.Ok());
  entry.Text(L"InstallLocation", folder);
  entry.Text(L"DisplayName", L" Planted & Co ");
  entry.Text(L"DisplayVersion", L"7.0.2");
  entry.Text(L"InstallDate", L"20240229");
  entry.Text(L"ProgramName", name);
  entry.Number(L"Language", 1041);
  entry.Text(L"Comments", std::wstring(300, L'x'));

  ProgramInfo byGermanFolder;
  byGermanFolder.InstalledLocation = L"C:\\Programme\\" + name + L"\\";
  ASSERT_TRUE(ReadFromRegistry(windows.Get(), byGermanFolder));
  EXPECT_EQ(byGermanFolder.ProductGuid, name);
  EXPECT_EQ(byGermanFolder.ProgramName, L"Planted & Co");
  EXPECT_EQ(byGermanFolder.DisplayNameLabel, L"Planted && Co");
  EXPECT_EQ(byGermanFolder.ProgramVersionNumber, L"7.0.2");
  EXPECT_EQ(byGermanFolder.ProgramInstallDate, L"20240229");
  EXPECT_EQ(byGermanFolder.InstalledLocation, folder + L"\\");
  EXPECT_EQ(byGermanFolder.ProgramLanguage, 1041);

  // A name that does not fit 129 characters leaves the given one.
  entry.Text(L"DisplayName", std::wstring(140, L'n'));
  ProgramInfo byName;
  byName.ProgramName = name;
  ASSERT_TRUE(ReadFromRegistry(windows.Get(), byName));
  EXPECT_EQ(byName.ProgramName, name);
}

TEST(ProductWin32, AnEntryOnlyInThe32BitViewIsNotFound) {
  Win32Platform windows;
  const std::wstring name = Unique(L"ZVProduct32-");
  PlantedEntry entry(name, KEY_WOW64_32KEY);
  ASSERT_TRUE(entry.Ok());
  entry.Text(L"ProgramName", name);
  ProgramInfo record;
  record.ProgramName = name;
  EXPECT_FALSE(ReadFromRegistry(windows.Get(), record));
}

TEST(ProductWin32, TheInstallerDatabaseAnswersWithCodesAndBoundedValues) {
  Win32InstallerDatabase installer;
  std::wstring code;
  const uint32_t first = installer.EnumProduct(0, code);
  ASSERT_TRUE(first == ERROR_SUCCESS || first == ERROR_NO_MORE_ITEMS) << first;
  if (first == ERROR_SUCCESS) {
    EXPECT_EQ(code.size(), 38u);
    std::wstring value;
    // "VersionString" of any product is longer than nothing: one character does not hold it.
    EXPECT_EQ(installer.ProductInfo(code, L"VersionString", 1, value), static_cast<uint32_t>(ERROR_MORE_DATA));
    EXPECT_EQ(value, L"");
  }
  std::wstring value;
  EXPECT_NE(installer.ProductInfo(L"{00000000-0000-0000-0000-000000000000}", L"ProductName", 512, value), 0u);

  ProgramInfo record;
  record.InstalledLocation = L"C:\\Nowhere\\" + Unique(L"x");
  EXPECT_FALSE(ReadFromMsiDB(installer, record));
  EXPECT_EQ(record.InstalledLocation.back(), L'\\');
}

TEST(ProductWin32, Win32ProductAnswersWithoutObjectsAndReleasesCom) {
  Win32ManagementQuery wmi;
  {
    std::unique_ptr<platform::ManagementSession> session;
    ASSERT_GE(wmi.Open(session), 0);
    ASSERT_TRUE(session);
    session->InitializeSecurity();  // refused when the process already set it: not needed here
    ASSERT_GE(session->CreateLocator(), 0);
    ASSERT_GE(session->Connect(L"ROOT\\CIMV2"), 0);
    EXPECT_GE(session->SetProxyBlanket(), 0);
    ASSERT_GE(session->ExecQuery(L"SELECT * FROM Win32_Product"), 0);
    std::unique_ptr<platform::ManagementObject> object;
    session->Next(5000, object);
    EXPECT_FALSE(object) << "Wine has no installed products in Win32_Product";
  }
  // COM was uninitialised with the session: another apartment model is accepted.
  const HRESULT again = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  EXPECT_EQ(again, S_OK);
  if (SUCCEEDED(again)) ::CoUninitialize();

  Win32Machine machine;
  ProgramInfo record;
  record.ProgramName = L"Not installed anywhere";
  EXPECT_FALSE(ReadFromWin32_Products(wmi, machine, record));
  EXPECT_EQ(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED), S_OK) << "released on the failure path too";
  ::CoUninitialize();
}

}  // namespace
}  // namespace zv::win32
