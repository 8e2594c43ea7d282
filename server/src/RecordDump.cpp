#include "RecordDump.h"

#include "JsonText.h"

namespace zv::server {
namespace {

constexpr const char* kSelect =
    "SELECT id, received, method, remote, fields, document FROM records"
    " WHERE (?1 = '' OR method = ?1) AND id > ?2 ORDER BY id";
constexpr const char* kFields = "SELECT key, value FROM json_each(?1)";

}  // namespace

bool ReadRecords(const std::string& path, const RecordFilter& filter,
                 const std::function<void(const Record&)>& visit, std::string& error) {
  UniqueDatabase db = OpenDatabase(path, false, error);
  if (!db) return false;
  UniqueStatement select = Prepare(db.get(), kSelect, error);
  UniqueStatement fields = Prepare(db.get(), kFields, error);
  if (!select || !fields) return false;
  std::string method = filter.method;
  if (!method.empty() && method.front() == '/') method.erase(0, 1);
  BindText(select.get(), 1, method);
  sqlite3_bind_int64(select.get(), 2, filter.afterId);
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
    Record record;
    record.id = sqlite3_column_int64(select.get(), 0);
    record.received = ColumnText(select.get(), 1);
    record.method = ColumnText(select.get(), 2);
    record.remote = ColumnText(select.get(), 3);
    record.document = ColumnText(select.get(), 5);
    BindText(fields.get(), 1, ColumnText(select.get(), 4));
    while (sqlite3_step(fields.get()) == SQLITE_ROW) {
      record.fields.emplace_back(ColumnText(fields.get(), 0), ColumnText(fields.get(), 1));
    }
    sqlite3_reset(fields.get());
    visit(record);
  }
  if (step != SQLITE_DONE) {
    error = path + ": " + sqlite3_errmsg(db.get());
    return false;
  }
  return true;
}

std::string EscapeTsv(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

std::string FormatRecord(const Record& record, DumpFormat format) {
  std::string line;
  if (format == DumpFormat::Tsv) {
    line = std::to_string(record.id) + '\t' + record.received + '\t' + record.method + '\t' + record.remote;
    for (const Field& field : record.fields) line += '\t' + EscapeTsv(field.first) + '=' + EscapeTsv(field.second);
    line += '\n';
    return line;
  }
  line = "{\"id\":" + std::to_string(record.id) + ",\"received\":";
  AppendJsonString(line, record.received);
  line += ",\"method\":";
  AppendJsonString(line, record.method);
  line += ",\"remote\":";
  AppendJsonString(line, record.remote);
  line += ",\"fields\":" + FieldsToJson(record.fields) + ",\"document\":";
  AppendJsonString(line, record.document);
  line += "}\n";
  return line;
}

std::optional<std::string> FieldValue(const Record& record, const std::string& name) {
  for (const Field& field : record.fields) {
    if (field.first == name) return field.second;
  }
  return std::nullopt;
}

}  // namespace zv::server
