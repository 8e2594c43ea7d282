#include "fakes/FakeInstallerDatabase.h"

#include "platform/WinTypes.h"

namespace zv::fakes {
namespace {
constexpr uint32_t kErrorUnknownProduct = 1605;
constexpr uint32_t kErrorUnknownProperty = 1608;
}  // namespace

uint32_t FakeInstallerDatabase::EnumProduct(uint32_t index, std::wstring& productCode) {
  std::lock_guard<std::mutex> lock(mutex_);
  ++enumCalls_;
  if (failError_ != 0 && index >= failIndex_) return failError_;
  if (index >= products_.size()) return win::kErrorNoMoreItems;
  productCode = products_[index].code;
  return win::kErrorSuccess;
}

uint32_t FakeInstallerDatabase::ProductInfo(const std::wstring& productCode, const std::wstring& property,
                                            uint32_t maxChars, std::wstring& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Product& product : products_) {
    if (product.code != productCode) continue;
    if (auto error = product.errors.find(property); error != product.errors.end()) return error->second;
    auto found = product.properties.find(property);
    if (found == product.properties.end()) return kErrorUnknownProperty;
    if (found->second.size() + 1 > maxChars) return win::kErrorMoreData;
    value = found->second;
    return win::kErrorSuccess;
  }
  return kErrorUnknownProduct;
}

FakeInstallerDatabase::Product& FakeInstallerDatabase::Add(const std::wstring& code, const std::wstring& folder,
                                                           const std::wstring& name, const std::wstring& version,
                                                           const std::wstring& date, const std::wstring& language) {
  std::lock_guard<std::mutex> lock(mutex_);
  products_.push_back({code,
                       {{L"InstallLocation", folder},
                        {L"ProductName", name},
                        {L"VersionString", version},
                        {L"InstallDate", date},
                        {L"Language", language}},
                       {}});
  return products_.back();
}

int FakeInstallerDatabase::EnumCalls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return enumCalls_;
}

}  // namespace zv::fakes
