#pragma once
// The machine interface over the Windows error, IP Helper, ntdll version,
// event, locale and process-identity functions.
#include "platform/Machine.h"

namespace zv::win32 {

// Stateless; one instance may serve every thread (the last-error code is the
// calling thread's own).
class Win32Machine : public platform::Machine {
 public:
  uint32_t LastError() override;
  void SetLastError(uint32_t code) override;
  std::wstring SystemMessage(uint32_t code) override;
  uint32_t Adapters(std::vector<platform::NetworkAdapter>& out) override;
  int32_t OsVersion(platform::OsVersionRecord& out) override;
  uint32_t CreateNamedEvent(const std::wstring& name) override;
  uint32_t DefaultLcid() override;
  bool IsWow64() override;
  uint32_t CurrentThreadId() override;
  uint32_t CurrentProcessId() override;
  std::string ToAnsiCodePage(const std::wstring& text, bool& lossless) override;
};

}  // namespace zv::win32
