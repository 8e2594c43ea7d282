#pragma once
// Starting programs and threads, and the named event that marks the dialog
// as visible.
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "platform/Platform.h"

namespace zv {

// Starts a program and, when asked, waits for it to end and reads its exit
// code into exitCode (0 otherwise). Elevated starts go through the shell with
// the verb "runas"; plain starts run "\"<path>\" <parameters>", or the
// parameters alone as the whole command line when path is empty. Returns 0, or
// the system error code of the failed start (logged) or of the failed exit-code
// read.
uint32_t StartProcess(const platform::Platform& platform, const std::wstring& path,
                      const std::wstring& parameters, bool wait, uint32_t& exitCode,
                      bool elevated);

// Runs routine on a new thread and hands the thread to the caller in thread
// (a thread still held there is detached first, so it keeps running on its
// own). False, with thread left empty, when routine is empty or no thread can
// be created. An exception leaving routine ends the thread after one log
// line; it never reaches the runtime's terminate handler.
bool StartThread(std::function<void()> routine, std::thread& thread);

// Creates the manual-reset event with that name, which then lives as long as
// the process. False when the name is taken ("SetEvent \"%s\" failed because
// event already exist!" logged) or the event cannot be created.
bool CreateNamedEvent(const platform::Platform& platform, const std::wstring& name);

}  // namespace zv
