#include "fakes/FakeMachine.h"

#include <atomic>
#include <iconv.h>

#include <cwctype>
#include <stdexcept>
#include <string>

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

namespace zv::fakes {

std::string FakeMachine::ToAnsiCodePage(const std::wstring& text, bool& lossless) {
  lossless = true;
  std::string out;
  if (ansiCodePage_ == 0) {
    for (wchar_t c : text) {
      const auto code = static_cast<uint32_t>(c);
      if (code > 0xFF) lossless = false;
      out.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
    }
    return out;
  }
  const std::string name = "CP" + std::to_string(ansiCodePage_);
  iconv_t converter = ::iconv_open(name.c_str(), "UTF-32LE");
  if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("FakeMachine: iconv has no " + name);
  // One character at a time, so one the code page lacks becomes one '?'.
  for (wchar_t c : text) {
    const auto code = static_cast<uint32_t>(c);
    char in[4] = {static_cast<char>(code & 0xFF), static_cast<char>((code >> 8) & 0xFF),
                  static_cast<char>((code >> 16) & 0xFF), static_cast<char>(code >> 24)};
    char bytes[8];
    char* inPointer = in;
    size_t inLeft = sizeof in;
    char* outPointer = bytes;
    size_t outLeft = sizeof bytes;
    if (::iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1)) {
      out.push_back('?');
      lossless = false;
    } else {
      out.append(bytes, outPointer);
    }
  }
  ::iconv_close(converter);
  return out;
}

}  // namespace zv::fakes
