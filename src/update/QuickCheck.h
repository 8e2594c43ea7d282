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
#include "platform/DialogHost.h"
#include "platform/Platform.h"
#include "update/CheckResult.h"
#include "update/ServerAnswer.h"
#include "update/WorkerHandOff.h"
#include "update/WorkerTrust.h"

namespace zv {

using platform::DownloadProgress;

class UpdaterBase {
 public:
  virtual ~UpdaterBase() = default;
  virtual CheckResult CheckForUpdate() = 0;
  // The hand-off; progress and window may be null. Does not return once the
  // worker has started (the process ends with its exit code).
  virtual CheckResult StartWorker(DownloadProgress* progress, HandOffWindow* window) = 0;

  // Set by start-up right after construction; not owned.
  const CmdLineInfo* mCommandLine = nullptr;
  ServerAnswer mAnswer;
};

class QuickCheck : public UpdaterBase {
 public:
  explicit QuickCheck(const platform::Platform& platform) : platform_(platform) {}

  CheckResult CheckForUpdate() override;
  CheckResult StartWorker(DownloadProgress* progress, HandOffWindow* window) override;

  // The interval rule: 1 when a check is due, 0 when not.
  int32_t ResetLastUpdateCheck();

  std::wstring WorkerUrl;
  std::wstring AdViewerUrl;
  // The publishers whose workers may be started: those pinned in the build.
  WorkerTrust mWorkerTrust = BuiltInWorkerTrust();
  // How the process ends once the worker has run; empty: at once.
  EndProcess mEndProcess;

 private:
  int32_t Check();
  int32_t Decide();
  void StoreResultText(int32_t result);

  const platform::Platform& platform_;
};

}  // namespace zv
