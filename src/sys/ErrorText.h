#pragma once
#include <string>

#include "platform/Machine.h"

namespace zv {

// The system message for the calling thread's last-error code, with every
// carriage return and line feed removed, followed by " (<code>)". Only the
// bracketed code when the system has no message.
std::wstring GetErrorText(platform::Machine& machine);
std::wstring GetErrorText(platform::Machine& machine, uint32_t code);

}  // namespace zv
