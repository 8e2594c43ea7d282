#pragma once
// The installer-database interface over msi.dll (MsiEnumProductsW,
// MsiGetProductInfoW). Stateless; results are the functions' own codes.
#include "platform/InstallerDatabase.h"

namespace zv::win32 {

class Win32InstallerDatabase : public platform::InstallerDatabase {
 public:
  uint32_t EnumProduct(uint32_t index, std::wstring& productCode) override;
  uint32_t ProductInfo(const std::wstring& productCode, const std::wstring& property, uint32_t maxChars,
                       std::wstring& value) override;
};

}  // namespace zv::win32
