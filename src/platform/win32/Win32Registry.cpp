#include "platform/win32/Win32Registry.h"

#include <vector>

namespace zv::win32 {
namespace {

HKEY HiveHandle(win::Hive hive) {
  switch (hive) {
    case win::Hive::CurrentUser:
      return HKEY_CURRENT_USER;
    case win::Hive::LocalMachine:
      return HKEY_LOCAL_MACHINE;
  }
  return nullptr;
}

class Win32RegistryKey : public platform::RegistryKey {
 public:
  explicit Win32RegistryKey(UniqueHKey key) : key_(std::move(key)) {}

  uint32_t QueryValue(const std::wstring& name, uint32_t maxBytes, platform::RegValue& out) override {
    out.data.clear();
    // The value may change between the size query and the read; ask again
    // when it grew, a few times at most.
    for (int attempt = 0; attempt < 4; ++attempt) {
      DWORD type = REG_NONE;
      DWORD size = 0;
      LSTATUS rc = ::RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, nullptr, &size);
      if (rc != ERROR_SUCCESS) return static_cast<uint32_t>(rc);
      out.type = type;
      if (size > maxBytes) return ERROR_MORE_DATA;
      std::vector<uint8_t> data(size);
      DWORD got = size;
      rc = ::RegQueryValueExW(key_.get(), name.c_str(), nullptr, &type, size ? data.data() : nullptr, &got);
      if (rc == ERROR_MORE_DATA) continue;
      if (rc != ERROR_SUCCESS) return static_cast<uint32_t>(rc);
      data.resize(got);
      out.type = type;
      out.data = std::move(data);
      return ERROR_SUCCESS;
    }
    return ERROR_MORE_DATA;
  }

  uint32_t SetValue(const std::wstring& name, uint32_t type, const std::vector<uint8_t>& data) override {
    static const BYTE kNothing = 0;
    return static_cast<uint32_t>(::RegSetValueExW(key_.get(), name.c_str(), 0, type,
                                                  data.empty() ? &kNothing : data.data(),
                                                  static_cast<DWORD>(data.size())));
  }

  uint32_t DeleteValue(const std::wstring& name) override {
    return static_cast<uint32_t>(::RegDeleteValueW(key_.get(), name.c_str()));
  }

  uint32_t EnumSubKey(uint32_t index, uint32_t maxChars, std::wstring& name) override {
    std::vector<wchar_t> buffer(maxChars + 1, L'\0');
    DWORD length = maxChars;
    const LSTATUS rc =
        ::RegEnumKeyExW(key_.get(), index, buffer.data(), &length, nullptr, nullptr, nullptr, nullptr);
    if (rc != ERROR_SUCCESS) return static_cast<uint32_t>(rc);
    name.assign(buffer.data(), length);
    return ERROR_SUCCESS;
  }

 private:
  UniqueHKey key_;
};

// The key object of an open or create that succeeded.
uint32_t HandOver(LSTATUS result, UniqueHKey key, std::unique_ptr<platform::RegistryKey>& out) {
  out.reset();
  if (result != ERROR_SUCCESS) return static_cast<uint32_t>(result);
  out = std::make_unique<Win32RegistryKey>(std::move(key));
  return ERROR_SUCCESS;
}

}  // namespace

uint32_t Win32Registry::OpenKey(win::Hive hive, const std::wstring& path, uint32_t access,
                                std::unique_ptr<platform::RegistryKey>& out) {
  const HKEY root = HiveHandle(hive);
  UniqueHKey key;
  // The functions leave the handle NULL when they fail.
  const LSTATUS rc = root ? ::RegOpenKeyExW(root, path.c_str(), 0, access, key.put()) : ERROR_INVALID_PARAMETER;
  return HandOver(rc, std::move(key), out);
}

uint32_t Win32Registry::CreateKey(win::Hive hive, const std::wstring& path, uint32_t access,
                                  std::unique_ptr<platform::RegistryKey>& out) {
  const HKEY root = HiveHandle(hive);
  UniqueHKey key;
  const LSTATUS rc = root ? ::RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access,
                                              nullptr, key.put(), nullptr)
                          : ERROR_INVALID_PARAMETER;
  return HandOver(rc, std::move(key), out);
}

}  // namespace zv::win32
