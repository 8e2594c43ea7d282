#pragma once
// Every registry value of the client: where it lives, its type and format,
// and its default. Each operation opens its key, does one thing and closes
// the key again; none throws or logs. Reads fall back to their documented
// defaults (missing key or value, wrong type, refused access); failed writes
// are silently lost (for example "LastUpdateCheck" in HKEY_LOCAL_MACHINE for
// a user without administrator rights).
//
// Thread use: holds no state beyond the registry reference, so any thread
// may call it; the registry itself must outlive the store.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/ProgramInfo.h"
#include "platform/Registry.h"

namespace zv {

class SettingsStore {
 public:
  explicit SettingsStore(platform::Registry& registry) : registry_(registry) {}

  // "Debug" (HKCU ClientKey): non-zero asks for the debug message boxes; 0 when unset.
  uint32_t ReadDebugFlag() const;
  // "DebugExchangeDeadlineMs" (HKCU ClientKey, REG_DWORD): a shorter deadline
  // for web-service posts, for tests; nullopt when unset or of another type.
  std::optional<uint32_t> ReadDebugExchangeDeadlineMs() const;
  // "DebugDownloadStallMs" (HKCU ClientKey, REG_DWORD): a shorter stall limit
  // for downloads, for tests; nullopt when unset or of another type.
  std::optional<uint32_t> ReadDebugDownloadStallMs() const;
  // The rule of both debug limits: a value only ever shortens its limit. The
  // value when it is non-zero and below limit; nothing otherwise.
  static std::optional<uint32_t> ShorterDebugLimit(std::optional<uint32_t> debug, uint32_t limit);

  // "PreviewChannel" (HKLM ProductKey) holds exactly 1.
  bool IsPreviewChannel(const ProgramInfo& program) const;

  // "LastUpdateCheck" (HKLM ProductVersionKey) as stored: seconds since 1970
  // in decimal. nullopt when the key or a REG_SZ value is missing.
  std::optional<std::wstring> ReadLastUpdateCheck(const ProgramInfo& program) const;
  // Stores the time in base 10; stub runs store nothing.
  void WriteLastUpdateCheck(const ProgramInfo& program, int64_t secondsSince1970);

  // "UpdateResult" and "UpdateResultString" (HKCU), under ProductKey and
  // then under ProductVersionKey, for the calling product to read.
  void WriteUpdateResult(const ProgramInfo& program, int32_t result, const std::wstring& text);
  void DeleteUpdateResult(const ProgramInfo& program);

  // A hand-set override: the REG_SZ value under HKCU ProductKey, else under
  // HKCU ClientKey, else empty. A product value, even an empty one, hides the
  // client-wide one.
  std::wstring ReadDebugSetting(const ProgramInfo& program, const std::wstring& valueName) const;
  // "DebugUrl_v2": replaces the update server address when not empty.
  std::wstring ReadDebugUrl(const ProgramInfo& program) const;
  // "DebugBannerDownloadUrl_v2", or the debug URL when that is empty.
  std::wstring ReadDebugBannerUrl(const ProgramInfo& program) const;

  // "IgnoreProductVersionUpdate" (HKCU ProductVersionKey): the update version
  // the user declined; "-1" when unset, "" after a clear.
  std::wstring ReadIgnoredVersion(const ProgramInfo& program) const;
  void WriteIgnoredVersion(const ProgramInfo& program, const std::wstring& version);

  // "IgnoreProductMajorVersionUpgrade" (HKCU ProductKey): the declined major
  // version, parsed like _wtoi (text without digits gives 0); -1 when unset.
  int32_t ReadIgnoredUpgrade(const ProgramInfo& program) const;
  void WriteIgnoredUpgrade(const ProgramInfo& program, int32_t majorVersion);

 private:
  std::unique_ptr<platform::RegistryKey> OpenForRead(win::Hive hive, const std::wstring& key) const;
  std::unique_ptr<platform::RegistryKey> CreateForWrite(win::Hive hive, const std::wstring& key) const;
  std::optional<std::wstring> ReadString(win::Hive hive, const std::wstring& key, const std::wstring& name) const;
  void WriteString(win::Hive hive, const std::wstring& key, const std::wstring& name, const std::wstring& text);
  // A REG_DWORD under HKCU ClientKey (the debug values); nullopt when unset.
  std::optional<uint32_t> ReadClientDword(const wchar_t* name) const;

  platform::Registry& registry_;
};

}  // namespace zv
