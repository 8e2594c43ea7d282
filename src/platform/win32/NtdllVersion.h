#pragma once
// The operating system's own version record, read with RtlGetVersion so that
// no compatibility shim can lower it.
#include <cstdint>

#include "platform/Machine.h"

namespace zv::win32 {

// Loads ntdll.dll with LdrLoadDll, finds "RtlGetVersion" with
// LdrGetProcedureAddress, calls it with the size field set to 284 and unloads
// the library again. Returns 0 (STATUS_SUCCESS) or the failing status; the
// record is zeroed first and stays zeroed on failure.
int32_t ReadOsVersion(platform::OsVersionRecord& record);

}  // namespace zv::win32
