#include "platform/win32/Win32Shell.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

namespace zv::win32 {

int32_t Win32Shell::Open(const std::wstring& target, int32_t showMode) {
  const HINSTANCE result = ::ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, showMode);
  return static_cast<int32_t>(reinterpret_cast<INT_PTR>(result));
}

std::optional<std::wstring> Win32Shell::ClassesRootDefault(const std::wstring& subKey, uint32_t maxChars) {
  if (maxChars == 0) return std::nullopt;
  std::vector<wchar_t> buffer(maxChars, L'\0');
  DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
  // RegGetValueW terminates the text; a longer value is ERROR_MORE_DATA.
  if (::RegGetValueW(HKEY_CLASSES_ROOT, subKey.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buffer.data(), &bytes) !=
      ERROR_SUCCESS) {
    return std::nullopt;
  }
  return std::wstring(buffer.data());
}

int32_t Win32Shell::Run(const std::string& commandLine, int32_t showMode) {
  return static_cast<int32_t>(::WinExec(commandLine.c_str(), static_cast<UINT>(showMode)));
}

void Win32Shell::Alert(const std::wstring& caption, const std::wstring& text) {
  ::MessageBeep(MB_ICONEXCLAMATION);
  ::MessageBoxW(::GetActiveWindow(), text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace zv::win32
