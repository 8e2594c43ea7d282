#pragma once
// Status reports to the web service, each sent by a thread of its own so that
// the dialog never waits for the network. Fire and forget: answers and
// failures only reach the log.
//
// The reporter keeps count of the reports still in flight so that the end of
// the run can give them a bounded time to arrive; it never waits unasked.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/Platform.h"
#include "update/StatusReportDocuments.h"

namespace zv {

class StatusReporter {
 public:
  // The platform must outlive every report thread (the program's lives until
  // the process ends; tests wait for the reports before tearing theirs down).
  explicit StatusReporter(const platform::Platform& platform);
  ~StatusReporter();
  StatusReporter(const StatusReporter&) = delete;
  StatusReporter& operator=(const StatusReporter&) = delete;

  // Copies the values and starts the UpdateStatus report. Returns at once.
  void StartUpdateStatusReport(int32_t status, int32_t updateId);
  // Copies the values and starts the UpgradeOfferStatus report. Returns at once.
  void StartUpgradeOfferStatusReport(int32_t status, const std::wstring& programName,
                                     const std::wstring& programVersion, int32_t majorVersion);

  // Waits until no report is in flight or the time is up; true when none is left.
  bool WaitForPending(std::chrono::milliseconds limit);
  int32_t Pending() const;

 private:
  struct InFlight {
    std::mutex mutex;
    std::condition_variable done;
    int32_t count = 0;
  };
  template <typename Send>
  void Start(Send send);

  const platform::Platform& platform_;
  std::shared_ptr<InFlight> inFlight_;
};

}  // namespace zv
