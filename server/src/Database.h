#pragma once
// The SQLite file the service keeps its records in: opening it the same way
// for the service and for the dump, and the few statement helpers both use.
#include <sqlite3.h>

#include <string>
#include <string_view>

#include "Handles.h"

namespace zv::server {

using UniqueDatabase = UniqueHandle<sqlite3*, &sqlite3_close_v2>;
using UniqueStatement = UniqueHandle<sqlite3_stmt*, &sqlite3_finalize>;

// How long a statement waits for another connection's lock before it fails.
constexpr int kBusyTimeoutMs = 10'000;

// Opens the database. Writable: created when missing, switched to WAL and
// given the records table. Read-only: must exist. The busy timeout is set
// either way. Nothing on failure, with `error` set.
UniqueDatabase OpenDatabase(const std::string& path, bool writable, std::string& error);

// Prepares one statement; nothing on failure, with `error` set.
UniqueStatement Prepare(sqlite3* db, std::string_view sql, std::string& error);

// Runs SQL without results; false with `error` set on failure.
bool Execute(sqlite3* db, const char* sql, std::string& error);

// Binds UTF-8 text to a parameter (copied by SQLite).
void BindText(sqlite3_stmt* statement, int index, std::string_view text);

// The text of a result column ("" for NULL).
std::string ColumnText(sqlite3_stmt* statement, int column);

}  // namespace zv::server
