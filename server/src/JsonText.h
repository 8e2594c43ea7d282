#pragma once
// The little JSON the service writes: strings and flat objects of strings.
#include <string>
#include <string_view>
#include <vector>

#include "RequestDocument.h"

namespace zv::server {

// Appends the UTF-8 text as a JSON string: quotation mark, backslash and
// control characters escaped, everything else as it is.
void AppendJsonString(std::string& out, std::string_view utf8);

// {"Name":"text",...} in the order of the fields.
std::string FieldsToJson(const std::vector<Field>& fields);

}  // namespace zv::server
