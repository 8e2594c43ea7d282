#pragma once
// `solvane-server --dump`: the stored records on standard output.
#include "Options.h"

namespace zv::server {

// Prints the records the options select; returns the process exit code
// (0, or 1 with a message on standard error when the database cannot be read).
int RunDump(const Options& options);

}  // namespace zv::server
