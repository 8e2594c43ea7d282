#include "sys/MachineInfo.h"

#include <cwchar>
#include <mutex>

#include "log/LogApi.h"
#include "platform/WinTypes.h"
#include "sys/ErrorText.h"

namespace zv {
namespace {

constexpr int32_t kIpv4SocketAddressBytes = 16;  // sizeof(sockaddr_in)
constexpr size_t kMacBytes = 6;

// The process-wide hardware-address text and its lock.
std::mutex gMacLock;
std::wstring gMacText;

bool HasUsableIpv4Address(const platform::NetworkAdapter& adapter) {
  for (const platform::UnicastAddress& address : adapter.unicast) {
    if (address.dnsEligible && !address.transient && address.family == win::kAfInet &&
        address.sockaddrLength == kIpv4SocketAddressBytes) {
      return true;
    }
  }
  return false;
}

// The first six bytes of the physical address; bytes the adapter does not
// report read as 0.
std::wstring FormatMac(const std::vector<uint8_t>& physical) {
  std::wstring text;
  wchar_t part[4];
  for (size_t i = 0; i < kMacBytes; ++i) {
    const unsigned byte = i < physical.size() ? physical[i] : 0u;
    std::swprintf(part, sizeof part / sizeof part[0], L"%X", byte);
    if (i > 0) text += L":";
    text += part;
  }
  return text;
}

}  // namespace

bool GetMacAddress(const platform::Platform& platform, std::wstring& text) {
  std::lock_guard<std::mutex> guard(gMacLock);
  if (!gMacText.empty()) {
    text = gMacText;
    return true;
  }

  std::vector<platform::NetworkAdapter> adapters;
  const uint32_t result = platform.machine.Adapters(adapters);
  if (result == win::kErrorNotEnoughMemory) {
    LogError(L"malloc ulAdapterAddressesSize failed because: %s", GetErrorText(platform.machine));
    return false;
  }
  if (result != win::kErrorSuccess) return false;

  for (const platform::NetworkAdapter& adapter : adapters) {
    if (adapter.operationalUp && HasUsableIpv4Address(adapter)) {
      gMacText = FormatMac(adapter.physicalAddress);
      text = gMacText;
      return true;
    }
  }
  return false;
}

void ResetMacAddressForTests() {
  std::lock_guard<std::mutex> guard(gMacLock);
  gMacText.clear();
}

int32_t GetOsVersion(const platform::Platform& platform, platform::OsVersionRecord& record) {
  record = platform::OsVersionRecord{};
  const int32_t status = platform.machine.OsVersion(record);
  if (status != 0) record = platform::OsVersionRecord{};
  return status;
}

}  // namespace zv
