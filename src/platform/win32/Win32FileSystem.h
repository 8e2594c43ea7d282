#pragma once
// The file-system interface over the Windows file, folder and version
// functions. Failing calls leave the thread's last-error code as Windows set it.
#include <windows.h>
// windows.h maps these two names to their W functions; here they are the
// interface's method names.
#undef CreateDirectory
#undef DeleteFile

#include "platform/FileSystem.h"

namespace zv::win32 {

// Stateless; one instance may serve every thread.
class Win32FileSystem : public platform::FileSystem {
 public:
  std::wstring TempPath() override;
  uint32_t CreateDirectory(const std::wstring& path) override;
  bool IsDirectory(const std::wstring& path) override;
  bool CanOpenForReading(const std::wstring& path) override;
  std::unique_ptr<platform::VersionResource> ReadVersionResource(const std::wstring& path) override;
  std::optional<platform::LocalDate> LastAccessLocalDate(const std::wstring& path) override;
  std::optional<std::string> ReadFileBytes(const std::wstring& path, size_t maxBytes) override;
  uint32_t DeleteFile(const std::wstring& path) override;
  std::unique_ptr<platform::FileHold> HoldUnchanged(const std::wstring& path) override;
  uint32_t MoveReplacing(const std::wstring& from, const std::wstring& to) override;
  std::unique_ptr<platform::AppendFile> OpenForAppend(const std::wstring& path, bool writeThrough) override;
};

}  // namespace zv::win32
