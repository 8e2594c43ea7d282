#include "settings/TextConversions.h"

#include <cstdio>

namespace zv {

std::u16string ToUtf16Units(const std::wstring& text) {
  std::u16string units;
  units.reserve(text.size());
  for (wchar_t c : text) {
    const auto code = static_cast<uint32_t>(c);
    if (code > 0xFFFF && code <= 0x10FFFF) {
      const uint32_t v = code - 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(code & 0xFFFF));
    }
  }
  return units;
}

std::vector<uint8_t> ToUtf16LeBytes(const std::wstring& text) {
  const std::u16string units = ToUtf16Units(text);
  std::vector<uint8_t> bytes;
  bytes.reserve(units.size() * 2);
  for (char16_t unit : units) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

std::wstring FromUtf16Units(const std::u16string& units) {
  std::wstring text;
  text.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (sizeof(wchar_t) == 4 && unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() &&
        units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      const uint32_t code = 0x10000 + ((uint32_t{unit} - 0xD800) << 10) + (uint32_t{units[i + 1]} - 0xDC00);
      text.push_back(static_cast<wchar_t>(code));
      ++i;
    } else {
      text.push_back(static_cast<wchar_t>(unit));
    }
  }
  return text;
}

std::wstring& MakeAsciiName(const std::wstring& text, std::wstring& out) {
  for (char16_t unit : ToUtf16Units(text)) {
    const bool keep = (unit >= u'0' && unit <= u'9') || (unit >= u'A' && unit <= u'Z') ||
                      (unit >= u'a' && unit <= u'z') || unit == u'.' || unit == u' ';
    if (keep) {
      out.push_back(static_cast<wchar_t>(unit));
    } else if (unit > 0xFF) {
      out += L"~" + std::to_wstring(unit / 255);
      out.push_back(static_cast<wchar_t>(L'A' + unit % 26));
    }
  }
  return out;
}

std::string ToNarrowText(const std::wstring& text) {
  const std::u16string units = ToUtf16Units(text);
  std::string narrow;
  narrow.reserve(units.size());
  for (char16_t unit : units) {
    if (unit > 0xFF) {
      std::wstring ascii;
      MakeAsciiName(text, ascii);
      std::string fallback;
      for (wchar_t c : ascii) fallback.push_back(static_cast<char>(c));
      return fallback;
    }
    narrow.push_back(static_cast<char>(unit));
  }
  return narrow;
}

std::wstring DoubleAmpersands(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (wchar_t c : text) {
    out.push_back(c);
    if (c == L'&') out.push_back(L'&');
  }
  return out;
}

}  // namespace zv
