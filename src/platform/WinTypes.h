#pragma once
// Numeric constants of the operating system that cross the platform seam.
// The core uses these instead of the Windows headers; the values are the
// documented Windows ones, so the Win32 layer passes them through unchanged.
#include <cstdint>

namespace zv::win {

// System error codes (GetLastError, registry results).
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorInvalidParameter = 87;
constexpr uint32_t kErrorBufferOverflow = 111;
constexpr uint32_t kErrorAlreadyExists = 183;
constexpr uint32_t kErrorMoreData = 234;
constexpr uint32_t kErrorNoMoreItems = 259;
constexpr uint32_t kErrorUnsupportedType = 1630;
constexpr uint32_t kErrorInvalidFunction = 1;

// Registry hives (the predefined HKEY values).
enum class Hive : uint32_t {
  CurrentUser = 0x80000001u,
  LocalMachine = 0x80000002u,
};

// Registry access rights and view flags.
constexpr uint32_t kKeyRead = 0x20019;                 // KEY_READ
constexpr uint32_t kKeyAllAccess = 0xF003F;            // KEY_ALL_ACCESS
constexpr uint32_t kKeyReadSetCreate = 0x2001F;        // read + set value + create sub key
constexpr uint32_t kKeyWow64_64 = 0x100;               // KEY_WOW64_64KEY
constexpr uint32_t kKeyWow64_32 = 0x200;               // KEY_WOW64_32KEY

// Registry value types.
constexpr uint32_t kRegNone = 0;
constexpr uint32_t kRegSz = 1;
constexpr uint32_t kRegExpandSz = 2;
constexpr uint32_t kRegBinary = 3;
constexpr uint32_t kRegDword = 4;
constexpr uint32_t kRegQword = 11;

// Address families and adapter states (IP Helper).
constexpr uint16_t kAfInet = 2;
constexpr uint16_t kAfInet6 = 23;

// Language identifiers the client knows by number.
constexpr uint32_t kLangGerman = 1031;
constexpr uint32_t kLangEnglish = 1033;
constexpr uint32_t kLangJapanese = 1041;

}  // namespace zv::win
