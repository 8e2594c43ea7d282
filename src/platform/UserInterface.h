#pragma once
// Message boxes that are not part of the dialog.
#include <cstdint>
#include <string>

#include "platform/DialogHost.h"

namespace zv::platform {

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // MessageBoxW with no owner, MB_OK; returns when the box is closed.
  virtual void ShowMessageBox(const std::wstring& text, const std::wstring& caption) = 0;
  // Runs dialog template 103 modally with the given logic as its handlers and
  // returns the end code. The window is created hidden-capable: it becomes
  // visible only while events.MayShow() is true.
  virtual int32_t RunModalDialog(DialogEvents& events) = 0;
};

}  // namespace zv::platform
