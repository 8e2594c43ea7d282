#pragma once
// The update check: whether a check is due (interval rule), the request, the
// post, the answer, condensed into one result code; on request the result
// text is left in the registry for the calling product.
//
// Thread: CheckForUpdate runs on the dialog's check thread; the dialog reads
// the answer fields only after that thread has ended.
#include <cstdint>
#include <string>

#include "app/CmdLineInfo.h"
#include "platform/Platform.h"
#include "update/CheckResult.h"
#include "update/ServerAnswer.h"

namespace zv {

// Receives the progress of a download (bytes so far, bytes in all).
class DownloadProgress {
 public:
  virtual ~DownloadProgress() = default;
  virtual void OnProgress(uint32_t done, uint32_t total) = 0;
};

class UpdaterBase {
 public:
  virtual ~UpdaterBase() = default;
  virtual CheckResult CheckForUpdate() = 0;
  virtual CheckResult StartWorker(DownloadProgress* progress) = 0;

  // Set by start-up right after construction; not owned.
  const CmdLineInfo* mCommandLine = nullptr;
  ServerAnswer mAnswer;
};

class QuickCheck : public UpdaterBase {
 public:
  explicit QuickCheck(const platform::Platform& platform) : platform_(platform) {}

  CheckResult CheckForUpdate() override;
  // Until the hand-off exists the worker can never be had.
  CheckResult StartWorker(DownloadProgress* progress) override;

  // The interval rule: 1 when a check is due, 0 when not.
  int32_t ResetLastUpdateCheck();

  std::wstring WorkerUrl;
  std::wstring AdViewerUrl;

 private:
  int32_t Check();
  int32_t Decide();
  void StoreResultText(int32_t result);

  const platform::Platform& platform_;
};

}  // namespace zv
