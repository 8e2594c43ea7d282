#pragma once
// Decimal numbers read from texts the way the C runtime's _wtoi/atoi read
// them: leading white space, an optional sign, then digits up to the first
// other character. No digits gives 0; values beyond the 32-bit range are
// clamped to it.
#include <cstdint>
#include <string_view>

namespace zv {

int32_t ParseLeadingInt(std::wstring_view text);
int32_t ParseLeadingInt(std::string_view text);
// The same for a 64-bit number (seconds since 1970 beyond 2038).
int64_t ParseLeadingInt64(std::wstring_view text);

}  // namespace zv
