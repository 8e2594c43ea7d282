#include "XmlDepth.h"

namespace zv::server {
namespace {

// Index just after the first `terminator` at or after `from`; the end of the
// text when there is none.
size_t After(std::string_view text, size_t from, std::string_view terminator) {
  const size_t at = text.find(terminator, from);
  return at == std::string_view::npos ? text.size() : at + terminator.size();
}

// Index of the '>' ending the tag that starts at `open`, skipping quoted
// attribute values; the end of the text when the tag is not closed.
size_t TagEnd(std::string_view text, size_t open) {
  char quote = 0;
  for (size_t i = open + 1; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return text.size();
}

bool StartsAt(std::string_view text, size_t at, std::string_view prefix) {
  return text.substr(at, prefix.size()) == prefix;
}

}  // namespace

bool NestsDeeperThan(std::string_view text, size_t limit) {
  size_t depth = 0;
  for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
    if (StartsAt(text, at, "<!--")) {
      at = After(text, at, "-->");
    } else if (StartsAt(text, at, "<![CDATA[")) {
      at = After(text, at, "]]>");
    } else if (StartsAt(text, at, "<?") || StartsAt(text, at, "<!")) {
      at = After(text, at, ">");
    } else if (StartsAt(text, at, "</")) {
      if (depth > 0) --depth;
      at = After(text, at, ">");
    } else {
      const size_t end = TagEnd(text, at);
      const bool empty = end < text.size() && text[end - 1] == '/';
      if (!empty && ++depth > limit) return true;
      at = end < text.size() ? end + 1 : end;
    }
  }
  return false;
}

}  // namespace zv::server
