#pragma once
// The client's folders under the user's temporary folder:
//   <temp>ZV Software\                       GetMakerTempDirectory
//   <temp>ZV Software\ZV Solvane\            log files
//   <temp>ZV Software\ZV Solvane\<name> <major>\   GetWorkDirectory
#include <string>

#include "app/ProgramInfo.h"
#include "platform/Platform.h"

namespace zv {

// "<temp>ZV Software\" (created when missing). False, with "GetTempPath failed: %s"
// logged, when the system has no temporary folder.
bool GetMakerTempDirectory(const platform::Platform& platform, std::wstring& path);

// Creates a directory; with allLevels every missing parent first (from
// character 3 on, so a drive prefix is skipped). An existing directory and a
// root directory count as success. Failures are logged with
// "can not create directory %s because: \"%s\"".
bool CreateDirectories(const platform::Platform& platform, const std::wstring& path, bool allLevels);

// "<temp>ZV Software\ZV Solvane\<ascii name> <major>" with a final backslash
// when asked; the major part is the seconds since 1970 when the version is
// empty. False only when the temporary folder is unavailable.
bool GetWorkDirectory(const platform::Platform& platform, const ProgramInfo& program,
                      std::wstring& path, bool finalBackslash);

// Where GetWorkDirectory would put the product's folder (with a final
// backslash), without creating anything: for looking whether a file is there.
// False when the temporary folder is unavailable.
bool FindWorkDirectory(const platform::Platform& platform, const ProgramInfo& program, std::wstring& path);

// The product folder's name: MakeAsciiName of the program name, a blank and
// the version's major part.
std::wstring MakeWorkFolderName(const platform::Platform& platform, const ProgramInfo& program);

}  // namespace zv
