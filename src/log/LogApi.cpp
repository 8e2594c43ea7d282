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

bool LogLevelWanted(int32_t level) { return GetLog().Passes(level); }

void WriteLogMessage(int32_t level, const std::wstring& message) {
  GetLog().Write(level, kLogSourceName, message);
}

}  // namespace detail
}  // namespace zv
