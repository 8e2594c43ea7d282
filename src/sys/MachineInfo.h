#pragma once
// The machine's hardware address and operating-system version.
#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace zv {

// The hardware address of the first adapter that is up and has a
// DNS-eligible, non-transient IPv4 unicast address: its first six bytes as
// "%X" joined by ":" (for example 0:1C:42:A:3F:9). Computed once per process
// and kept; a failed attempt keeps nothing, so the next call asks again.
// Thread-safe: concurrent first callers compute it once and get the same text.
// False, with text unchanged, when the adapters cannot be read or none qualifies.
bool GetMacAddress(const platform::Platform& platform, std::wstring& text);

// Test support: forgets the kept address.
void ResetMacAddressForTests();

// Fills the extended version record (RtlGetVersion). Returns 0, or the failing
// status with the record zeroed.
int32_t GetOsVersion(const platform::Platform& platform, platform::OsVersionRecord& record);

}  // namespace zv
