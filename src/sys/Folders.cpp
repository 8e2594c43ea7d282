#include "sys/Folders.h"

#include "log/LogApi.h"
#include "platform/WinTypes.h"
#include "settings/TextConversions.h"
#include "sys/ErrorText.h"

namespace zv {
namespace {

void LogCreateFailure(const platform::Platform& platform, const std::wstring& path) {
  LogError(L"can not create directory %s because: \"%s\"", path, GetErrorText(platform.machine));
}

// The directory part of a path as _wsplitpath would give it (without drive).
std::wstring DirectoryPart(const std::wstring& path) {
  size_t start = (path.size() >= 2 && path[1] == L':') ? 2 : 0;
  const size_t lastSlash = path.find_last_of(L"\\/");
  if (lastSlash == std::wstring::npos || lastSlash < start) return std::wstring();
  return path.substr(start, lastSlash - start + 1);
}

}  // namespace

bool GetMakerTempDirectory(const platform::Platform& platform, std::wstring& path) {
  std::wstring temp = platform.files.TempPath();
  if (temp.empty()) {
    LogError(L"GetTempPath failed: %s", GetErrorText(platform.machine));
    return false;
  }
  temp += L"ZV Software";
  CreateDirectories(platform, temp, false);
  path = temp + L"\\";
  return true;
}

bool CreateDirectories(const platform::Platform& platform, const std::wstring& path, bool allLevels) {
  if (allLevels) {
    for (size_t pos = path.find(L'\\', 3); pos != std::wstring::npos; pos = path.find(L'\\', pos + 1)) {
      const std::wstring level = path.substr(0, pos + 1);
      const uint32_t error = platform.files.CreateDirectory(level);
      if (error != win::kErrorSuccess && error != win::kErrorAlreadyExists) {
        platform.machine.SetLastError(error);
        LogCreateFailure(platform, level);
      }
    }
    const uint32_t error = platform.files.CreateDirectory(path);
    if (error == win::kErrorSuccess || error == win::kErrorAlreadyExists) return true;
    platform.machine.SetLastError(error);
    LogCreateFailure(platform, path);
    return false;
  }

  const uint32_t error = platform.files.CreateDirectory(path);
  if (error == win::kErrorSuccess) return true;
  if (DirectoryPart(path) == L"\\") return true;
  if (error == win::kErrorAlreadyExists) return true;
  platform.machine.SetLastError(error);
  LogCreateFailure(platform, path);
  return false;
}

std::wstring MakeWorkFolderName(const platform::Platform& platform, const ProgramInfo& program) {
  std::wstring name;
  MakeAsciiName(program.ProgramName, name);
  name += L" ";
  const std::wstring& version = program.ProgramVersionNumber;
  if (version.empty()) {
    name += std::to_wstring(platform.clock.UnixNow());
  } else if (version.find(L'.') != std::wstring::npos) {
    name += version.substr(0, version.find(L'.'));
  }
  // A version without any dot has no major part: the name and a blank remain.
  return name;
}

bool FindWorkDirectory(const platform::Platform& platform, const ProgramInfo& program, std::wstring& path) {
  const std::wstring temp = platform.files.TempPath();
  if (temp.empty()) return false;
  path = temp + L"ZV Software\\ZV Solvane\\" + MakeWorkFolderName(platform, program) + L"\\";
  return true;
}

bool GetWorkDirectory(const platform::Platform& platform, const ProgramInfo& program,
                      std::wstring& path, bool finalBackslash) {
  std::wstring folder;
  if (!GetMakerTempDirectory(platform, folder)) return false;
  folder += L"ZV Solvane";
  CreateDirectories(platform, folder, false);
  folder += L"\\" + MakeWorkFolderName(platform, program);
  CreateDirectories(platform, folder, false);
  if (finalBackslash) folder += L"\\";
  path = folder;
  return true;
}

}  // namespace zv
