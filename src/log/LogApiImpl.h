#pragma once
// Template part of LogApi.h; include LogApi.h instead.
#include <fmt/printf.h>
#include <fmt/xchar.h>

#include <cwchar>
#include <string_view>
#include <type_traits>

#include "log/LogLine.h"

namespace zv::detail {

// The most characters of one text argument that can reach a message.
constexpr size_t kLogArgumentChars = kLogMessageChars - 1;

// Text arguments reach the formatter as views cut to what a message can
// hold: a longer text (a whole server answer) would otherwise be copied and
// formatted in full only to be cut afterwards. Other arguments pass as they are.
template <typename T>
decltype(auto) CutLogArgument(const T& value) {
  if constexpr (std::is_pointer_v<std::decay_t<T>> &&
                std::is_convertible_v<std::decay_t<T>, const wchar_t*>) {
    const wchar_t* text = value;
    // A null pointer prints as the formatter always printed it.
    if (text == nullptr) return std::wstring_view(L"(null)");
    return std::wstring_view(text, ::wcsnlen(text, kLogArgumentChars));
  } else if constexpr (std::is_convertible_v<const T&, std::wstring_view>) {
    return std::wstring_view(value).substr(0, kLogArgumentChars);
  } else {
    return value;
  }
}

template <typename... Args>
std::wstring FormatLogMessage(std::wstring_view format, const Args&... args) {
  // Even without arguments the format goes through the formatter, so "%%"
  // reads as one percent sign in every line.
  std::wstring text(format);
  if (LogFormatWithinLimits(format)) {
    try {
      text = fmt::sprintf(format, CutLogArgument(args)...);
    } catch (...) {
      text.assign(format);
    }
  }
  if (text.size() > kLogMessageChars - 1) text.resize(kLogMessageChars - 1);
  return text;
}

}  // namespace zv::detail
