/*
 * Opens the SQLite records file and wraps the few SQLite calls that the service and the dump
 * share. Every function reports failure through the `error` string instead of throwing, and
 * handles come back in owning wrappers that close or finalize them.
 */
#include "Database.h"

namespace zv::server {
namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS records ("
    " id INTEGER PRIMARY KEY,"
    " received TEXT NOT NULL,"
    " method TEXT NOT NULL,"
    " remote TEXT NOT NULL,"
    " fields TEXT NOT NULL,"
    " document TEXT NOT NULL)";

}  // namespace

UniqueDatabase OpenDatabase(const std::string& path, bool writable, std::string& error) {
  UniqueDatabase db;
  const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
  // SQLITE_OPEN_NOMUTEX leaves the connection without its own locking, so two threads must never
  // use it at once.
  if (sqlite3_open_v2(path.c_str(), db.put(), flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
    // SQLite can hand back a handle even when opening fails, so its message is read from that
    // handle, and the empty wrapper returned here closes it.
    error = path + ": " + (db ? sqlite3_errmsg(db.get()) : "cannot open the database");
    return UniqueDatabase();
  }
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  // Only a writable open sets WAL, NORMAL syncing and the table, in that order. A read-only open
  // of a missing file already failed above.
  if (writable && (!Execute(db.get(), "PRAGMA journal_mode=WAL", error) ||
                   !Execute(db.get(), "PRAGMA synchronous=NORMAL", error) ||
                   !Execute(db.get(), kSchema, error))) {
    error = path + ": " + error;
    return UniqueDatabase();
  }
  return db;
}

UniqueStatement Prepare(sqlite3* db, std::string_view sql, std::string& error) {
  UniqueStatement statement;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), statement.put(), nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return UniqueStatement();
  }
  return statement;
}

bool Execute(sqlite3* db, const char* sql, std::string& error) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
  error = message != nullptr ? message : sqlite3_errmsg(db);
  sqlite3_free(message);
  return false;
}

void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  // column_bytes is read after column_text and used as the length, so text with embedded NUL bytes
  // is kept whole.
  return text != nullptr ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : "";
}

}  // namespace zv::server
