#include "log/LogApi.h"

#include "log/Log.h"

namespace zv {

int CountLogFormatArguments(std::wstring_view format) {
  int count = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == L'%') {
      ++count;
      ++i;
    }
  }
  return count;
}

namespace detail {

namespace {

// Reads the digits at i (none gives 0); false when they exceed the limit.
bool ReadFieldWithin(std::wstring_view format, size_t& i, uint64_t limit, uint64_t& value) {
  value = 0;
  for (; i < format.size() && format[i] >= L'0' && format[i] <= L'9'; ++i) {
    value = value * 10 + static_cast<uint64_t>(format[i] - L'0');
    if (value > limit) return false;
  }
  return true;
}

void SkipFlags(std::wstring_view format, size_t& i) {
  while (i < format.size() && (format[i] == L'-' || format[i] == L'+' || format[i] == L' ' || format[i] == L'#' ||
                               format[i] == L'0')) {
    ++i;
  }
}

}  // namespace

bool LogFormatWithinLimits(std::wstring_view format) {
  const uint64_t limit = kLogArgumentChars;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != L'%') continue;
    ++i;
    SkipFlags(format, i);
    uint64_t value = 0;
    if (i < format.size() && format[i] == L'*') return false;
    if (!ReadFieldWithin(format, i, limit, value)) return false;
    if (i < format.size() && format[i] == L'$') {  // "%2$s": an argument number, then flags and width
      ++i;
      SkipFlags(format, i);
      if (i < format.size() && format[i] == L'*') return false;
      if (!ReadFieldWithin(format, i, limit, value)) return false;
    }
    if (i < format.size() && format[i] == L'.') {
      ++i;
      if (i < format.size() && format[i] == L'*') return false;
      if (!ReadFieldWithin(format, i, limit, value)) return false;
    }
    if (i == format.size()) break;
    // i is at the conversion (or whatever stands there); the loop steps past it.
  }
  return true;
}

bool LogLevelWanted(int32_t level) { return GetLog().Passes(level); }

void WriteLogMessage(int32_t level, const std::wstring& message) {
  GetLog().Write(level, kLogSourceName, message);
}

}  // namespace detail
}  // namespace zv
