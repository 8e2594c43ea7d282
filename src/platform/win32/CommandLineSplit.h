#pragma once
#include <string>
#include <vector>

namespace zv::win32 {

// The parameters after the program name, split by the system's own rules for
// quotes and backslashes (CommandLineToArgvW). Empty when the line has no
// parameters or cannot be split.
std::vector<std::wstring> SplitCommandLineParameters(const std::wstring& commandLine);

}  // namespace zv::win32
