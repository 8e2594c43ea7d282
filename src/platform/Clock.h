#pragma once
// Time as the core needs it.
#include <cstdint>

namespace zv::platform {

struct SystemTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual SystemTime NowUtc() = 0;                         // GetSystemTime
  virtual SystemTime ToLocal(const SystemTime& utc) = 0;   // FileTimeToLocalFileTime
  virtual int64_t UnixNow() = 0;                           // seconds since 1970-01-01 UTC
  // True when daylight-saving time is in force locally at that moment.
  virtual bool IsDaylightSaving(int64_t unixTime) = 0;
  // Milliseconds since an arbitrary start that never go back, whatever the
  // wall clock does (GetTickCount64): for measuring how long something takes.
  virtual uint64_t MonotonicMs() = 0;
};

}  // namespace zv::platform
