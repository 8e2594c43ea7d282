#pragma once
// The shell under test control: scripted results for "open" and WinExec, a
// small HKEY_CLASSES_ROOT of default values, and a record of every call.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Shell.h"

namespace zv::fakes {

class FakeShell : public platform::Shell {
 public:
  int32_t Open(const std::wstring& target, int32_t showMode) override;
  std::optional<std::wstring> ClassesRootDefault(const std::wstring& subKey, uint32_t maxChars) override;
  int32_t Run(const std::string& commandLine, int32_t showMode) override;
  void Alert(const std::wstring& caption, const std::wstring& text) override;

  // Set-up. Keys are compared without regard to case, as the registry does.
  int32_t openResult = 42;
  int32_t runResult = 33;
  void SetClassesRootDefault(const std::wstring& subKey, const std::wstring& value);

  // Record.
  std::vector<std::pair<std::wstring, int32_t>> opened;  // target, show mode
  std::vector<std::pair<std::string, int32_t>> ran;      // command line, show mode
  std::vector<std::wstring> keysRead;
  std::vector<std::pair<std::wstring, std::wstring>> alerts;  // caption, text
  bool Untouched() const { return opened.empty() && ran.empty() && keysRead.empty(); }

 private:
  std::map<std::wstring, std::wstring> classesRoot_;  // by lower-case key
};

}  // namespace zv::fakes
