#include "sys/FileUtils.h"

#include "log/LogApi.h"
#include "sys/ErrorText.h"
#include "sys/Folders.h"
#include "sys/VersionUtils.h"

namespace zv {

bool FileExists(const platform::Platform& platform, const std::wstring& path) {
  return platform.files.CanOpenForReading(path);
}

bool GetModuleDirectory(const platform::Platform& platform, std::wstring& path) {
  const std::wstring file = platform.processes.ModuleFileName();
  const size_t slash = file.rfind(L'\\');
  if (file.empty() || slash == std::wstring::npos) {
    LogError(L"GetModulDirectory failed: %s", GetErrorText(platform.machine));
    return false;
  }
  path = file.substr(0, slash) + L"\\";
  return true;
}

bool GetModuleFileNameOnly(const platform::Platform& platform, std::wstring& name) {
  const std::wstring file = platform.processes.ModuleFileName();
  if (file.empty()) {
    LogError(L"GetModuleFileName failed: %s", GetErrorText(platform.machine));
    return false;
  }
  const size_t slash = file.rfind(L'\\');
  if (slash == std::wstring::npos) {
    LogError(L"GetModuleFileName failed!");
    return false;
  }
  name = file.substr(slash + 1);
  return true;
}

bool GetWorkerVersion(const platform::Platform& platform, const ProgramInfo& program,
                      std::wstring& version) {
  // Looking creates nothing: a product without a version would otherwise
  // leave a new folder (named after the current time) on every run.
  std::wstring worker;
  if (!FindWorkDirectory(platform, program, worker)) return false;
  worker += kWorkerFileName;
  if (!FileExists(platform, worker)) return false;
  return GetVersionString(platform, version, worker, L"ProductVersion");
}

}  // namespace zv
