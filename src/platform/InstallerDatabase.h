#pragma once
// The products registered with the Windows Installer, as the core reads them.
// Results are Windows error codes (0 = success).
#include <cstdint>
#include <string>

namespace zv::platform {

class InstallerDatabase {
 public:
  virtual ~InstallerDatabase() = default;
  // The product code ("{...}", 38 characters) at index: 0 with the code,
  // kErrorNoMoreItems after the last product, another error code otherwise.
  virtual uint32_t EnumProduct(uint32_t index, std::wstring& productCode) = 0;
  // A product property read into a buffer of maxChars characters (terminator
  // included): 0 with the value; kErrorMoreData when it does not fit (value
  // left empty); another error code when the product or property is unknown.
  virtual uint32_t ProductInfo(const std::wstring& productCode, const std::wstring& property,
                               uint32_t maxChars, std::wstring& value) = 0;
};

}  // namespace zv::platform
