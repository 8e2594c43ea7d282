#pragma once
// Small text operations several subsystems share.
#include <string>
#include <string_view>

namespace zv {

// The conversions of the system's ANSI code page, taken as Latin-1 on every
// platform so documents and log lines look the same natively and on Windows:
// bytes 0x00-0xFF are U+0000-U+00FF and back; a wide character above U+00FF
// becomes '?', as WideCharToMultiByte does for a character the code page
// lacks (each UTF-16 unit on Windows, each character natively).
std::wstring WidenAnsi(std::string_view text);
std::string NarrowAnsi(std::wstring_view text);

// Replaces every occurrence of what, left to right, without rescanning the
// replacement text. An empty what changes nothing.
void ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with);

// The text without blanks, tabs and line ends at both ends.
std::wstring TrimWhiteSpace(const std::wstring& text);

}  // namespace zv
