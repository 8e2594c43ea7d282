#pragma once
// The form encoding of the update client, undone. The client encodes the
// document text twice: every UTF-16 unit outside [0-9A-Za-z] becomes '%'
// with its value in lower-case hexadecimal (two digits up to 0xFF, three or
// four above), a blank becomes '+'. The form value therefore decodes once to
// an ASCII text and a second time to the document.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace zv::server {

// Outcome of a decoding step: the text, or a short reason when the input is
// not what the client produces.
template <typename Text>
struct Decoded {
  Text text;
  std::string error;  // empty on success
  bool ok() const { return error.empty(); }
};

// One level: '+' is a blank, '%' followed by two hex digits (either case) is
// that unit. Two digits are read as a longer escape (three or four digits,
// as many lower-case hex digits as follow, up to four; the client writes
// them in lower case) only where the client never writes a
// two-digit escape: a blank (always '+'), a letter or digit (always written
// as itself; "%4e2d" is U+4E2D, not "N2d") and control characters other
// than tab, line feed and carriage return, which never appear raw in a
// printed document. So "%20ac" is U+20AC, while "%2ea" stays ".a" (the encoding
// cannot tell it from U+02EA; the reading of the ASCII character wins).
// A '%' without two hex digits after it is an error.
Decoded<std::u16string> DecodeFormLevel(std::u16string_view text);

// UTF-16 units to UTF-8; surrogate pairs are combined. A lone surrogate or a
// NUL unit is an error (neither can be part of an XML document).
Decoded<std::string> Utf16ToUtf8(std::u16string_view units);

// The form value as it travels (ASCII bytes) decoded twice and returned as
// UTF-8. Non-ASCII bytes in the value are an error.
Decoded<std::string> DecodeDoubleEncodedValue(std::string_view value);

// The raw value of the first field called `name` in an
// application/x-www-form-urlencoded body ("a=1&b=2"); names are compared
// exactly and not decoded, as the client does not encode them. Nothing when
// the field is missing.
std::optional<std::string_view> FindFormField(std::string_view body, std::string_view name);

// The client's encoding of one level, for tests, benchmarks and the sample
// requests: UTF-16 units in, ASCII out.
std::string EncodeFormLevel(std::u16string_view units);
// Whether the bytes are UTF-8 throughout: no sequence cut off or malformed,
// no overlong form, no surrogate, nothing beyond U+10FFFF.
bool IsWellFormedUtf8(std::string_view text);
// UTF-8 to UTF-16 units; invalid UTF-8 becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
// A UTF-8 document encoded twice as the client sends it.
std::string EncodeDoubleFormValue(std::string_view utf8Document);

}  // namespace zv::server
