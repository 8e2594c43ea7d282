#pragma once
// The message boxes a tester asks for with the "Debug" value: they mark the
// start and end of a run and the moment before a worker starts.
#include "platform/Platform.h"

namespace zv {

// Shows text in a box captioned "Debug" when the debug flag is set.
void ShowDebugBox(const platform::Platform& platform, const wchar_t* text);

}  // namespace zv
