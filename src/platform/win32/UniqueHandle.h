#pragma once
// One owning wrapper for every kind of Windows handle: the handle is closed
// by its close function when the wrapper goes away. Declare each kind with a
// one-line alias, for example
//   using UniqueHKey = UniqueHandle<HKEY, &RegCloseKey>;
#include <windows.h>

#include <utility>

namespace zv::win32 {

template <typename Handle, auto Close, Handle Invalid = Handle{}>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(Handle handle) : handle_(handle) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, Invalid)) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, Invalid));
    return *this;
  }
  ~UniqueHandle() { reset(); }

  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != Invalid; }
  // Address for APIs that return a handle through an out parameter.
  Handle* put() {
    reset();
    return &handle_;
  }
  Handle release() { return std::exchange(handle_, Invalid); }
  void reset(Handle handle = Invalid) {
    if (handle_ != Invalid) Close(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = Invalid;
};

inline void CloseKernelHandle(HANDLE handle) { ::CloseHandle(handle); }
inline void CloseFileHandle(HANDLE handle) { ::CloseHandle(handle); }

// Kernel objects that use NULL for "none" (processes, threads, events).
using UniqueKernelHandle = UniqueHandle<HANDLE, &CloseKernelHandle>;

}  // namespace zv::win32
