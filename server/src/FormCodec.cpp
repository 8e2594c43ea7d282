/*
 * Undoes and reproduces the client's double form encoding. DecodeDoubleEncodedValue widens the
 * ASCII bytes to UTF-16 units, runs DecodeFormLevel twice and converts the result with
 * Utf16ToUtf8. Each step returns a Decoded whose error stops the chain. EncodeDoubleFormValue goes
 * the other way, Utf8ToUtf16 and then EncodeFormLevel twice, and DecodeUtf8At is the single UTF-8
 * reader behind IsWellFormedUtf8 and Utf8ToUtf16.
 */
#include "FormCodec.h"

#include <cstdint>

namespace zv::server {
namespace {

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool IsLowerHexDigit(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); }

bool IsAlphanumeric(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Units the client never sends as a two-digit escape: see DecodeFormLevel.
bool IsNeverTwoDigitEscape(unsigned value) {
  if (value == 0x20 || IsAlphanumeric(static_cast<char16_t>(value))) return true;
  return value < 0x20 && value != 0x09 && value != 0x0A && value != 0x0D;
}

// One to four bytes by size: U+20AC gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, uint32_t cp) {
  if (cp < 0x10000) {
    out += static_cast<char16_t>(cp);
  } else {
    // Example: U+1F600 less 0x10000 is 0xF600, which gives the high unit 0xD83D and the low unit
    // 0xDE00.
    cp -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (cp >> 10));
    out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
  }
}

}  // namespace

Decoded<std::u16string> DecodeFormLevel(std::u16string_view text) {
  // Written through a pointer into a buffer of the input's length: the
  // output is never longer, and this runs on every request.
  Decoded<std::u16string> result;
  result.text.resize(text.size());
  char16_t* out = result.text.data();
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    const char16_t c = text[i];
    if (c == u'+') {
      *out++ = u' ';
      continue;
    }
    if (c != u'%') {
      *out++ = c;
      continue;
    }
    // A '%' at or near the end counts as a missing digit, so a trailing "%4" is an error.
    const int high = i + 1 < size ? HexValue(text[i + 1]) : -1;
    const int low = i + 2 < size ? HexValue(text[i + 2]) : -1;
    if (high < 0 || low < 0) {
      result.error = "bad percent escape at offset " + std::to_string(i);
      result.text.clear();
      return result;
    }
    unsigned value = static_cast<unsigned>(high * 16 + low);
    size_t end = i + 3;
    // Example: "%1fff" first gives 0x1f, a control unit other than tab, LF or CR, so the two
    // lower-case digits after it extend the value to 0x1fff.
    if (IsNeverTwoDigitEscape(value)) {
      // The client writes its longer escapes in lower case: an upper-case
      // letter after one is a letter of the text.
      for (int digits = 2; digits < 4 && end < size && IsLowerHexDigit(text[end]); ++digits, ++end) {
        value = value * 16 + static_cast<unsigned>(HexValue(text[end]));
      }
    }
    *out++ = static_cast<char16_t>(value);
    // The loop's ++i then lands on the first character after the escape.
    i = end - 1;
  }
  // Shrinks the buffer to the units written: "a%2eb" has 5 units and ends as 3.
  result.text.resize(static_cast<size_t>(out - result.text.data()));
  return result;
}

Decoded<std::string> Utf16ToUtf8(std::u16string_view units) {
  Decoded<std::string> result;
  result.text.reserve(units.size() + units.size() / 8);
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit < 0x80 && unit != 0) {
      result.text += static_cast<char>(unit);
      continue;
    }
    uint32_t cp = unit;
    if (unit == 0) {
      result.error = "NUL character in document";
    } else if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
        // Example: the units 0xD83D 0xDE00 combine to 0x1F600, and the low unit is skipped.
        cp = 0x10000 + ((unit - 0xD800u) << 10) + (units[i + 1] - 0xDC00u);
        ++i;
      } else {
        result.error = "unpaired surrogate in document";
      }
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      result.error = "unpaired surrogate in document";
    }
    // Any error drops the partial text, so a failed result always carries empty text.
    if (!result.ok()) {
      result.text.clear();
      return result;
    }
    AppendUtf8(result.text, cp);
  }
  return result;
}

Decoded<std::string> DecodeDoubleEncodedValue(std::string_view value) {
  std::u16string outer(value.size(), u'\0');
  for (size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    // Stops at the first byte of 0x80 or more, because the client's encoding yields ASCII only.
    if (byte >= 0x80) return {{}, "form value is not ASCII"};
    outer[i] = byte;
  }
  Decoded<std::u16string> once = DecodeFormLevel(outer);
  // The suffix tells which of the two passes rejected the value.
  if (!once.ok()) return {{}, once.error + " (first decoding)"};
  Decoded<std::u16string> twice = DecodeFormLevel(once.text);
  if (!twice.ok()) return {{}, twice.error + " (second decoding)"};
  return Utf16ToUtf8(twice.text);
}

std::optional<std::string_view> FindFormField(std::string_view body, std::string_view name) {
  size_t start = 0;
  // The `<=` also examines the empty pair after a trailing '&', and an empty body yields one empty
  // pair and no match. In "a=1&b=2" the name "b" gives "2". A pair without '=' never matches.
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view pair = body.substr(start, end - start);
    const size_t equals = pair.find('=');
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) return pair.substr(equals + 1);
    start = end + 1;
  }
  return std::nullopt;
}

std::string EncodeFormLevel(std::u16string_view units) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(units.size() * 3);
  for (const char16_t unit : units) {
    if (IsAlphanumeric(unit)) {
      out += static_cast<char>(unit);
    } else if (unit == u' ') {
      out += '+';
    } else {
      out += '%';
      bool leading = true;
      // Leading zero digits are dropped, but the last two are always kept: '.' gives "%2e", U+0100
      // gives "%100" and U+20AC gives "%20ac".
      for (int shift = 12; shift >= 0; shift -= 4) {
        const unsigned digit = (unit >> shift) & 0xF;
        if (leading && digit == 0 && shift > 4) continue;
        leading = false;
        out += kHex[digit];
      }
    }
  }
  return out;
}

namespace {
// The code point of the UTF-8 sequence at text[i] and its length in bytes;
// false for a sequence that is cut off, malformed, overlong, a surrogate or
// beyond U+10FFFF.
bool DecodeUtf8At(std::string_view text, size_t i, uint32_t& cp, size_t& length) {
  const auto lead = static_cast<unsigned char>(text[i]);
  // The lead byte fixes the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx is 3 and 11110xxx is 4.
  // A continuation byte, or 0xF8 and above, gives 0.
  length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  cp = length == 1 ? lead : length == 2 ? (lead & 0x1Fu) : length == 3 ? (lead & 0x0Fu) : (lead & 0x07u);
  if (length == 0 || i + length > text.size()) return false;
  for (size_t k = 1; k < length; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (next & 0x3Fu);
  }
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // kSmallest rejects overlong forms: C0 80 decodes to 0, which is below 0x80 for two bytes, so it
  // fails.
  return cp >= kSmallest[length] && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}
}  // namespace

bool IsWellFormedUtf8(std::string_view text) {
  uint32_t cp = 0;
  size_t length = 0;
  for (size_t i = 0; i < text.size(); i += length) {
    if (!DecodeUtf8At(text, i, cp, length)) return false;
  }
  return true;
}

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  uint32_t cp = 0;
  size_t length = 0;
  for (size_t i = 0; i < text.size();) {
    if (!DecodeUtf8At(text, i, cp, length)) {
      // Each bad byte becomes its own U+FFFD and decoding resumes at the next byte. A three-byte
      // sequence cut to two bytes therefore gives two replacements.
      out += u'\uFFFD';
      ++i;
      continue;
    }
    AppendUtf16(out, cp);
    i += length;
  }
  return out;
}

std::string EncodeDoubleFormValue(std::string_view utf8Document) {
  const std::string once = EncodeFormLevel(Utf8ToUtf16(utf8Document));
  // The first level yields ASCII only, so widening each char to one unit is exact.
  return EncodeFormLevel(std::u16string(once.begin(), once.end()));
}

}  // namespace zv::server
