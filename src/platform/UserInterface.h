#pragma once
// Message boxes that are not part of the dialog.
#include <string>

namespace zv::platform {

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // MessageBoxW with no owner, MB_OK; returns when the box is closed.
  virtual void ShowMessageBox(const std::wstring& text, const std::wstring& caption) = 0;
};

}  // namespace zv::platform
