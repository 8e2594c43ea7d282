#pragma once
// LogInfo, LogWarning and LogError: printf-style wide formats ("%s" takes a
// wide string) with at most six arguments, written at the levels INF, WAR and
// ERR with the source "ZVSV". Arguments are type-checked by the formatter
// instead of being read blindly from C varargs.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "log/LogLevel.h"

namespace zv {

constexpr int kLogMaxArguments = 6;

// Counts conversions the way the log always has: every "%" counts one and the
// character after it is skipped, so "%%" counts one too.
int CountLogFormatArguments(std::wstring_view format);

// Formats a message; a format the arguments do not fit yields the format text
// itself, so a bad call site loses its values but never the line. So does a
// format whose width or precision is longer than a message or comes from an
// argument ("%20000s", "%.99999d", "%*d"): it would make the formatter build
// a text far longer than the line it ends up in. The result is cut to the
// message buffer of 12,288 characters.
namespace detail {
bool LogFormatWithinLimits(std::wstring_view format);
bool LogLevelWanted(int32_t level);
void WriteLogMessage(int32_t level, const std::wstring& message);
template <typename... Args>
std::wstring FormatLogMessage(std::wstring_view format, const Args&... args);
}  // namespace detail

template <typename... Args>
void LogAt(int32_t level, std::wstring_view format, const Args&... args) {
  static_assert(sizeof...(Args) <= kLogMaxArguments, "a log line takes at most six arguments");
  if (CountLogFormatArguments(format) > kLogMaxArguments) return;
  if (!detail::LogLevelWanted(level)) return;
  detail::WriteLogMessage(level, detail::FormatLogMessage(format, args...));
}

template <typename... Args>
void LogInfo(std::wstring_view format, const Args&... args) {
  LogAt(kLogInfo, format, args...);
}
template <typename... Args>
void LogWarning(std::wstring_view format, const Args&... args) {
  LogAt(kLogWarning, format, args...);
}
template <typename... Args>
void LogError(std::wstring_view format, const Args&... args) {
  LogAt(kLogError, format, args...);
}

}  // namespace zv

#include "log/LogApiImpl.h"
