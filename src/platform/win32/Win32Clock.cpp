#include "platform/win32/Win32Clock.h"

#include <windows.h>

#include <ctime>

namespace zv::win32 {
namespace {

platform::SystemTime FromWindows(const SYSTEMTIME& t) {
  return platform::SystemTime{t.wYear, t.wMonth, t.wDayOfWeek, t.wDay, t.wHour, t.wMinute, t.wSecond,
                              t.wMilliseconds};
}

SYSTEMTIME ToWindows(const platform::SystemTime& t) {
  return SYSTEMTIME{t.year, t.month, t.dayOfWeek, t.day, t.hour, t.minute, t.second, t.milliseconds};
}

}  // namespace

platform::SystemTime Win32Clock::NowUtc() {
  SYSTEMTIME now = {};
  ::GetSystemTime(&now);
  return FromWindows(now);
}

platform::SystemTime Win32Clock::ToLocal(const platform::SystemTime& utc) {
  const SYSTEMTIME universal = ToWindows(utc);
  FILETIME fileTime = {};
  FILETIME localFileTime = {};
  SYSTEMTIME local = {};
  if (!::SystemTimeToFileTime(&universal, &fileTime) || !::FileTimeToLocalFileTime(&fileTime, &localFileTime) ||
      !::FileTimeToSystemTime(&localFileTime, &local)) {
    return utc;
  }
  return FromWindows(local);
}

int64_t Win32Clock::UnixNow() { return static_cast<int64_t>(std::time(nullptr)); }

uint64_t Win32Clock::MonotonicMs() { return ::GetTickCount64(); }

bool Win32Clock::IsDaylightSaving(int64_t unixTime) {
  const __time64_t moment = unixTime;
  std::tm local = {};
  if (::_localtime64_s(&local, &moment) != 0) return false;
  return local.tm_isdst > 0;
}

}  // namespace zv::win32
