#pragma once
// Machine facts under test control. The last-error code is per thread, as on Windows.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/Machine.h"

namespace zv::fakes {

class FakeMachine : public platform::Machine {
 public:
  FakeMachine();

  uint32_t LastError() override;
  void SetLastError(uint32_t code) override;
  std::wstring SystemMessage(uint32_t code) override;
  uint32_t Adapters(std::vector<platform::NetworkAdapter>& out) override;
  int32_t OsVersion(platform::OsVersionRecord& out) override;
  uint32_t CreateNamedEvent(const std::wstring& name) override;
  uint32_t DefaultLcid() override { return lcid_; }
  bool IsWow64() override { return wow64_; }
  uint32_t CurrentThreadId() override;
  uint32_t CurrentProcessId() override { return processId_; }
  // Latin-1 (bytes 0x00-0xFF) unless SetAnsiCodePage chose a code page;
  // other characters become '?'.
  std::string ToAnsiCodePage(const std::wstring& text, bool& lossless) override;

  // Set-up.
  void SetMessage(uint32_t code, const std::wstring& text) { messages_[code] = text; }
  void SetAdapters(std::vector<platform::NetworkAdapter> adapters, uint32_t result = 0);
  void SetOsVersion(const platform::OsVersionRecord& record, int32_t status = 0);
  void SetDefaultLcid(uint32_t lcid) { lcid_ = lcid; }
  void SetWow64(bool wow64) { wow64_ = wow64; }
  // A fixed id for every thread (0 = a distinct id per thread, from 0x1000 on).
  void SetThreadId(uint32_t id) { fixedThreadId_ = id; }
  void SetProcessId(uint32_t id) { processId_ = id; }
  // The system's ANSI code page as a Windows number (932: Japanese
  // Shift-JIS), converted with the C library's iconv; 0 = Latin-1.
  void SetAnsiCodePage(uint32_t codePage) { ansiCodePage_ = codePage; }

  int AdapterQueries() const { return adapterQueries_; }
  std::set<std::wstring> Events() const;

 private:
  mutable std::mutex mutex_;
  std::map<uint32_t, std::wstring> messages_;
  std::vector<platform::NetworkAdapter> adapters_;
  uint32_t adapterResult_ = 0;
  int adapterQueries_ = 0;
  platform::OsVersionRecord os_;
  int32_t osStatus_ = 0;
  std::set<std::wstring> events_;
  uint32_t lcid_ = 1033;
  bool wow64_ = true;
  uint32_t fixedThreadId_ = 0;
  uint32_t processId_ = 4242;
  uint32_t ansiCodePage_ = 0;
};

}  // namespace zv::fakes
