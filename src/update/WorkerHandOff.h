#pragma once
// The hand-off to the worker: obtain "ZVSolvaneWorker.exe" (downloaded now or
// left from an earlier run), make sure it comes from a pinned publisher,
// start it with the product's description on its command line and end the
// process with its exit code. Also the restart of the client itself in stub
// mode for a major upgrade.
//
// Thread: StartWorker runs on the dialog's hand-off thread; it touches the
// window only through the HandOffWindow. StartUpgradeStub runs on the UI
// thread.
#include <cstdint>
#include <functional>
#include <string>

#include "app/CmdLineInfo.h"
#include "app/ProgramInfo.h"
#include "platform/DialogHost.h"
#include "platform/Platform.h"
#include "update/CheckResult.h"
#include "update/WorkerTrust.h"

namespace zv {

// Ends the process with the worker's exit code; does not return in the
// product (test doubles record the code and return).
using EndProcess = std::function<void(uint32_t exitCode)>;

struct HandOffRequest {
  const CmdLineInfo* commandLine = nullptr;  // required
  ProgramInfo program;
  std::wstring workerUrl;    // empty: use the worker of an earlier run
  std::wstring adViewerUrl;  // empty: no ad viewer
  platform::DownloadProgress* progress = nullptr;  // the worker download's progress; may be null
  HandOffWindow* window = nullptr;                  // may be null (no window to hide or place)
  const WorkerTrust* trust = nullptr;               // null: no worker is trusted
  EndProcess endProcess;                            // empty: platform.processes.ExitProcess
};

// Downloads the ad viewer and the worker as asked, checks the worker's
// signature, starts it (elevated on Windows Vista and later; waited for in
// stub, registry-result and hide-result runs) and ends the process with its
// exit code. Returns (14, 0) when the worker cannot be obtained, is refused
// or cannot be started; returns only in test doubles otherwise.
CheckResult StartWorker(const platform::Platform& platform, const HandOffRequest& request);

// Starts the client's own program in stub mode for the major version, not
// elevated and not waited for. True when it started.
bool StartUpgradeStub(const platform::Platform& platform, const ProgramInfo& program, int32_t majorVersion);

}  // namespace zv
