#include "platform/win32/Win32Platform.h"
// Filled in once every Windows implementation exists.
