#pragma once
// A portable stand-in for the system's command-line splitter
// (CommandLineToArgvW) for the text after the program name, so native tests
// can check what a started program would read. The Win32 tests compare it
// with the real splitter.
//
// The rules:
// - blanks and tabs outside quotes separate arguments; runs of them count
//   once, and none at the start or end makes an argument;
// - 2n backslashes before a quote give n backslashes, and the quote opens or
//   closes quoting without being kept;
// - 2n+1 backslashes before a quote give n backslashes and a literal quote;
// - backslashes before anything else are literal;
// - inside quotes, two quotes in a row give one literal quote and end the
//   quoting. This is the splitter's rule, unlike the C runtime since 2008,
//   which stays inside the quotes: a"b"" c d gives ab" , c and d here.
#include <string>
#include <vector>

namespace zv {

inline std::vector<std::wstring> ReferenceSplitParameters(const std::wstring& text) {
  std::vector<std::wstring> arguments;
  const size_t end = text.size();
  size_t i = 0;
  auto isBlank = [&](size_t at) { return text[at] == L' ' || text[at] == L'\t'; };
  for (;;) {
    while (i < end && isBlank(i)) ++i;
    if (i == end) return arguments;
    std::wstring argument;
    bool quoted = false;
    while (i < end && (quoted || !isBlank(i))) {
      if (text[i] == L'\\') {
        size_t backslashes = 0;
        while (i < end && text[i] == L'\\') ++backslashes, ++i;
        const bool beforeQuote = i < end && text[i] == L'"';
        argument.append(beforeQuote ? backslashes / 2 : backslashes, L'\\');
        if (beforeQuote && backslashes % 2 == 1) argument += text[i++];  // the escaped quote
        continue;  // a quote after an even run is read next as a quote
      }
      if (text[i] == L'"') {
        ++i;
        if (quoted && i < end && text[i] == L'"') {
          argument += text[i++];
          quoted = false;
        } else {
          quoted = !quoted;
        }
        continue;
      }
      argument += text[i++];
    }
    arguments.push_back(argument);
  }
}

// Lines with the parameters the splitter makes of them: the documented
// examples and the run of quotes in which the system's splitter differs from
// the C runtime. Native tests hold the reference to them, the Win32 tests the
// real splitter.
struct SplitExample {
  const wchar_t* text;
  std::vector<std::wstring> parameters;
};

inline const std::vector<SplitExample>& SplitExamples() {
  static const std::vector<SplitExample> examples = {
      {LR"("a b c" d e)", {L"a b c", L"d", L"e"}},
      {LR"("ab\"c" "\\" d)", {LR"(ab"c)", LR"(\)", L"d"}},
      {LR"(a\\\b d"e f"g h)", {LR"(a\\\b)", L"de fg", L"h"}},
      {LR"(a\\\"b c d)", {LR"(a\"b)", L"c", L"d"}},
      {LR"(a\\\\"b c" d e)", {LR"(a\\b c)", L"d", L"e"}},
      {LR"(a"b"" c d)", {LR"(ab")", L"c", L"d"}},
      {LR"("a""b")", {LR"(a"b)"}},
      {LR"("a""b c")", {LR"(a"b)", L"c"}},
      {LR"(a""b)", {L"ab"}},
      {LR"("" "")", {L"", L""}},
      {L"  \t lead and trail \t ", {L"lead", L"and", L"trail"}},
      {L"\"open to the end", {L"open to the end"}},
  };
  return examples;
}

}  // namespace zv
