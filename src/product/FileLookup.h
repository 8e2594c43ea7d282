#pragma once
// Product lookup from files: the running program's own version resource
// (stub detection), "VersionInfo.txt" in the install folder, and the install
// date taken from a file's date. None of them throws.
#include "app/ProgramInfo.h"
#include "platform/Platform.h"

namespace zv {

// The client's own "ProductName": a program carrying it is the client, not a stub.
inline constexpr wchar_t kClientProductName[] = L"Zarvo Solvane";

// Stub detection: the running program's "ProductName" names the product
// (IsStubExe 1), "ProductVersion" its version and "Comments" its language.
// False when the name is missing or is the client's own (names then empty,
// IsStubExe 0), or when the version or the language is missing; fields
// already taken stay set.
bool ReadFromOwnVersionResource(const platform::Platform& platform, ProgramInfo& record);

// Four lines of InstalledLocation + "VersionInfo.txt": name, version,
// language, product code. True only when all four were read; fields from the
// lines that were read stay set either way.
bool ReadFromVersionInfoFile(const platform::Platform& platform, ProgramInfo& record);

// ProgramInstallDate from the date of "zvsolvane.exe" in the install folder,
// else of the running program's file name in that folder; left empty when
// neither can be read.
void FillInstallDateFromFiles(const platform::Platform& platform, ProgramInfo& record);

}  // namespace zv
