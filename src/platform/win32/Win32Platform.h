#pragma once
// The Windows implementations of every platform interface, built once by
// WinMain (or a Win32 test) and handed to the core as one Platform.
#include "platform/Platform.h"

namespace zv::win32 {

// Owns one Windows implementation of each interface.
class Win32Platform {
 public:
  Win32Platform();
  ~Win32Platform();
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  const platform::Platform& Get() const { return *platform_; }

 private:
  struct Parts;
  Parts* parts_;
  platform::Platform* platform_;
};

}  // namespace zv::win32
