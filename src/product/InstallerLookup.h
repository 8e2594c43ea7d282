#pragma once
// Product lookup in the Windows Installer database.
#include "app/ProgramInfo.h"
#include "platform/InstallerDatabase.h"

namespace zv {

// Walks the registered products for the first one whose "InstallLocation"
// (or, without a folder, "ProductName") matches, then fills the record from
// it: product code, folder, name (trimmed), "VersionString", "InstallDate"
// and "Language". False when none matches ("ReadFromMsiDB failed" logged) or
// when one of the six reads fails (the fields read so far stay set).
bool ReadFromMsiDB(platform::InstallerDatabase& installer, ProgramInfo& record);

}  // namespace zv
