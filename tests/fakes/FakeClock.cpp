#include "fakes/FakeClock.h"

#include "sys/CivilTime.h"

namespace zv::fakes {

platform::SystemTime FakeClock::NowUtc() {
  const int64_t ms = unixMs_;
  return UtcFromUnix(ms / 1000, static_cast<uint16_t>(ms % 1000));
}

platform::SystemTime FakeClock::ToLocal(const platform::SystemTime& utc) {
  return UtcFromUnix(UnixFromUtc(utc) + int64_t{offsetMinutes_} * 60, utc.milliseconds);
}

}  // namespace zv::fakes
