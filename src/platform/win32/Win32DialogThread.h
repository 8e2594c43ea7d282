#pragma once
// Worker threads of the dialog: a std::thread whose routine reports its end
// through an atomic flag the dialog polls.
#include <functional>
#include <memory>

#include "platform/DialogHost.h"

namespace zv::win32 {

// Starts the routine on a thread of its own; null when no thread could be
// created. The routine must not throw past its end: anything it throws is
// logged and the thread counts as finished. Destroying the returned object
// joins a finished thread and detaches one still running, so the routine may
// only use memory that outlives it (never the object that started it).
// onFinished, when given, runs on the worker thread right after the flag is set.
std::unique_ptr<DialogThread> StartDialogThread(std::function<void()> routine, std::function<void()> onFinished = {});

}  // namespace zv::win32
