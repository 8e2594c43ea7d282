#include "platform/win32/Win32UserInterface.h"

#include <windows.h>

namespace zv::win32 {

void Win32UserInterface::ShowMessageBox(const std::wstring& text, const std::wstring& caption) {
  ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

int32_t Win32UserInterface::RunModalDialog(DialogEvents&) { return 0; }

}  // namespace zv::win32
