#include "platform/win32/Win32UserInterface.h"

#include <windows.h>

#include "platform/win32/Win32DialogHost.h"

namespace zv::win32 {

void Win32UserInterface::ShowMessageBox(const std::wstring& text, const std::wstring& caption) {
  ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

int32_t Win32UserInterface::RunModalDialog(DialogEvents& events) {
  Win32DialogHost host(events, ::GetModuleHandleW(nullptr));
  return host.Run();
}

}  // namespace zv::win32
