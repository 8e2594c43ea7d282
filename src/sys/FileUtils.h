#pragma once
// The running program's own file and folder, file existence, and the version
// of a worker downloaded earlier.
#include <string>

#include "app/ProgramInfo.h"
#include "platform/Platform.h"

namespace zv {

// The name of the installer program kept in the work directory.
constexpr const wchar_t* kWorkerFileName = L"ZVSolvaneWorker.exe";

// True when the file can be opened for reading.
bool FileExists(const platform::Platform& platform, const std::wstring& path);

// The running program's folder with a final backslash. False, with
// "GetModulDirectory failed: %s" logged, when the program path is empty or
// has no folder part.
bool GetModuleDirectory(const platform::Platform& platform, std::wstring& path);

// The running program's file name without its folder. False, with
// "GetModuleFileName failed: %s" logged for an empty program path and
// "GetModuleFileName failed!" for a path without a backslash.
bool GetModuleFileNameOnly(const platform::Platform& platform, std::wstring& name);

// The "ProductVersion" of the worker in the program's work directory. False
// when there is no work directory, no worker file or no such version value.
// Creates no folder.
bool GetWorkerVersion(const platform::Platform& platform, const ProgramInfo& program,
                      std::wstring& version);

}  // namespace zv
