#include "fakes/FakeMachine.h"

#include <atomic>
#include <cwctype>

#include "platform/WinTypes.h"

namespace zv::fakes {
namespace {
thread_local uint32_t tLastError = 0;
std::atomic<uint32_t> gNextThreadId{0x1000};
thread_local uint32_t tThreadId = 0;
}  // namespace

FakeMachine::FakeMachine() {
  messages_[win::kErrorFileNotFound] = L"The system cannot find the file specified.\r\n";
  messages_[win::kErrorPathNotFound] = L"The system cannot find the path specified.\r\n";
  messages_[win::kErrorAccessDenied] = L"Access is denied.\r\n";
  messages_[win::kErrorAlreadyExists] = L"Cannot create a file when that file already exists.\r\n";
  os_.size = 284;
  os_.major = 10;
  os_.minor = 0;
  os_.build = 19045;
  os_.platformId = 2;
  os_.productType = 1;
}

uint32_t FakeMachine::LastError() { return tLastError; }
void FakeMachine::SetLastError(uint32_t code) { tLastError = code; }

std::wstring FakeMachine::SystemMessage(uint32_t code) {
  std::lock_guard<std::mutex> guard(mutex_);
  auto it = messages_.find(code);
  return it == messages_.end() ? std::wstring() : it->second;
}

void FakeMachine::SetAdapters(std::vector<platform::NetworkAdapter> adapters, uint32_t result) {
  std::lock_guard<std::mutex> guard(mutex_);
  adapters_ = std::move(adapters);
  adapterResult_ = result;
}

uint32_t FakeMachine::Adapters(std::vector<platform::NetworkAdapter>& out) {
  std::lock_guard<std::mutex> guard(mutex_);
  ++adapterQueries_;
  if (adapterResult_ != 0) {
    tLastError = adapterResult_;
    return adapterResult_;
  }
  out = adapters_;
  return 0;
}

void FakeMachine::SetOsVersion(const platform::OsVersionRecord& record, int32_t status) {
  std::lock_guard<std::mutex> guard(mutex_);
  os_ = record;
  osStatus_ = status;
}

int32_t FakeMachine::OsVersion(platform::OsVersionRecord& out) {
  std::lock_guard<std::mutex> guard(mutex_);
  out = osStatus_ == 0 ? os_ : platform::OsVersionRecord{};
  return osStatus_;
}

uint32_t FakeMachine::CreateNamedEvent(const std::wstring& name) {
  std::lock_guard<std::mutex> guard(mutex_);
  const uint32_t error = events_.insert(name).second ? 0 : win::kErrorAlreadyExists;
  tLastError = error;
  return error;
}

std::set<std::wstring> FakeMachine::Events() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return events_;
}

uint32_t FakeMachine::CurrentThreadId() {
  if (fixedThreadId_ != 0) return fixedThreadId_;
  if (tThreadId == 0) tThreadId = gNextThreadId++;
  return tThreadId;
}

}  // namespace zv::fakes
