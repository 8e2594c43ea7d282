#pragma once
// Product lookup in the Windows Uninstall entries, and the edition of the
// one sibling product whose names carry it.
#include <string>

#include "app/ProgramInfo.h"
#include "platform/Platform.h"

namespace zv {

// The Uninstall subkey of the product: by "InstallLocation" equal to the
// install folder, then to the folder with "\Programme\" read as
// "\Program Files\", then by "ProgramName". False, with "GetUninstallRegKey
// failed" logged, when none matches.
bool GetUninstallRegKey(platform::Registry& registry, const ProgramInfo& record, std::wstring& subkey);

// Fills the record from the product's Uninstall entry: the subkey name as
// product code, "DisplayName" (trimmed), "DisplayVersion", "InstallDate",
// "InstallLocation" and "Language". A value that is missing, of another type
// or longer than 129 characters leaves its field as it was; so does an empty
// "InstallLocation".
bool ReadFromRegistry(const platform::Platform& platform, ProgramInfo& record);

// True when the record is the sibling product in one of the versions whose
// names carry the edition.
bool IsSiblingWithEdition(const ProgramInfo& record);

// Appends " <InstalledProductEdition>" to both names (a lone blank when the
// value cannot be read). False, with "Can´t open RegKey: %s" logged and the
// record unchanged, when the sibling's key cannot be opened.
bool AppendSiblingEdition(platform::Registry& registry, ProgramInfo& record);

}  // namespace zv
