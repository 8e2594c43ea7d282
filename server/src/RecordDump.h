#pragma once
// Reading the stored records back: `solvane-server --dump`.
#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "RecordStore.h"

namespace zv::server {

struct RecordFilter {
  std::string method;   // empty: every method; a leading '/' is ignored
  int64_t afterId = 0;  // only records with a larger id
};

enum class DumpFormat {
  Json,  // one JSON object per line
  Tsv,   // id, received, method, remote, then Name=Value per field, tab-separated
};

// Calls `visit` for every record that passes the filter, in the order of
// receipt. False with `error` set when the database cannot be read.
bool ReadRecords(const std::string& path, const RecordFilter& filter,
                 const std::function<void(const Record&)>& visit, std::string& error);

// One line (with its "\n") describing the record.
std::string FormatRecord(const Record& record, DumpFormat format);

// A text made safe for one TSV cell: backslash, tab, line feed and carriage
// return written as \\, \t, \n and \r.
std::string EscapeTsv(const std::string& text);

// The text of the first field called `name`, or nothing.
std::optional<std::string> FieldValue(const Record& record, const std::string& name);

}  // namespace zv::server
