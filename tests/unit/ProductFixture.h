#pragma once
// Product lookup against the fakes: Uninstall entries, install folders and
// the running program's file, with helpers for the records the tests start from.
#include <map>
#include <string>

#include "app/ProgramInfo.h"
#include "fakes/FakePlatform.h"

namespace zv {

class ProductFixture : public fakes::FakePlatformFixture {
 protected:
  static constexpr wchar_t kUninstall[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

  // An Uninstall entry with the given REG_SZ values (and "Language" as REG_DWORD when given).
  void AddUninstallEntry(const std::wstring& subkey, const std::map<std::wstring, std::wstring>& texts,
                         uint32_t language = 0) {
    for (const auto& [name, value] : texts) {
      fake.registry.SetString(win::Hive::LocalMachine, kUninstall + subkey, name, value);
    }
    if (language != 0) fake.registry.SetDword(win::Hive::LocalMachine, kUninstall + subkey, L"Language", language);
  }

  // A record as a complete command line gives it.
  static ProgramInfo CompleteCommandLine(const std::wstring& name = L"Tool") {
    ProgramInfo info;
    info.ProgramName = name;
    info.DisplayName = name;
    info.ProgramVersionNumber = L"2.1.0";
    info.InstalledLocation = L"C:\\Tools\\Tool\\";
    info.ProgramLanguage = 1033;
    return info;
  }

  // Only the log messages, without time, level and thread.
  std::vector<std::string> Logged() const { return fake.LogMessages(); }
  bool LoggedLine(const std::string& line) const {
    for (const std::string& message : Logged()) {
      if (message == line) return true;
    }
    return false;
  }
};

}  // namespace zv
