#include "platform/win32/Win32InstallerDatabase.h"

#include <windows.h>
#include <msi.h>

#include <vector>

#include "platform/win32/LoadedLibrary.h"

namespace zv::win32 {
namespace {
// A product code: 38 characters and the terminator.
constexpr DWORD kProductCodeChars = 39;

// The msi.dll functions, loaded once, on the first query. When the library
// or a function is missing, `failure` holds the system error code and every
// query returns it, so that the source reads as one with no products.
struct MsiFunctions {
  DWORD failure = ERROR_SUCCESS;
  decltype(&::MsiEnumProductsW) enumProducts = nullptr;
  decltype(&::MsiGetProductInfoW) getProductInfo = nullptr;
};

MsiFunctions LoadMsi() {
  MsiFunctions functions;
  UniqueModule module(LoadSystemLibrary(L"msi.dll"));
  functions.failure = LoadFailure(module && FindFunction(module.get(), "MsiEnumProductsW", functions.enumProducts) &&
                                  FindFunction(module.get(), "MsiGetProductInfoW", functions.getProductInfo));
  if (functions.failure == ERROR_SUCCESS) module.release();  // kept for the rest of the process
  return functions;
}

const MsiFunctions& Msi() {
  static const MsiFunctions functions = LoadMsi();
  return functions;
}
}  // namespace

uint32_t Win32InstallerDatabase::EnumProduct(uint32_t index, std::wstring& productCode) {
  const MsiFunctions& msi = Msi();
  if (msi.failure != ERROR_SUCCESS) return msi.failure;
  wchar_t code[kProductCodeChars] = {};
  const UINT result = msi.enumProducts(index, code);
  if (result == ERROR_SUCCESS) productCode.assign(code, wcsnlen(code, kProductCodeChars));
  return result;
}

uint32_t Win32InstallerDatabase::ProductInfo(const std::wstring& productCode, const std::wstring& property,
                                             uint32_t maxChars, std::wstring& value) {
  if (maxChars == 0) return ERROR_INVALID_PARAMETER;
  const MsiFunctions& msi = Msi();
  if (msi.failure != ERROR_SUCCESS) return msi.failure;
  std::vector<wchar_t> buffer(maxChars, L'\0');
  DWORD size = maxChars;
  const UINT result = msi.getProductInfo(productCode.c_str(), property.c_str(), buffer.data(), &size);
  if (result == ERROR_SUCCESS) value.assign(buffer.data(), wcsnlen(buffer.data(), maxChars));
  return result;
}

}  // namespace zv::win32
