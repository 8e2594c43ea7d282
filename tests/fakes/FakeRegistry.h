#pragma once
// An in-memory registry of a 64-bit Windows as a 32-bit process sees it:
// key and value names are case-insensitive, HKLM\Software without the 64-bit
// view flag is redirected to HKLM\Software\WOW6432Node, subkeys enumerate in
// alphabetical order, and every open and create is recorded for assertions.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace zv::fakes {

class FakeRegistry : public platform::Registry {
 public:
  struct Access {
    win::Hive hive;
    std::wstring path;   // as asked, before redirection
    uint32_t access;
    bool create;
  };

  uint32_t OpenKey(win::Hive hive, const std::wstring& path, uint32_t access,
                   std::unique_ptr<platform::RegistryKey>& out) override;
  uint32_t CreateKey(win::Hive hive, const std::wstring& path, uint32_t access,
                     std::unique_ptr<platform::RegistryKey>& out) override;

  // Direct set-up and inspection, by the key's real (64-bit view) path.
  // SetString stores the text with its terminating zero, as Windows' tools do.
  void SetString(win::Hive hive, const std::wstring& key, const std::wstring& name, const std::wstring& value);
  void SetDword(win::Hive hive, const std::wstring& key, const std::wstring& name, uint32_t value);
  void SetRaw(win::Hive hive, const std::wstring& key, const std::wstring& name, uint32_t type,
              const std::vector<uint8_t>& data);
  void CreateKeyPath(win::Hive hive, const std::wstring& key);
  bool HasKey(win::Hive hive, const std::wstring& key) const;
  bool HasValue(win::Hive hive, const std::wstring& key, const std::wstring& name) const;
  // The value as stored; type kRegNone and no data when absent.
  platform::RegValue GetRaw(win::Hive hive, const std::wstring& key, const std::wstring& name) const;
  // A REG_SZ value as text: the stored bytes as UTF-16LE up to the first zero
  // unit (the terminator, when the value has one).
  std::wstring GetString(win::Hive hive, const std::wstring& key, const std::wstring& name) const;

  // Keys of HKLM that refuse anything beyond read access (a user without
  // administrator rights).
  void SetLocalMachineReadOnly(bool readOnly) { hklmReadOnly_ = readOnly; }

  std::vector<Access> Accesses() const;
  void ClearAccesses();

  // Internal: used by the key objects.
  struct Value {
    std::wstring name;
    platform::RegValue value;
  };
  struct Key {
    std::wstring name;                  // last path element, as first created
    std::map<std::wstring, Value> values;  // by lower-case name
  };
  std::mutex& Mutex() const { return mutex_; }
  Key* FindKey(const std::wstring& fullKey);
  std::vector<std::wstring> SubKeyNames(const std::wstring& fullKey) const;

 private:
  std::wstring Resolve(win::Hive hive, const std::wstring& path, uint32_t access) const;
  Key& Ensure(const std::wstring& fullKey);

  mutable std::mutex mutex_;
  std::map<std::wstring, Key> keys_;  // by lower-case "hive\path"
  std::vector<Access> accesses_;
  bool hklmReadOnly_ = false;
};

}  // namespace zv::fakes
