#include "platform/win32/Win32Machine.h"

#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>

#include <cwchar>
#include <algorithm>
#include <new>

#include "platform/win32/NtdllVersion.h"
#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {
namespace {

inline void FreeLocal(HLOCAL memory) { ::LocalFree(memory); }
using UniqueLocalMemory = UniqueHandle<HLOCAL, &FreeLocal>;

constexpr ULONG kFirstAdapterBufferBytes = 16384;

// The adapter list as GetAdaptersAddresses returns it, in a buffer that grows
// to the size the call asks for. ERROR_NOT_ENOUGH_MEMORY when no buffer can be had.
ULONG QueryAdapters(std::vector<uint8_t>& buffer) {
  ULONG size = kFirstAdapterBufferBytes;
  ULONG result = ERROR_BUFFER_OVERFLOW;
  while (result == ERROR_BUFFER_OVERFLOW) {
    try {
      buffer.assign(size, 0);
    } catch (const std::bad_alloc&) {
      ::SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return ERROR_NOT_ENOUGH_MEMORY;
    }
    result = ::GetAdaptersAddresses(AF_INET, GAA_FLAG_SKIP_DNS_SERVER, nullptr,
                                    reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
  }
  return result;
}

platform::NetworkAdapter Translate(const IP_ADAPTER_ADDRESSES& adapter) {
  platform::NetworkAdapter out;
  out.operationalUp = adapter.OperStatus == IfOperStatusUp;
  const ULONG length = std::min<ULONG>(adapter.PhysicalAddressLength, MAX_ADAPTER_ADDRESS_LENGTH);
  out.physicalAddress.assign(adapter.PhysicalAddress, adapter.PhysicalAddress + length);
  for (const IP_ADAPTER_UNICAST_ADDRESS* unicast = adapter.FirstUnicastAddress; unicast != nullptr;
       unicast = unicast->Next) {
    platform::UnicastAddress address;
    address.family = unicast->Address.lpSockaddr != nullptr ? unicast->Address.lpSockaddr->sa_family : 0;
    address.sockaddrLength = unicast->Address.iSockaddrLength;
    address.dnsEligible = (unicast->Flags & IP_ADAPTER_ADDRESS_DNS_ELIGIBLE) != 0;
    address.transient = (unicast->Flags & IP_ADAPTER_ADDRESS_TRANSIENT) != 0;
    out.unicast.push_back(address);
  }
  return out;
}

}  // namespace

uint32_t Win32Machine::LastError() { return ::GetLastError(); }

void Win32Machine::SetLastError(uint32_t code) { ::SetLastError(code); }

std::wstring Win32Machine::SystemMessage(uint32_t code) {
  UniqueLocalMemory buffer;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPWSTR>(buffer.put()), 0, nullptr);
  if (length == 0 || !buffer) return std::wstring();
  return std::wstring(static_cast<const wchar_t*>(buffer.get()), length);
}

uint32_t Win32Machine::Adapters(std::vector<platform::NetworkAdapter>& out) {
  std::vector<uint8_t> buffer;
  const ULONG result = QueryAdapters(buffer);
  if (result != ERROR_SUCCESS) return result;
  out.clear();
  for (auto* adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES*>(buffer.data()); adapter != nullptr;
       adapter = adapter->Next) {
    out.push_back(Translate(*adapter));
  }
  return ERROR_SUCCESS;
}

int32_t Win32Machine::OsVersion(platform::OsVersionRecord& out) { return ReadOsVersion(out); }

uint32_t Win32Machine::CreateNamedEvent(const std::wstring& name) {
  // The handle is never closed: the event stays for the rest of the process,
  // so other processes can find it by name.
  const HANDLE event = ::CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  const DWORD error = ::GetLastError();
  if (event == nullptr && error == ERROR_SUCCESS) return ERROR_INVALID_HANDLE;
  return error;
}

uint32_t Win32Machine::DefaultLcid() { return ::GetSystemDefaultLCID(); }

bool Win32Machine::IsWow64() {
  BOOL wow64 = FALSE;
  return ::IsWow64Process(::GetCurrentProcess(), &wow64) && wow64;
}

uint32_t Win32Machine::CurrentThreadId() { return ::GetCurrentThreadId(); }

uint32_t Win32Machine::CurrentProcessId() { return ::GetCurrentProcessId(); }

}  // namespace zv::win32

namespace zv::win32 {

std::string Win32Machine::ToAnsiCodePage(const std::wstring& text, bool& lossless) {
  lossless = true;
  if (text.empty()) return std::string();
  // UTF-8 as the system code page takes neither a default character nor the
  // no-best-fit flag; it has every character.
  const bool utf8 = ::GetACP() == CP_UTF8;
  const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
  BOOL usedDefault = FALSE;
  BOOL* usedDefaultOut = utf8 ? nullptr : &usedDefault;
  const char* defaultChar = utf8 ? nullptr : "?";
  const int length = static_cast<int>(text.size());
  const int size = ::WideCharToMultiByte(CP_ACP, flags, text.data(), length, nullptr, 0, defaultChar, usedDefaultOut);
  if (size <= 0) {
    lossless = false;
    return std::string(text.size(), '?');
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_ACP, flags, text.data(), length, bytes.data(), size, defaultChar, usedDefaultOut);
  lossless = usedDefault == FALSE;
  return bytes;
}

}  // namespace zv::win32
