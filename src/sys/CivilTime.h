#pragma once
#include <cstdint>

#include "platform/Clock.h"

namespace zv {

// The UTC calendar time of a moment given in seconds since 1970 (proleptic
// Gregorian calendar, any sign), with the milliseconds given.
platform::SystemTime UtcFromUnix(int64_t unixSeconds, uint16_t milliseconds = 0);

// Seconds since 1970 of a UTC calendar time (milliseconds ignored).
int64_t UnixFromUtc(const platform::SystemTime& utc);

}  // namespace zv
