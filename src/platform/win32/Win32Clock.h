#pragma once
// The clock interface over GetSystemTime, the file-time conversions and the
// C runtime's time functions.
#include "platform/Clock.h"

namespace zv::win32 {

// Stateless; one instance may serve every thread.
class Win32Clock : public platform::Clock {
 public:
  platform::SystemTime NowUtc() override;
  // The moment in local time; a time Windows cannot convert comes back unchanged.
  platform::SystemTime ToLocal(const platform::SystemTime& utc) override;
  int64_t UnixNow() override;
  // False too when the C runtime cannot convert the moment.
  bool IsDaylightSaving(int64_t unixTime) override;
  uint64_t MonotonicMs() override;
};

}  // namespace zv::win32
