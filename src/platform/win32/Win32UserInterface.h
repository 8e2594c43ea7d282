#pragma once
// Message boxes outside the dialog, over MessageBoxW.
#include "platform/UserInterface.h"

namespace zv::win32 {

class Win32UserInterface : public platform::UserInterface {
 public:
  void ShowMessageBox(const std::wstring& text, const std::wstring& caption) override;
  int32_t RunModalDialog(DialogEvents& events) override;
};

}  // namespace zv::win32
