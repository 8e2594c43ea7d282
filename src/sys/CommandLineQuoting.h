#pragma once
// The one place that turns a value into command-line text. A started program
// splits its command line by the system's rules (CommandLineToArgvW): blanks
// and tabs separate arguments outside double quotes; a double quote preceded
// by 2n backslashes gives n backslashes and opens or closes quoting; one
// preceded by 2n+1 backslashes gives n backslashes and a literal quote;
// backslashes before anything else are literal. The text appended here
// splits back into exactly one argument equal to the value.
//
// A value is cut at its first NUL character: the command line is a
// NUL-terminated string, so nothing after that character could reach the
// program, and keeping it would cut off every argument that follows.
//
// Neither function appends a separator; the caller adds the blank between
// arguments.
#include <string>

namespace zv {

// Appends the value in double quotes: each run of backslashes before a quote
// doubled plus one, the quote written as \", and trailing backslashes
// doubled so the closing quote stays a quote. "C:\P\" becomes "C:\P\\".
void AppendQuotedArgument(std::wstring& line, const std::wstring& value);

// Appends the value as it is when it already is one argument by itself (not
// empty; no blank, tab, line break or double quote), otherwise as
// AppendQuotedArgument does.
void AppendArgument(std::wstring& line, const std::wstring& value);

}  // namespace zv
