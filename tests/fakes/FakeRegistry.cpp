#include "fakes/FakeRegistry.h"

#include <algorithm>
#include <cwctype>

#include "settings/TextConversions.h"

namespace zv::fakes {
namespace {

std::wstring Lower(std::wstring text) {
  for (auto& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

std::wstring TrimSlashes(std::wstring path) {
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  while (!path.empty() && path.front() == L'\\') path.erase(path.begin());
  return path;
}

std::wstring HiveName(win::Hive hive) {
  return hive == win::Hive::CurrentUser ? L"HKCU" : L"HKLM";
}

constexpr uint32_t kKeySetValue = 0x2;
constexpr uint32_t kKeyEnumerate = 0x8;

class FakeKey : public platform::RegistryKey {
 public:
  FakeKey(FakeRegistry& registry, std::wstring fullKey, uint32_t access)
      : registry_(registry), fullKey_(std::move(fullKey)), access_(access) {}

  uint32_t QueryValue(const std::wstring& name, uint32_t maxBytes, platform::RegValue& out) override {
    std::lock_guard<std::mutex> guard(registry_.Mutex());
    FakeRegistry::Key* key = registry_.FindKey(fullKey_);
    if (key == nullptr) return win::kErrorFileNotFound;
    auto it = key->values.find(Lower(name));
    if (it == key->values.end()) return win::kErrorFileNotFound;
    out.type = it->second.value.type;
    if (it->second.value.data.size() > maxBytes) {
      out.data.clear();
      return win::kErrorMoreData;
    }
    out.data = it->second.value.data;
    return win::kErrorSuccess;
  }

  uint32_t SetValue(const std::wstring& name, uint32_t type, const std::vector<uint8_t>& data) override {
    if ((access_ & kKeySetValue) == 0) return win::kErrorAccessDenied;
    std::lock_guard<std::mutex> guard(registry_.Mutex());
    FakeRegistry::Key* key = registry_.FindKey(fullKey_);
    if (key == nullptr) return win::kErrorFileNotFound;
    key->values[Lower(name)] = FakeRegistry::Value{name, platform::RegValue{type, data}};
    return win::kErrorSuccess;
  }

  uint32_t DeleteValue(const std::wstring& name) override {
    if ((access_ & kKeySetValue) == 0) return win::kErrorAccessDenied;
    std::lock_guard<std::mutex> guard(registry_.Mutex());
    FakeRegistry::Key* key = registry_.FindKey(fullKey_);
    if (key == nullptr) return win::kErrorFileNotFound;
    return key->values.erase(Lower(name)) ? win::kErrorSuccess : win::kErrorFileNotFound;
  }

  uint32_t EnumSubKey(uint32_t index, uint32_t maxChars, std::wstring& name) override {
    if ((access_ & kKeyEnumerate) == 0) return win::kErrorAccessDenied;
    std::lock_guard<std::mutex> guard(registry_.Mutex());
    const std::vector<std::wstring> names = registry_.SubKeyNames(fullKey_);
    if (index >= names.size()) return win::kErrorNoMoreItems;
    if (names[index].size() + 1 > maxChars) return win::kErrorMoreData;
    name = names[index];
    return win::kErrorSuccess;
  }

 private:
  FakeRegistry& registry_;
  std::wstring fullKey_;
  uint32_t access_;
};

}  // namespace

std::wstring FakeRegistry::Resolve(win::Hive hive, const std::wstring& path, uint32_t access) const {
  std::wstring clean = TrimSlashes(path);
  const std::wstring lower = Lower(clean);
  const bool software = lower == L"software" || lower.rfind(L"software\\", 0) == 0;
  const bool redirected = lower.find(L"wow6432node") != std::wstring::npos;
  if (hive == win::Hive::LocalMachine && software && !redirected && (access & win::kKeyWow64_64) == 0) {
    clean = L"Software\\WOW6432Node" + clean.substr(8);
  }
  return HiveName(hive) + L"\\" + clean;
}

FakeRegistry::Key* FakeRegistry::FindKey(const std::wstring& fullKey) {
  auto it = keys_.find(Lower(fullKey));
  return it == keys_.end() ? nullptr : &it->second;
}

FakeRegistry::Key& FakeRegistry::Ensure(const std::wstring& fullKey) {
  size_t pos = 0;
  Key* last = nullptr;
  while (true) {
    pos = fullKey.find(L'\\', pos + 1);
    const std::wstring prefix = fullKey.substr(0, pos);
    Key& key = keys_[Lower(prefix)];
    if (key.name.empty()) key.name = prefix.substr(prefix.rfind(L'\\') + 1);
    last = &key;
    if (pos == std::wstring::npos) break;
  }
  return *last;
}

std::vector<std::wstring> FakeRegistry::SubKeyNames(const std::wstring& fullKey) const {
  const std::wstring prefix = Lower(fullKey) + L"\\";
  std::vector<std::wstring> names;
  for (const auto& [lowerPath, key] : keys_) {
    if (lowerPath.rfind(prefix, 0) == 0 && lowerPath.find(L'\\', prefix.size()) == std::wstring::npos) {
      names.push_back(key.name);
    }
  }
  return names;  // std::map keeps them in lower-case alphabetical order
}

uint32_t FakeRegistry::OpenKey(win::Hive hive, const std::wstring& path, uint32_t access,
                               std::unique_ptr<platform::RegistryKey>& out) {
  std::lock_guard<std::mutex> guard(mutex_);
  accesses_.push_back(Access{hive, path, access, false});
  out.reset();
  if (hive == win::Hive::LocalMachine && hklmReadOnly_ && (access & ~win::kKeyRead & ~0x300u) != 0) {
    return win::kErrorAccessDenied;
  }
  const std::wstring full = Resolve(hive, path, access);
  if (FindKey(full) == nullptr) return win::kErrorFileNotFound;
  out = std::make_unique<FakeKey>(*this, full, access);
  return win::kErrorSuccess;
}

uint32_t FakeRegistry::CreateKey(win::Hive hive, const std::wstring& path, uint32_t access,
                                 std::unique_ptr<platform::RegistryKey>& out) {
  std::lock_guard<std::mutex> guard(mutex_);
  accesses_.push_back(Access{hive, path, access, true});
  out.reset();
  if (hive == win::Hive::LocalMachine && hklmReadOnly_) return win::kErrorAccessDenied;
  const std::wstring full = Resolve(hive, path, access);
  Ensure(full);
  out = std::make_unique<FakeKey>(*this, full, access);
  return win::kErrorSuccess;
}

void FakeRegistry::SetRaw(win::Hive hive, const std::wstring& key, const std::wstring& name, uint32_t type,
                          const std::vector<uint8_t>& data) {
  std::lock_guard<std::mutex> guard(mutex_);
  Key& k = Ensure(HiveName(hive) + L"\\" + TrimSlashes(key));
  k.values[Lower(name)] = Value{name, platform::RegValue{type, data}};
}

void FakeRegistry::SetString(win::Hive hive, const std::wstring& key, const std::wstring& name,
                             const std::wstring& value) {
  // With the terminating zero, as Windows' own tools store a string.
  std::vector<uint8_t> bytes = ToUtf16LeBytes(value);
  bytes.insert(bytes.end(), {0, 0});
  SetRaw(hive, key, name, win::kRegSz, bytes);
}

void FakeRegistry::SetDword(win::Hive hive, const std::wstring& key, const std::wstring& name, uint32_t value) {
  SetRaw(hive, key, name, win::kRegDword,
         {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)});
}

void FakeRegistry::CreateKeyPath(win::Hive hive, const std::wstring& key) {
  std::lock_guard<std::mutex> guard(mutex_);
  Ensure(HiveName(hive) + L"\\" + TrimSlashes(key));
}

bool FakeRegistry::HasKey(win::Hive hive, const std::wstring& key) const {
  std::lock_guard<std::mutex> guard(mutex_);
  return keys_.count(Lower(HiveName(hive) + L"\\" + TrimSlashes(key))) != 0;
}

platform::RegValue FakeRegistry::GetRaw(win::Hive hive, const std::wstring& key, const std::wstring& name) const {
  std::lock_guard<std::mutex> guard(mutex_);
  auto k = keys_.find(Lower(HiveName(hive) + L"\\" + TrimSlashes(key)));
  if (k == keys_.end()) return {};
  auto v = k->second.values.find(Lower(name));
  if (v == k->second.values.end()) return {};
  return v->second.value;
}

bool FakeRegistry::HasValue(win::Hive hive, const std::wstring& key, const std::wstring& name) const {
  std::lock_guard<std::mutex> guard(mutex_);
  auto k = keys_.find(Lower(HiveName(hive) + L"\\" + TrimSlashes(key)));
  return k != keys_.end() && k->second.values.count(Lower(name)) != 0;
}

std::wstring FakeRegistry::GetString(win::Hive hive, const std::wstring& key, const std::wstring& name) const {
  const platform::RegValue raw = GetRaw(hive, key, name);
  std::u16string units;
  for (size_t i = 0; i + 1 < raw.data.size(); i += 2) {
    const auto unit = static_cast<char16_t>(raw.data[i] | (raw.data[i + 1] << 8));
    if (unit == 0) break;  // the terminator, when the value has one
    units.push_back(unit);
  }
  return FromUtf16Units(units);
}

std::vector<FakeRegistry::Access> FakeRegistry::Accesses() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return accesses_;
}

void FakeRegistry::ClearAccesses() {
  std::lock_guard<std::mutex> guard(mutex_);
  accesses_.clear();
}

}  // namespace zv::fakes
