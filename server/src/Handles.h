#pragma once
// One owning wrapper for the C handles of the service (SQLite connections and
// statements, OpenSSL objects, sockets): the handle is released by its free
// function when the wrapper goes away. Declare each kind with a one-line
// alias, for example
//   using UniqueStatement = UniqueHandle<sqlite3_stmt*, &sqlite3_finalize>;
#include <utility>

namespace zv::server {

template <typename Handle, auto Free, Handle Invalid = Handle{}>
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
    if (handle_ != Invalid) Free(handle_);
    handle_ = handle;
  }

 private:
  Handle handle_ = Invalid;
};

}  // namespace zv::server
