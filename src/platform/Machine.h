#pragma once
// Facts about the machine and the calling thread.
#include <cstdint>
#include <string>
#include <vector>

namespace zv::platform {

struct UnicastAddress {
  uint16_t family = 0;           // AF_INET (2), AF_INET6 (23)
  int32_t sockaddrLength = 0;    // length of the socket address in bytes
  bool dnsEligible = false;
  bool transient = false;
};

struct NetworkAdapter {
  bool operationalUp = false;    // IfOperStatusUp
  std::vector<uint8_t> physicalAddress;
  std::vector<UnicastAddress> unicast;
};

// The extended version record RtlGetVersion fills (RTL_OSVERSIONINFOEXW, 284 bytes).
struct OsVersionRecord {
  uint32_t size = 0;
  uint32_t major = 0;
  uint32_t minor = 0;
  uint32_t build = 0;
  uint32_t platformId = 0;
  std::wstring servicePack;      // at most 127 characters
  uint16_t servicePackMajor = 0;
  uint16_t servicePackMinor = 0;
  uint16_t suiteMask = 0;
  uint8_t productType = 0;
};

class Machine {
 public:
  virtual ~Machine() = default;
  // The calling thread's last-error code (GetLastError / SetLastError).
  virtual uint32_t LastError() = 0;
  virtual void SetLastError(uint32_t code) = 0;
  // FormatMessageW from the system table, language neutral; empty when the
  // system has no message for the code.
  virtual std::wstring SystemMessage(uint32_t code) = 0;
  // GetAdaptersAddresses for IPv4, skipping DNS servers: 0 or the system error
  // code (kErrorNotEnoughMemory when no buffer could be had).
  virtual uint32_t Adapters(std::vector<NetworkAdapter>& out) = 0;
  // RtlGetVersion through ntdll: 0 or the failing status; the record is zeroed on failure.
  virtual int32_t OsVersion(OsVersionRecord& out) = 0;
  // CreateEventW (manual reset, not signalled) with the name; returns the
  // last-error code seen right after the call (0, or kErrorAlreadyExists ...).
  // The event lives as long as the process.
  virtual uint32_t CreateNamedEvent(const std::wstring& name) = 0;
  virtual uint32_t DefaultLcid() = 0;       // GetSystemDefaultLCID
  virtual bool IsWow64() = 0;               // a 32-bit process on a 64-bit system
  virtual uint32_t CurrentThreadId() = 0;   // GetCurrentThreadId
  virtual uint32_t CurrentProcessId() = 0;  // GetCurrentProcessId
  // The text in the system's ANSI code page (WideCharToMultiByte with
  // CP_ACP, no best-fit mapping): a character the code page lacks becomes
  // '?'; lossless tells whether every character was kept.
  virtual std::string ToAnsiCodePage(const std::wstring& text, bool& lossless) = 0;
};

}  // namespace zv::platform
