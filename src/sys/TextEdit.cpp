#include "sys/TextEdit.h"

#include <cstdint>

namespace zv {
namespace {
constexpr const wchar_t* kWhiteSpace = L" \t\r\n\v\f";
}  // namespace

std::wstring WidenAnsi(std::string_view text) {
  std::wstring wide;
  wide.reserve(text.size());
  for (char c : text) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
  return wide;
}

std::string NarrowAnsi(std::wstring_view text) {
  std::string narrow;
  narrow.reserve(text.size());
  for (wchar_t c : text) {
    const auto code = static_cast<uint32_t>(c);
    narrow.push_back(code <= 0xFF ? static_cast<char>(code) : '?');
  }
  return narrow;
}

void ReplaceAll(std::wstring& text, const std::wstring& what, const std::wstring& with) {
  if (what.empty()) return;
  for (size_t pos = text.find(what); pos != std::wstring::npos; pos = text.find(what, pos + with.size())) {
    text.replace(pos, what.size(), with);
  }
}

std::wstring TrimWhiteSpace(const std::wstring& text) {
  const size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::wstring::npos) return std::wstring();
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

}  // namespace zv
