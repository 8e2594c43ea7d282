#include "sys/CommandLineQuoting.h"

#include <string_view>

namespace zv {
namespace {

// Blanks and tabs separate arguments and a quote changes quoting; line breaks
// and vertical tabs are quoted as well, as not every splitter takes them for
// ordinary characters.
constexpr wchar_t kNeedsQuotes[] = L" \t\n\v\"";

// The part of the value the command line can carry: everything before the
// first NUL.
std::wstring_view Transportable(const std::wstring& value) {
  const std::wstring_view text(value);
  return text.substr(0, text.find(L'\0'));
}

void AppendQuoted(std::wstring& line, std::wstring_view value) {
  line += L'"';
  size_t backslashes = 0;
  for (const wchar_t c : value) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes before a quote escape each other, and one more escapes the
    // quote; anywhere else they are literal.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    line += c;
    backslashes = 0;
  }
  line.append(backslashes * 2, L'\\');  // they precede the closing quote
  line += L'"';
}

}  // namespace

void AppendQuotedArgument(std::wstring& line, const std::wstring& value) {
  AppendQuoted(line, Transportable(value));
}

void AppendArgument(std::wstring& line, const std::wstring& value) {
  const std::wstring_view text = Transportable(value);
  if (text.empty() || text.find_first_of(kNeedsQuotes) != std::wstring_view::npos) {
    AppendQuoted(line, text);
  } else {
    line += text;
  }
}

}  // namespace zv
