#pragma once
// A clock under test control: a UTC moment, a fixed local offset and a
// daylight-saving switch.
#include <atomic>
#include <cstdint>

#include "platform/Clock.h"

namespace zv::fakes {

class FakeClock : public platform::Clock {
 public:
  platform::SystemTime NowUtc() override;
  platform::SystemTime ToLocal(const platform::SystemTime& utc) override;
  int64_t UnixNow() override { return unixMs_ / 1000; }
  bool IsDaylightSaving(int64_t) override { return dst_; }
  // The same moment as the wall clock: Advance moves both.
  uint64_t MonotonicMs() override { return static_cast<uint64_t>(unixMs_.load()); }

  void SetUnixMs(int64_t ms) { unixMs_ = ms; }
  void SetUnix(int64_t seconds) { unixMs_ = seconds * 1000; }
  void Advance(int64_t ms) { unixMs_ += ms; }
  void SetLocalOffsetMinutes(int32_t minutes) { offsetMinutes_ = minutes; }
  void SetDaylightSaving(bool dst) { dst_ = dst; }

 private:
  std::atomic<int64_t> unixMs_{1796685775123};  // 2026-12-07 23:22:55.123 UTC
  std::atomic<int32_t> offsetMinutes_{0};
  std::atomic<bool> dst_{false};
};

}  // namespace zv::fakes
