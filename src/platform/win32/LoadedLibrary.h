#pragma once
// System libraries loaded on first use instead of at start-up, for functions
// that only some runs need. A library whose functions were all found stays
// loaded for the rest of the process: a detached worker may still be inside
// it while the process ends, so it is never unloaded under it.
#include <windows.h>

#include <string>

#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {

inline void UnloadLibrary(HMODULE module) { ::FreeLibrary(module); }
using UniqueModule = UniqueHandle<HMODULE, &UnloadLibrary>;

// Loads a library of the system folder by its full path, so that a file of
// the same name beside the program or in the current folder is never taken.
inline HMODULE LoadSystemLibrary(const wchar_t* name) {
  wchar_t folder[MAX_PATH];
  const UINT length = ::GetSystemDirectoryW(folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return nullptr;
  const std::wstring path = std::wstring(folder, length) + L"\\" + name;
  return ::LoadLibraryW(path.c_str());
}

// Sets `function` to the export `name` of `module`; false when it has none.
template <typename Function>
bool FindFunction(HMODULE module, const char* name, Function& function) {
  function = reinterpret_cast<Function>(::GetProcAddress(module, name));
  return function != nullptr;
}

// The outcome of loading a library's functions: zero when all were found,
// otherwise the system error code of the load or lookup that failed.
inline DWORD LoadFailure(bool found) {
  if (found) return ERROR_SUCCESS;
  const DWORD error = ::GetLastError();
  return error != ERROR_SUCCESS ? error : ERROR_PROC_NOT_FOUND;
}

}  // namespace zv::win32
