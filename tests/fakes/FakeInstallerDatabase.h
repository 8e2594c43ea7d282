#pragma once
// An installer database in memory: products in registration order, each
// with its properties; a property can be made to fail with an error code.
// Values that do not fit the caller's buffer fail with kErrorMoreData, as
// MsiGetProductInfoW does.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/InstallerDatabase.h"

namespace zv::fakes {

class FakeInstallerDatabase : public platform::InstallerDatabase {
 public:
  struct Product {
    std::wstring code;
    std::map<std::wstring, std::wstring> properties;  // by exact property name
    std::map<std::wstring, uint32_t> errors;          // property -> error code
  };

  uint32_t EnumProduct(uint32_t index, std::wstring& productCode) override;
  uint32_t ProductInfo(const std::wstring& productCode, const std::wstring& property, uint32_t maxChars,
                       std::wstring& value) override;

  // A product with the usual six properties; empty texts are stored as empty
  // values. The reference holds until the next Add.
  Product& Add(const std::wstring& code, const std::wstring& folder, const std::wstring& name,
               const std::wstring& version = L"1.0", const std::wstring& date = L"20240102",
               const std::wstring& language = L"1033");
  // EnumProduct fails with this code from index on (0 = never).
  void FailEnumerationAt(uint32_t index, uint32_t error) {
    failIndex_ = index;
    failError_ = error;
  }
  int EnumCalls() const;

 private:
  mutable std::mutex mutex_;
  std::vector<Product> products_;
  uint32_t failIndex_ = 0;
  uint32_t failError_ = 0;
  int enumCalls_ = 0;
};

}  // namespace zv::fakes
