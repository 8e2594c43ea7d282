#pragma once
// The one process-wide ProgramInfo. SetProgramInfo completes a record through
// product detection and makes it the shared one; GetProgramInfo hands out a
// copy of the shared record, building it first when there is none.
//
// Thread safety: creation, completion and replacement run under a recursive
// mutex with 30-second waits. The record handed out is a copy, so a caller
// never holds a reference into a record that a later SetProgramInfo replaces
// or deletes.
#include <chrono>
#include <mutex>

#include "app/ProgramInfo.h"
#include "platform/Platform.h"

namespace zv {

// Completes the record through product detection and copies it into the
// shared one (created when missing). False, with the shared record deleted,
// when the record names nothing usable or no detection strategy finds the
// product; false, with the shared record created but left as it was, when
// the sibling product's edition key cannot be opened; false, with nothing
// changed, when the lock cannot be had within 30 seconds.
bool SetProgramInfo(const ProgramInfo& fromCommandLine);

// A copy of the shared record, created by product detection when missing.
// When the lock cannot be had in time: a fresh empty record, with an error
// logged; the shared record is neither read nor changed (its holder may be
// replacing or deleting it), so a record is always handed out.
ProgramInfo GetProgramInfo();

// Gives product detection the operating system (composition root and tests).
void AttachProgramRecord(const platform::Platform* platform);

// Test support: the lock wait (30 seconds until reset).
void SetProgramRecordWaitForTests(std::chrono::milliseconds wait);

// Test support: the record's lock, held until the returned object lets it go,
// as a thread busy with the record holds it.
std::unique_lock<std::recursive_timed_mutex> HoldProgramRecordForTests();

// Test support: deletes the shared record, forgets the platform and restores
// the lock wait.
void ResetProgramRecordForTests();

}  // namespace zv
