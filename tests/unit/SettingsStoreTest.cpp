#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fakes/FakeRegistry.h"
#include "settings/RegistryKeys.h"

namespace zv {
namespace {

using Bytes = std::vector<uint8_t>;
using win::Hive;

const std::wstring kClient = L"Software\\Zarvo\\Zarvo Solvane";
const std::wstring kProduct = kClient + L"\\Zarvo Stowling";
const std::wstring kVersion = kProduct + L"\\4.10.16";
constexpr uint32_t kRead = 0x20119;
constexpr uint32_t kWrite = 0xF013F;

Bytes Utf16(const std::wstring& ascii) {
  Bytes bytes;
  for (wchar_t c : ascii) {
    bytes.push_back(static_cast<uint8_t>(c));
    bytes.push_back(0);
  }
  return bytes;
}

// A string as the store writes it: its UTF-16LE bytes and the terminating zero.
Bytes Stored(const std::wstring& ascii) {
  Bytes bytes = Utf16(ascii);
  bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

// The path the same key has in the 32-bit view of HKLM.
std::wstring Wow64Path(const std::wstring& key) { return L"Software\\WOW6432Node" + key.substr(8); }

std::wstring Show(const std::optional<std::wstring>& text) { return text ? *text : L"<none>"; }

class SettingsStoreTest : public ::testing::Test {
 protected:
  SettingsStoreTest() {
    program.ProgramName = L"Zarvo Stowling";
    program.ProgramVersionNumber = L"4.10.16";
  }
  fakes::FakeRegistry registry;
  SettingsStore store{registry};
  ProgramInfo program;
};

TEST_F(SettingsStoreTest, KeysAreBuiltFromTheRecord) {
  EXPECT_EQ(std::wstring(ClientKey), kClient);
  EXPECT_EQ(ProductKey(program), kProduct);
  EXPECT_EQ(ProductVersionKey(program), kVersion);
}

// Every value the store reads: where it lives, how its key is opened, what
// it holds and what it reads as when it cannot be used.
struct ReadCase {
  const char* label;
  Hive hive;
  std::wstring key;
  std::wstring value;
  uint32_t access;  // of every open the read makes
  uint32_t type;
  Bytes stored;
  std::wstring expected;
  std::wstring fallback;
  std::function<std::wstring(const SettingsStore&, const ProgramInfo&)> read;
};

std::vector<ReadCase> ReadCases() {
  return {
      {"Debug", Hive::CurrentUser, kClient, L"Debug", 0x2001F, win::kRegDword, {7, 0, 0, 0}, L"7", L"0",
       [](const SettingsStore& s, const ProgramInfo&) { return std::to_wstring(s.ReadDebugFlag()); }},
      {"PreviewChannel", Hive::LocalMachine, kProduct, L"PreviewChannel", kRead, win::kRegDword, {1, 0, 0, 0},
       L"1", L"0",
       [](const SettingsStore& s, const ProgramInfo& p) { return std::to_wstring(s.IsPreviewChannel(p)); }},
      {"LastUpdateCheck", Hive::LocalMachine, kVersion, L"LastUpdateCheck", kRead, win::kRegSz,
       Utf16(L"1796685775"), L"1796685775", L"<none>",
       [](const SettingsStore& s, const ProgramInfo& p) { return Show(s.ReadLastUpdateCheck(p)); }},
      {"DebugUrl_v2 of the product", Hive::CurrentUser, kProduct, L"DebugUrl_v2", kRead, win::kRegSz,
       Utf16(L"https://p/"), L"https://p/", L"",
       [](const SettingsStore& s, const ProgramInfo& p) { return s.ReadDebugUrl(p); }},
      {"DebugUrl_v2 of the client", Hive::CurrentUser, kClient, L"DebugUrl_v2", kRead, win::kRegSz,
       Utf16(L"https://c/"), L"https://c/", L"",
       [](const SettingsStore& s, const ProgramInfo& p) { return s.ReadDebugUrl(p); }},
      {"DebugBannerDownloadUrl_v2 of the product", Hive::CurrentUser, kProduct, L"DebugBannerDownloadUrl_v2", kRead,
       win::kRegSz, Utf16(L"https://b/"), L"https://b/", L"",
       [](const SettingsStore& s, const ProgramInfo& p) { return s.ReadDebugBannerUrl(p); }},
      {"DebugBannerDownloadUrl_v2 of the client", Hive::CurrentUser, kClient, L"DebugBannerDownloadUrl_v2", kRead,
       win::kRegSz, Utf16(L"https://cb/"), L"https://cb/", L"",
       [](const SettingsStore& s, const ProgramInfo& p) { return s.ReadDebugBannerUrl(p); }},
      {"IgnoreProductVersionUpdate", Hive::CurrentUser, kVersion, L"IgnoreProductVersionUpdate", kRead, win::kRegSz,
       Utf16(L"4.10.17"), L"4.10.17", L"-1",
       [](const SettingsStore& s, const ProgramInfo& p) { return s.ReadIgnoredVersion(p); }},
      {"IgnoreProductMajorVersionUpgrade", Hive::CurrentUser, kProduct, L"IgnoreProductMajorVersionUpgrade", kRead,
       win::kRegSz, Utf16(L"5"), L"5", L"-1",
       [](const SettingsStore& s, const ProgramInfo& p) { return std::to_wstring(s.ReadIgnoredUpgrade(p)); }},
  };
}

TEST_F(SettingsStoreTest, ReadsFallBackWhenNothingIsStoredAndOpenWithTheirAccess) {
  for (const auto& c : ReadCases()) {
    registry.ClearAccesses();
    EXPECT_EQ(c.read(store, program), c.fallback) << c.label;
    const auto accesses = registry.Accesses();
    bool openedKey = false;
    for (const auto& a : accesses) {
      EXPECT_FALSE(a.create) << c.label;
      EXPECT_EQ(a.hive, c.hive) << c.label;
      EXPECT_EQ(a.access, c.access) << c.label;
      openedKey = openedKey || a.path == c.key;
    }
    EXPECT_TRUE(openedKey) << c.label;
    EXPECT_FALSE(registry.HasKey(c.hive, c.key)) << c.label << ": a read must not create its key";
  }
}

TEST_F(SettingsStoreTest, ReadsTheStoredValue) {
  for (const auto& c : ReadCases()) {
    fakes::FakeRegistry fresh;
    SettingsStore s(fresh);
    fresh.SetRaw(c.hive, c.key, c.value, c.type, c.stored);
    EXPECT_EQ(c.read(s, program), c.expected) << c.label;
  }
}

TEST_F(SettingsStoreTest, ValuesOfAnotherTypeSizeViewOrHiveReadAsTheDefault) {
  for (const auto& c : ReadCases()) {
    const bool isDword = c.type == win::kRegDword;
    struct Misplaced {
      const char* what;
      Hive hive;
      std::wstring key;
      uint32_t type;
      Bytes data;
    };
    std::vector<Misplaced> misplaced = {
        {"other type", c.hive, c.key, isDword ? win::kRegSz : win::kRegDword, isDword ? Utf16(L"7") : Bytes{1, 0, 0, 0}},
        {"expandable string / binary", c.hive, c.key, isDword ? win::kRegBinary : win::kRegExpandSz, c.stored},
        {"other hive", c.hive == Hive::LocalMachine ? Hive::CurrentUser : Hive::LocalMachine, c.key, c.type, c.stored},
    };
    if (isDword) {
      misplaced.push_back({"two bytes", c.hive, c.key, c.type, {c.stored[0], 0}});
      misplaced.push_back({"eight bytes", c.hive, c.key, c.type, {c.stored[0], 0, 0, 0, 0, 0, 0, 0}});
    }
    if (c.hive == Hive::LocalMachine) {
      misplaced.push_back({"32-bit view", c.hive, Wow64Path(c.key), c.type, c.stored});
    }
    for (const auto& m : misplaced) {
      fakes::FakeRegistry fresh;
      SettingsStore s(fresh);
      fresh.SetRaw(m.hive, m.key, c.value, m.type, m.data);
      EXPECT_EQ(c.read(s, program), c.fallback) << c.label << ": " << m.what;
    }
  }
}

// Every value the store writes, with the bytes it must leave behind.
struct WriteCase {
  const char* label;
  std::function<void(SettingsStore&, const ProgramInfo&)> write;
  Hive hive;
  std::vector<std::wstring> keys;
  std::wstring value;
  uint32_t type;
  Bytes expected;
};

std::vector<WriteCase> WriteCases() {
  return {
      // 7 December 2026 23:22:55 UTC: ten characters, twenty bytes, no terminator.
      {"LastUpdateCheck", [](SettingsStore& s, const ProgramInfo& p) { s.WriteLastUpdateCheck(p, 1796685775); },
       Hive::LocalMachine, {kVersion}, L"LastUpdateCheck", win::kRegSz, Stored(L"1796685775")},
      {"UpdateResult", [](SettingsStore& s, const ProgramInfo& p) { s.WriteUpdateResult(p, 1, L"New!"); },
       Hive::CurrentUser, {kProduct, kVersion}, L"UpdateResult", win::kRegDword, {1, 0, 0, 0}},
      {"UpdateResultString", [](SettingsStore& s, const ProgramInfo& p) { s.WriteUpdateResult(p, 1, L"New!"); },
       Hive::CurrentUser, {kProduct, kVersion}, L"UpdateResultString", win::kRegSz, Stored(L"New!")},
      {"IgnoreProductVersionUpdate",
       [](SettingsStore& s, const ProgramInfo& p) { s.WriteIgnoredVersion(p, L"4.10.17"); }, Hive::CurrentUser,
       {kVersion}, L"IgnoreProductVersionUpdate", win::kRegSz, Stored(L"4.10.17")},
      {"IgnoreProductMajorVersionUpgrade", [](SettingsStore& s, const ProgramInfo& p) { s.WriteIgnoredUpgrade(p, -5); },
       Hive::CurrentUser, {kProduct}, L"IgnoreProductMajorVersionUpgrade", win::kRegSz, Stored(L"-5")},
  };
}

TEST_F(SettingsStoreTest, WritesCreateTheirKeysAndStoreTheExactBytes) {
  for (const auto& c : WriteCases()) {
    fakes::FakeRegistry fresh;
    SettingsStore s(fresh);
    c.write(s, program);
    for (const auto& key : c.keys) {
      const platform::RegValue stored = fresh.GetRaw(c.hive, key, c.value);
      EXPECT_EQ(stored.type, c.type) << c.label;
      EXPECT_EQ(stored.data, c.expected) << c.label;
    }
    const auto accesses = fresh.Accesses();
    ASSERT_EQ(accesses.size(), c.keys.size()) << c.label;
    for (size_t i = 0; i < accesses.size(); ++i) {
      EXPECT_TRUE(accesses[i].create) << c.label;
      EXPECT_EQ(accesses[i].hive, c.hive) << c.label;
      EXPECT_EQ(accesses[i].path, c.keys[i]) << c.label;
      EXPECT_EQ(accesses[i].access, kWrite) << c.label;
    }
    if (c.hive == Hive::LocalMachine) {
      EXPECT_FALSE(fresh.HasKey(c.hive, Wow64Path(c.keys[0]))) << c.label << ": written to the 32-bit view";
    }
  }
}

TEST_F(SettingsStoreTest, LastUpdateCheckIsBase10OfTheWholeTimeValue) {
  const std::vector<std::pair<int64_t, std::wstring>> cases = {
      {0, L"0"}, {-1, L"-1"}, {1796685775, L"1796685775"}, {4102444800, L"4102444800"},
      {INT64_MAX, L"9223372036854775807"}, {INT64_MIN, L"-9223372036854775808"},
  };
  for (const auto& [seconds, text] : cases) {
    store.WriteLastUpdateCheck(program, seconds);
    EXPECT_EQ(registry.GetRaw(Hive::LocalMachine, kVersion, L"LastUpdateCheck").data, Stored(text));
    EXPECT_EQ(store.ReadLastUpdateCheck(program), text);
  }
}

TEST_F(SettingsStoreTest, StubRunNeverWritesLastUpdateCheck) {
  program.IsStubExe = 1;
  store.WriteLastUpdateCheck(program, 1796685775);
  EXPECT_TRUE(registry.Accesses().empty());
  EXPECT_FALSE(registry.HasKey(Hive::LocalMachine, kVersion));
}

TEST_F(SettingsStoreTest, WriteRefusedWithoutAdministratorRightsIsLostQuietly) {
  registry.SetLocalMachineReadOnly(true);
  store.WriteLastUpdateCheck(program, 1796685775);
  EXPECT_FALSE(registry.HasValue(Hive::LocalMachine, kVersion, L"LastUpdateCheck"));
  EXPECT_EQ(store.ReadLastUpdateCheck(program), std::nullopt);
  // The values of the current user are not affected.
  store.WriteIgnoredUpgrade(program, 6);
  EXPECT_EQ(store.ReadIgnoredUpgrade(program), 6);
}

TEST_F(SettingsStoreTest, IgnoredUpgradeParsesLikeWtoi) {
  const std::vector<std::pair<std::wstring, int32_t>> cases = {
      {L"abc", 0}, {L"", 0}, {L"7", 7}, {L"  -12x", -12}, {L"+3", 3}, {L"2147483648", 2147483647},
  };
  for (const auto& [text, expected] : cases) {
    registry.SetString(Hive::CurrentUser, kProduct, L"IgnoreProductMajorVersionUpgrade", text);
    EXPECT_EQ(store.ReadIgnoredUpgrade(program), expected) << std::string(text.begin(), text.end());
  }
  for (int32_t major : {0, -1, 12, INT32_MIN}) {
    store.WriteIgnoredUpgrade(program, major);
    EXPECT_EQ(store.ReadIgnoredUpgrade(program), major);
  }
}

TEST_F(SettingsStoreTest, ClearedIgnoredVersionReadsEmptyNotMinusOne) {
  store.WriteIgnoredVersion(program, L"4.10.17");
  EXPECT_EQ(store.ReadIgnoredVersion(program), L"4.10.17");
  store.WriteIgnoredVersion(program, L"");
  EXPECT_EQ(store.ReadIgnoredVersion(program), L"");
  EXPECT_EQ(registry.GetRaw(Hive::CurrentUser, kVersion, L"IgnoreProductVersionUpdate").data, (Bytes{0, 0}));
}

TEST_F(SettingsStoreTest, IgnoredVersionStartsAfreshForEveryVersion) {
  store.WriteIgnoredVersion(program, L"4.10.17");
  program.ProgramVersionNumber = L"4.10.17";
  EXPECT_EQ(store.ReadIgnoredVersion(program), L"-1");
}

TEST_F(SettingsStoreTest, ProductDebugSettingHidesTheClientOneEvenWhenEmpty) {
  struct Case {
    const char* label;
    std::optional<std::wstring> productUrl, clientUrl, productBanner, clientBanner;
    std::wstring url, banner;
  };
  const std::vector<Case> cases = {
      {"nothing", {}, {}, {}, {}, L"", L""},
      {"client url only", {}, L"https://c/", {}, {}, L"https://c/", L"https://c/"},
      {"empty product url hides client url", L"", L"https://c/", {}, {}, L"", L""},
      {"product url wins", L"https://p/", L"https://c/", {}, {}, L"https://p/", L"https://p/"},
      {"client banner", L"https://p/", {}, {}, L"https://cb/", L"https://p/", L"https://cb/"},
      {"product banner wins", {}, {}, L"https://pb/", L"https://cb/", L"", L"https://pb/"},
      {"empty product banner hides client banner, url used", L"https://p/", {}, L"", L"https://cb/", L"https://p/",
       L"https://p/"},
  };
  for (const auto& c : cases) {
    fakes::FakeRegistry fresh;
    SettingsStore s(fresh);
    auto put = [&](const std::wstring& key, const wchar_t* name, const std::optional<std::wstring>& text) {
      if (text) fresh.SetString(Hive::CurrentUser, key, name, *text);
    };
    put(kProduct, L"DebugUrl_v2", c.productUrl);
    put(kClient, L"DebugUrl_v2", c.clientUrl);
    put(kProduct, L"DebugBannerDownloadUrl_v2", c.productBanner);
    put(kClient, L"DebugBannerDownloadUrl_v2", c.clientBanner);
    EXPECT_EQ(s.ReadDebugUrl(program), c.url) << c.label;
    EXPECT_EQ(s.ReadDebugBannerUrl(program), c.banner) << c.label;
    EXPECT_EQ(s.ReadDebugSetting(program, L"DebugUrl_v2"), c.url) << c.label;
  }
}

TEST_F(SettingsStoreTest, PreviewChannelCountsOnlyTheValueOne) {
  for (uint32_t value : {0u, 2u, 0x101u, 0xFFFFFFFFu}) {
    registry.SetDword(Hive::LocalMachine, kProduct, L"PreviewChannel", value);
    EXPECT_FALSE(store.IsPreviewChannel(program)) << value;
  }
  registry.SetDword(Hive::LocalMachine, kProduct, L"PreviewChannel", 1);
  EXPECT_TRUE(store.IsPreviewChannel(program));
}

TEST_F(SettingsStoreTest, UpdateResultIsStoredTwiceAndDeletedFromBothKeys) {
  store.WriteUpdateResult(program, -1, L"Es l\u00E4uft");
  for (const auto& key : {kProduct, kVersion}) {
    EXPECT_EQ(registry.GetRaw(Hive::CurrentUser, key, L"UpdateResult").data, (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(registry.GetString(Hive::CurrentUser, key, L"UpdateResultString"), L"Es l\u00E4uft");
  }
  registry.SetString(Hive::CurrentUser, kProduct, L"IgnoreProductMajorVersionUpgrade", L"5");

  registry.ClearAccesses();
  store.DeleteUpdateResult(program);
  for (const auto& key : {kProduct, kVersion}) {
    EXPECT_FALSE(registry.HasValue(Hive::CurrentUser, key, L"UpdateResult"));
    EXPECT_FALSE(registry.HasValue(Hive::CurrentUser, key, L"UpdateResultString"));
  }
  EXPECT_TRUE(registry.HasValue(Hive::CurrentUser, kProduct, L"IgnoreProductMajorVersionUpgrade"));
  for (const auto& a : registry.Accesses()) {
    EXPECT_EQ(a.hive, Hive::CurrentUser);
    EXPECT_EQ(a.access, kWrite);
  }
}

TEST_F(SettingsStoreTest, DeletingWithoutStoredResultCreatesNothing) {
  store.DeleteUpdateResult(program);
  EXPECT_FALSE(registry.HasKey(Hive::CurrentUser, kProduct));
  EXPECT_FALSE(registry.HasKey(Hive::CurrentUser, kVersion));
}

}  // namespace
}  // namespace zv
