/*
 * Streams each record the filter selects to standard output. The whole record is formatted, or,
 * with a field name, one TSV-escaped value is printed per line, left empty when the record lacks
 * that field.
 */
#include "DumpCommand.h"

#include <cstdio>
#include <string>

#include "RecordDump.h"

namespace zv::server {

int RunDump(const Options& options) {
  std::string error;
  const bool ok = ReadRecords(
      options.databasePath, options.filter,
      [&](const Record& record) {
        std::string line;
        if (options.field.empty()) {
          line = FormatRecord(record, options.format);
        } else {
          line = EscapeTsv(FieldValue(record, options.field).value_or("")) + "\n";
        }
        std::fwrite(line.data(), 1, line.size(), stdout);
      },
      error);
  if (!ok) {
    std::fprintf(stderr, "solvane-server: %s\n", error.c_str());
    return 1;
  }
  // A failed final flush also ends with exit code 1.
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace zv::server
