#include "app/ProgramRecord.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "product/ProductLookup.h"

namespace zv {
namespace {

constexpr std::chrono::milliseconds kLockWait{30000};

// Created during static initialisation, before any thread exists.
std::recursive_timed_mutex gRecordMutex;
std::unique_ptr<ProgramInfo> gSharedRecord;
const platform::Platform* gPlatform = nullptr;
// Only tests shorten it.
std::atomic<int64_t> gLockWaitMs{kLockWait.count()};

}  // namespace

bool SetProgramInfo(const ProgramInfo& fromCommandLine) {
  std::unique_lock<std::recursive_timed_mutex> lock(gRecordMutex, std::defer_lock);
  if (!lock.try_lock_for(std::chrono::milliseconds(gLockWaitMs.load()))) return false;

  ProgramInfo record = fromCommandLine;
  LookupOutcome outcome = LookupOutcome::kNothingUsable;
  if (gPlatform) outcome = ProductLookup(*gPlatform).Complete(record);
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
  if (!lock.try_lock_for(std::chrono::milliseconds(gLockWaitMs.load()))) {
    // Someone holds the record for longer than any detection takes: go on
    // with what exists. With nothing yet, an empty record is handed out but
    // not kept, so the next caller that gets the lock still builds the real one.
    return gSharedRecord ? *gSharedRecord : ProgramInfo();
  }
  if (!gSharedRecord) {
    auto record = std::make_unique<ProgramInfo>();
    if (gPlatform) ProductLookup(*gPlatform).BuildFromExecutable(*record);
    gSharedRecord = std::move(record);
  }
  return *gSharedRecord;
}

void AttachProgramRecord(const platform::Platform* platform) {
  std::lock_guard<std::recursive_timed_mutex> lock(gRecordMutex);
  gPlatform = platform;
}

void SetProgramRecordWaitForTests(std::chrono::milliseconds wait) { gLockWaitMs = wait.count(); }

void ResetProgramRecordForTests() {
  std::lock_guard<std::recursive_timed_mutex> lock(gRecordMutex);
  gSharedRecord.reset();
  gPlatform = nullptr;
  gLockWaitMs = kLockWait.count();
}

}  // namespace zv
