#include "app/ProgramRecord.h"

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

}  // namespace

bool SetProgramInfo(const ProgramInfo& fromCommandLine) {
  std::unique_lock<std::recursive_timed_mutex> lock(gRecordMutex, std::defer_lock);
  if (!lock.try_lock_for(kLockWait)) return false;

  ProgramInfo record = fromCommandLine;
  ProductLookup lookup(gPlatform);
  if (!lookup.Complete(record)) {
    gSharedRecord.reset();
    return false;
  }
  if (!gSharedRecord) gSharedRecord = std::make_unique<ProgramInfo>();
  *gSharedRecord = record;
  return true;
}

ProgramInfo GetProgramInfo() {
  std::unique_lock<std::recursive_timed_mutex> lock(gRecordMutex, std::defer_lock);
  if (!lock.try_lock_for(kLockWait)) {
    // Someone holds the record for longer than any detection takes: go on
    // with what exists rather than wait forever.
    return gSharedRecord ? *gSharedRecord : ProgramInfo();
  }
  if (!gSharedRecord) {
    auto record = std::make_unique<ProgramInfo>();
    ProductLookup(gPlatform).BuildFromExecutable(*record);
    gSharedRecord = std::move(record);
  }
  return *gSharedRecord;
}

void AttachProgramRecord(const platform::Platform* platform) {
  std::lock_guard<std::recursive_timed_mutex> lock(gRecordMutex);
  gPlatform = platform;
}

void ResetProgramRecordForTests() {
  std::lock_guard<std::recursive_timed_mutex> lock(gRecordMutex);
  gSharedRecord.reset();
  gPlatform = nullptr;
}

}  // namespace zv
