#pragma once
// Result of the update check and of the worker hand-off: (result code, detail).
// The detail is 0 in every result the client itself produces.
#include <cstdint>

namespace zv {

struct CheckResult {
  int32_t result = 0;
  int32_t detail = 0;
  bool operator==(const CheckResult& o) const { return result == o.result && detail == o.detail; }
};

// Result codes, each with when it is produced.
enum CheckResultCode : int32_t {
  kResultNoCheckDue = 0,           // the last check is more recent than the interval
  kResultProductCurrent = 1,       // check-only run: no update and no major upgrade offered
  kResultUpdateAvailable = 3,      // check-only run: an update is offered, no major upgrade
  kResultUpdateAndUpgrade = 4,     // check-only run: an update and a major upgrade are offered
  kResultNewWorker = 5,            // normal run: the server names a worker to download
  kResultOldWorker = 6,            // normal run: no worker URL, but a worker from an earlier run exists
  kResultNoWorker = 7,             // normal run: no worker URL and no earlier worker
  kResultServerNotUsable = 9,      // the post failed while connected, or the answer was empty
  kResultNoConnection = 10,        // the post failed and the machine is not connected
  kResultRequestNotBuilt = 11,     // the request document could not be created
  kResultServerError = 12,         // the answer carries an ErrorMessage
  kResultWorkerFailed = 14,        // the worker could not be downloaded or started
  kResultOnlyMajorUpgrade = 16,    // check-only run: only a major upgrade is offered
};

}  // namespace zv
