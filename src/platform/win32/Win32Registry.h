#pragma once
// The registry interface over the Windows registry functions. Arguments and
// results pass through unchanged: access masks carry their view flags, and
// results are the functions' own error codes.
#include <windows.h>

#include "platform/Registry.h"
#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {

inline void CloseRegKey(HKEY key) { ::RegCloseKey(key); }
using UniqueHKey = UniqueHandle<HKEY, &CloseRegKey>;

// Stateless; one instance may serve every thread. Each key object owns its
// handle and closes it when destroyed.
class Win32Registry : public platform::Registry {
 public:
  uint32_t OpenKey(win::Hive hive, const std::wstring& path, uint32_t access,
                   std::unique_ptr<platform::RegistryKey>& out) override;
  uint32_t CreateKey(win::Hive hive, const std::wstring& path, uint32_t access,
                     std::unique_ptr<platform::RegistryKey>& out) override;
};

}  // namespace zv::win32
