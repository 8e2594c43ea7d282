#pragma once
// The registry as the core sees it: open or create a key in a hive with an
// access mask (which carries the view flag), then read, write, delete values
// and enumerate subkeys. Results are Windows error codes (0 = success).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

namespace zv::platform {

struct RegValue {
  uint32_t type = win::kRegNone;
  std::vector<uint8_t> data;  // raw bytes as stored (strings are UTF-16LE)
};

// An open key; closing happens when the object is destroyed.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  // Reads a value's type and data. When the data is larger than maxBytes the
  // result is kErrorMoreData, the type is still reported and no data is given.
  virtual uint32_t QueryValue(const std::wstring& name, uint32_t maxBytes, RegValue& out) = 0;
  virtual uint32_t SetValue(const std::wstring& name, uint32_t type, const std::vector<uint8_t>& data) = 0;
  virtual uint32_t DeleteValue(const std::wstring& name) = 0;
  // Name of the subkey at index; kErrorNoMoreItems past the end, kErrorMoreData
  // when the name does not fit in maxChars characters (terminator included).
  virtual uint32_t EnumSubKey(uint32_t index, uint32_t maxChars, std::wstring& name) = 0;
};

class Registry {
 public:
  virtual ~Registry() = default;
  virtual uint32_t OpenKey(win::Hive hive, const std::wstring& path, uint32_t access,
                           std::unique_ptr<RegistryKey>& out) = 0;
  // Opens the key, creating it (and missing parents) when it does not exist.
  virtual uint32_t CreateKey(win::Hive hive, const std::wstring& path, uint32_t access,
                             std::unique_ptr<RegistryKey>& out) = 0;
};

}  // namespace zv::platform
