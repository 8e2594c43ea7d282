#pragma once
// Template part of LogApi.h; include LogApi.h instead.
#include <fmt/printf.h>
#include <fmt/xchar.h>

#include "log/LogLine.h"

namespace zv::detail {

template <typename... Args>
std::wstring FormatLogMessage(std::wstring_view format, const Args&... args) {
  // Even without arguments the format goes through the formatter, so "%%"
  // reads as one percent sign in every line.
  std::wstring text;
  try {
    text = fmt::sprintf(format, args...);
  } catch (...) {
    text.assign(format);
  }
  if (text.size() > kLogMessageChars - 1) text.resize(kLogMessageChars - 1);
  return text;
}

}  // namespace zv::detail
