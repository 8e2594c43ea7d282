#pragma once
// One owning wrapper for every kind of Windows handle: the handle is closed
// by its close function when the wrapper goes away. Declare each kind with a
// one-line alias, for example
//   using UniqueHKey = UniqueHandle<HKEY, &RegCloseKey>;
#include <windows.h>

#include "platform/UniqueResource.h"

namespace zv::win32 {

template <typename Handle, auto Close, Handle Invalid = Handle{}>
using UniqueHandle = UniqueResource<Handle, Close, Invalid>;

inline void CloseKernelHandle(HANDLE handle) { ::CloseHandle(handle); }
inline void CloseFileHandle(HANDLE handle) { ::CloseHandle(handle); }

// Kernel objects that use NULL for "none" (processes, threads, events).
using UniqueKernelHandle = UniqueHandle<HANDLE, &CloseKernelHandle>;

}  // namespace zv::win32
