/*
 * Writes JSON text. AppendJsonString quotes and escapes one string, and FieldsToJson builds an
 * object from the fields in their order, writing a repeated name twice.
 */
#include "JsonText.h"

namespace zv::server {

void AppendJsonString(std::string& out, std::string_view utf8) {
  static const char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

std::string FieldsToJson(const std::vector<Field>& fields) {
  std::string out = "{";
  for (const Field& field : fields) {
    if (out.size() > 1) out += ',';
    AppendJsonString(out, field.first);
    out += ':';
    AppendJsonString(out, field.second);
  }
  out += '}';
  return out;
}

}  // namespace zv::server
