#pragma once
// The shell interface over ShellExecuteW, the registry's HKEY_CLASSES_ROOT,
// WinExec and the exclamation message box.
#include "platform/Shell.h"

namespace zv::win32 {

// Stateless; Alert and Open belong on the UI thread.
class Win32Shell : public platform::Shell {
 public:
  int32_t Open(const std::wstring& target, int32_t showMode) override;
  std::optional<std::wstring> ClassesRootDefault(const std::wstring& subKey, uint32_t maxChars) override;
  int32_t Run(const std::string& commandLine, int32_t showMode) override;
  void Alert(const std::wstring& caption, const std::wstring& text) override;
};

}  // namespace zv::win32
