#pragma once
// Product lookup through WMI's Win32_Product class.
#include "app/ProgramInfo.h"
#include "platform/Machine.h"
#include "platform/ManagementQuery.h"

namespace zv {

// Asks WMI for every Win32_Product, one object at a time (at most 5,000 ms
// each), for the first whose "InstallLocation" (or, without a folder,
// "Name") matches; fills product code, folder, names, version and language
// from it. The install date is not taken: "InstallDate2" must be a text but
// is not stored. COM is initialised for the call and released on every path.
// False when nothing matches, a step of the query fails, or a read of the
// matching object fails.
bool ReadFromWin32_Products(platform::ManagementQuery& wmi, platform::Machine& machine, ProgramInfo& record);

}  // namespace zv
