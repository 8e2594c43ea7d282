#pragma once
// Typed reads and writes of single values in an open registry key. Strings
// are REG_SZ holding UTF-16LE bytes and a terminating zero (values written by
// others without it read the same); numbers are REG_DWORD of four bytes.
// Nothing here throws or logs: reads give nullopt for a missing value, a
// refused query or a value of another type or size; writes return the
// registry's error code (0 = success).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace zv {

// The text of a REG_SZ value, up to its first zero character; a trailing odd
// byte is dropped. nullopt when the value is missing, not REG_SZ, or changes
// type between the size probe and the read.
std::optional<std::wstring> ReadStringValue(platform::RegistryKey& key, const std::wstring& name);

// A REG_DWORD value of exactly four bytes; nullopt otherwise.
std::optional<uint32_t> ReadDwordValue(platform::RegistryKey& key, const std::wstring& name);

// Any value of at most maxBytes bytes taken as UTF-16LE text up to the first
// zero, whatever its stored type. nullopt when it is missing or larger.
std::optional<std::wstring> ReadValueAsText(platform::RegistryKey& key, const std::wstring& name,
                                            uint32_t maxBytes);

// Stores text as REG_SZ: two bytes per UTF-16 unit and the terminating zero
// (an empty text is two zero bytes), as every reader of the registry expects.
uint32_t WriteStringValue(platform::RegistryKey& key, const std::wstring& name, const std::wstring& text);

// The two conversions behind the string functions above.
// The bytes WriteStringValue stores: UTF-16LE and a zero unit.
std::vector<uint8_t> ToRegSzBytes(const std::wstring& text);
// The text of stored bytes, with or without the terminator: UTF-16LE units up
// to the first zero unit or the last whole unit (a trailing odd byte is dropped).
std::wstring FromRegSzBytes(const std::vector<uint8_t>& bytes);

// Stores a REG_DWORD, little-endian.
uint32_t WriteDwordValue(platform::RegistryKey& key, const std::wstring& name, uint32_t value);

}  // namespace zv
