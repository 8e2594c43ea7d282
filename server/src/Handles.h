#pragma once
// One owning wrapper for the C handles of the service (SQLite connections and
// statements, OpenSSL objects, sockets): the handle is released by its free
// function when the wrapper goes away. Declare each kind with a one-line
// alias, for example
//   using UniqueStatement = UniqueHandle<sqlite3_stmt*, &sqlite3_finalize>;
#include "platform/UniqueResource.h"

namespace zv::server {

template <typename Handle, auto Free, Handle Invalid = Handle{}>
using UniqueHandle = UniqueResource<Handle, Free, Invalid>;

}  // namespace zv::server
