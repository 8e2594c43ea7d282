#include "platform/win32/Win32InstallerDatabase.h"

#include <windows.h>
#include <msi.h>

#include <vector>

namespace zv::win32 {
namespace {
// A product code: 38 characters and the terminator.
constexpr DWORD kProductCodeChars = 39;
}  // namespace

uint32_t Win32InstallerDatabase::EnumProduct(uint32_t index, std::wstring& productCode) {
  wchar_t code[kProductCodeChars] = {};
  const UINT result = ::MsiEnumProductsW(index, code);
  if (result == ERROR_SUCCESS) productCode.assign(code, wcsnlen(code, kProductCodeChars));
  return result;
}

uint32_t Win32InstallerDatabase::ProductInfo(const std::wstring& productCode, const std::wstring& property,
                                             uint32_t maxChars, std::wstring& value) {
  if (maxChars == 0) return ERROR_INVALID_PARAMETER;
  std::vector<wchar_t> buffer(maxChars, L'\0');
  DWORD size = maxChars;
  const UINT result = ::MsiGetProductInfoW(productCode.c_str(), property.c_str(), buffer.data(), &size);
  if (result == ERROR_SUCCESS) value.assign(buffer.data(), wcsnlen(buffer.data(), maxChars));
  return result;
}

}  // namespace zv::win32
