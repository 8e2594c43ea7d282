#pragma once
// Look-ups in HKEY_LOCAL_MACHINE outside the maker's key: the Windows
// Uninstall entries and the machine id. Both read the 64-bit view, need no
// administrator rights, never throw and never log.
#include <string>

#include "platform/Registry.h"

namespace zv {

// Finds the Uninstall subkey whose value valueName equals textToMatch,
// ignoring ASCII case and one trailing backslash on either side. Among
// several matches the largest "InstallDate" wins (missing or not a number
// counts as 0); on equal dates the one enumerated last. Values of more than
// 129 characters are not considered. On success subkeyOut is the subkey's
// name; otherwise it is left as it was.
bool FindUninstallEntry(platform::Registry& registry, const std::wstring& valueName,
                        const std::wstring& textToMatch, std::wstring& subkeyOut);

// The REG_SZ "MachineGuid" of SOFTWARE\Microsoft\Cryptography. On failure
// guid is left as it was.
bool ReadMachineGuid(platform::Registry& registry, std::wstring& guid);

}  // namespace zv
