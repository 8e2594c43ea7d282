#pragma once
// Text conversions for names used in folders, documents and control labels.
//
// On Windows wchar_t holds UTF-16 code units. Natively it holds whole code
// points; the functions here work on UTF-16 code units on both, so a
// character above U+FFFF counts as its two surrogates everywhere.
#include <cstdint>
#include <string>
#include <vector>

namespace zv {

// Appends the ASCII-safe form of text to out and returns out: digits, ASCII
// letters, "." and " " stay; other characters up to U+00FF are dropped; each
// UTF-16 unit above U+00FF becomes "~<unit/255><'A' + unit%26>" (U+304A -> ~48M).
std::wstring& MakeAsciiName(const std::wstring& text, std::wstring& out);

// Single-byte form: when every unit is at most U+00FF, the bytes of the same
// value; otherwise the single-byte form of MakeAsciiName(text).
std::string ToNarrowText(const std::wstring& text);

// Every "&" doubled, so a control label shows it instead of taking it as a mnemonic.
std::wstring DoubleAmpersands(const std::wstring& text);

// The text as UTF-16 code units (surrogate pairs for characters above U+FFFF natively).
std::u16string ToUtf16Units(const std::wstring& text);
// The UTF-16LE bytes of the text, no terminator (the registry form adds one:
// ToRegSzBytes in RegistryValues.h).
std::vector<uint8_t> ToUtf16LeBytes(const std::wstring& text);

// UTF-16 code units back to wide text (pairs joined natively; a lone surrogate kept as is).
std::wstring FromUtf16Units(const std::u16string& units);

}  // namespace zv
