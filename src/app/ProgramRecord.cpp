#include "app/ProgramRecord.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "log/LogApi.h"
#include "product/ProductLookup.h"

namespace zv {
namespace {

constexpr std::chrono::milliseconds kLockWait{30000};

// Created during static initialisation, before any thread exists.
std::recursive_timed_mutex gRecordMutex;
std::unique_ptr<ProgramInfo> gSharedRecord;
const platform::Platform* gPlatform = nullptr;
// The last completion found no installed product: the record built in its
// place does not search again.
bool gSearchFailed = false;
// Only tests shorten it.
std::atomic<int64_t> gLockWaitMs{kLockWait.count()};

}  // namespace

bool SetProgramInfo(const ProgramInfo& fromCommandLine) {
  std::unique_lock<std::recursive_timed_mutex> lock(gRecordMutex, std::defer_lock);
  if (!lock.try_lock_for(std::chrono::milliseconds(gLockWaitMs.load()))) return false;

  ProgramInfo record = fromCommandLine;
  LookupOutcome outcome = LookupOutcome::kNothingUsable;
  if (gPlatform) outcome = ProductLookup(*gPlatform).Complete(record);
  gSearchFailed = outcome == LookupOutcome::kNotFound;
  switch (outcome) {
    case LookupOutcome::kComplete:
      if (!gSharedRecord) gSharedRecord = std::make_unique<ProgramInfo>();
      *gSharedRecord = record;
      return true;
    case LookupOutcome::kEditionKeyMissing:
      if (!gSharedRecord) gSharedRecord = std::make_unique<ProgramInfo>();
      return false;
    case LookupOutcome::kNothingUsable:
    case LookupOutcome::kNotFound:
      break;
  }
  gSharedRecord.reset();
  return false;
}

ProgramInfo GetProgramInfo() {
  std::unique_lock<std::recursive_timed_mutex> lock(gRecordMutex, std::defer_lock);
  const int64_t waitMs = gLockWaitMs.load();
  if (!lock.try_lock_for(std::chrono::milliseconds(waitMs))) {
    // Someone holds the record for longer than any detection takes, and may
    // be changing or deleting it right now: it is not read. The caller goes
    // on with an empty record of its own; nothing is kept, so the next caller
    // that gets the lock still finds the real one.
    LogError(L"The program record stayed locked for %d ms; an empty record is used.", waitMs);
    return ProgramInfo();
  }
  if (!gSharedRecord) {
    auto record = std::make_unique<ProgramInfo>();
    if (gPlatform) ProductLookup(*gPlatform).BuildFromExecutable(*record, !gSearchFailed);
    gSharedRecord = std::move(record);
  }
  return *gSharedRecord;
}

void AttachProgramRecord(const platform::Platform* platform) {
  std::lock_guard<std::recursive_timed_mutex> lock(gRecordMutex);
  gPlatform = platform;
}

void SetProgramRecordWaitForTests(std::chrono::milliseconds wait) { gLockWaitMs = wait.count(); }

std::unique_lock<std::recursive_timed_mutex> HoldProgramRecordForTests() {
  return std::unique_lock<std::recursive_timed_mutex>(gRecordMutex);
}

void ResetProgramRecordForTests() {
  std::lock_guard<std::recursive_timed_mutex> lock(gRecordMutex);
  gSharedRecord.reset();
  gSearchFailed = false;
  gPlatform = nullptr;
  gLockWaitMs = kLockWait.count();
}

}  // namespace zv
