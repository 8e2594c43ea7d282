#include "log/LogApi.h"

#include "log/Log.h"

namespace zv {

namespace {
const wchar_t kSourceName[] = L"ZVSV";
}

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

bool LogLevelWanted(int32_t level) { return GetLog().Passes(level); }

void WriteLogMessage(int32_t level, const std::wstring& message) {
  GetLog().Write(level, kSourceName, message);
}

std::wstring FormatLogMessage(std::wstring_view format) {
  // Without arguments the format still goes through the formatter, so "%%"
  // reads as one percent sign as it would in any other line.
  std::wstring text;
  try {
    text = fmt::sprintf(format);
  } catch (...) {
    text.assign(format);
  }
  if (text.size() > kLogMessageChars - 1) text.resize(kLogMessageChars - 1);
  return text;
}

}  // namespace detail
}  // namespace zv
