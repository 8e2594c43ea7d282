#pragma once
// The client's registry keys, relative to a hive. The per-product keys are
// built from the calling product's record.
#include <string>

#include "app/ProgramInfo.h"

namespace zv {

// The maker's key for the client itself.
inline constexpr wchar_t ClientKey[] = L"Software\\Zarvo\\Zarvo Solvane";

// ClientKey\<ProgramName>
std::wstring ProductKey(const ProgramInfo& program);

// ClientKey\<ProgramName>\<ProgramVersionNumber>: values that start afresh
// with every installed version.
std::wstring ProductVersionKey(const ProgramInfo& program);

}  // namespace zv
