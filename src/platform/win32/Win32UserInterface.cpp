#include "platform/win32/Win32UserInterface.h"

#include <windows.h>

namespace zv::win32 {

void Win32UserInterface::ShowMessageBox(const std::wstring& text, const std::wstring& caption) {
  ::MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

}  // namespace zv::win32
