#include "settings/RegistryValues.h"

#include <limits>
#include <vector>

#include "settings/TextConversions.h"

namespace zv {

std::vector<uint8_t> ToRegSzBytes(const std::wstring& text) {
  std::vector<uint8_t> bytes = ToUtf16LeBytes(text);
  bytes.push_back(0);
  bytes.push_back(0);
  return bytes;
}

std::wstring FromRegSzBytes(const std::vector<uint8_t>& bytes) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto unit = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  return FromUtf16Units(units);
}

std::optional<std::wstring> ReadStringValue(platform::RegistryKey& key, const std::wstring& name) {
  // Probe the type first so that a large value of another type is never copied.
  platform::RegValue probe;
  const uint32_t probed = key.QueryValue(name, 0, probe);
  if (probed != win::kErrorSuccess && probed != win::kErrorMoreData) return std::nullopt;
  if (probe.type != win::kRegSz) return std::nullopt;

  platform::RegValue value;
  if (key.QueryValue(name, std::numeric_limits<uint32_t>::max(), value) != win::kErrorSuccess) {
    return std::nullopt;
  }
  if (value.type != win::kRegSz) return std::nullopt;
  return FromRegSzBytes(value.data);
}

std::optional<uint32_t> ReadDwordValue(platform::RegistryKey& key, const std::wstring& name) {
  platform::RegValue value;
  if (key.QueryValue(name, 4, value) != win::kErrorSuccess) return std::nullopt;
  if (value.type != win::kRegDword || value.data.size() != 4) return std::nullopt;
  return uint32_t{value.data[0]} | uint32_t{value.data[1]} << 8 | uint32_t{value.data[2]} << 16 |
         uint32_t{value.data[3]} << 24;
}

std::optional<std::wstring> ReadValueAsText(platform::RegistryKey& key, const std::wstring& name,
                                            uint32_t maxBytes) {
  platform::RegValue value;
  if (key.QueryValue(name, maxBytes, value) != win::kErrorSuccess) return std::nullopt;
  return FromRegSzBytes(value.data);
}

uint32_t WriteStringValue(platform::RegistryKey& key, const std::wstring& name, const std::wstring& text) {
  return key.SetValue(name, win::kRegSz, ToRegSzBytes(text));
}

uint32_t WriteDwordValue(platform::RegistryKey& key, const std::wstring& name, uint32_t value) {
  return key.SetValue(name, win::kRegDword,
                      {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                       static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
}

}  // namespace zv
