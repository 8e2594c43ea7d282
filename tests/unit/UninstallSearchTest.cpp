/*
 * Tests FindUninstallEntry and ReadMachineGuid against a fake registry. FindUninstallEntry
 * enumerates the subkeys of the 64-bit Uninstall key under the local machine hive. It compares a
 * named value with the wanted text, ignoring ASCII case and one trailing backslash, and among the
 * matches picks the largest InstallDate, with ties going to the entry enumerated last. The search
 * opens keys with read access only, skips over-long names and failing indices, and leaves the
 * output untouched when nothing matches. ReadMachineGuid reads MachineGuid from the 64-bit
 * Cryptography key and rejects a binary value.
 */
#include "settings/UninstallSearch.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/FakeRegistry.h"

namespace zv {
namespace {

using Bytes = std::vector<uint8_t>;
using win::Hive;

// The 64-bit Uninstall path the search reads. kWow64Uninstall holds the entries of the 32-bit
// view, which the search does not see.
const std::wstring kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::wstring kWow64Uninstall = L"Software\\WOW6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Encodes text as little-endian UTF-16 bytes, the form a registry string value holds, with an
// optional two-byte zero terminator. Only the low 16 bits of each wchar_t are kept.
Bytes Utf16(const std::wstring& text, bool terminated = false) {
  Bytes bytes;
  for (wchar_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>((c >> 8) & 0xFF));
  }
  if (terminated) bytes.insert(bytes.end(), {0, 0});
  return bytes;
}

class UninstallSearchTest : public ::testing::Test {
 protected:
  // Writes InstallLocation, plus InstallDate only when a date is given, under the named subkey of
  // kUninstall in the local machine hive.
  void AddEntry(const std::wstring& subkey, const std::wstring& location,
                std::optional<std::wstring> date = std::nullopt) {
    registry().SetString(Hive::LocalMachine, kUninstall + L"\\" + subkey, L"InstallLocation", location);
    if (date) registry().SetString(Hive::LocalMachine, kUninstall + L"\\" + subkey, L"InstallDate", *date);
  }
  // Returns the matched subkey's name, or nullopt when FindUninstallEntry reports no match.
  std::optional<std::wstring> Find(const std::wstring& text, const std::wstring& valueName = L"InstallLocation") {
    std::wstring subkey;
    if (!FindUninstallEntry(registry(), valueName, text, subkey)) return std::nullopt;
    return subkey;
  }
  // Replaces the fake, so each table case starts from an empty registry. Any reference obtained
  // from registry() before a Reset no longer refers to a live object.
  void Reset() { registry_ = std::make_unique<fakes::FakeRegistry>(); }
  fakes::FakeRegistry& registry() { return *registry_; }

 private:
  std::unique_ptr<fakes::FakeRegistry> registry_ = std::make_unique<fakes::FakeRegistry>();
};

// Two spellings of one folder both match; the later date wins, and on equal
// dates (missing or unreadable ones count as 0) the entry enumerated last.
TEST_F(UninstallSearchTest, LargestInstallDateWinsAndTiesGoToTheLastEntry) {
  struct Case {
    const char* label;
    std::optional<std::wstring> dateA, dateB;
    std::wstring winner;
  };
  // Dates compare as numbers read from the value's start after leading blanks, stopping at the
  // first non-digit. "abc" reads as 0, so it ties with a missing date and B wins as the later
  // entry. {C} has the largest date but names another folder, so it is never picked.
  const std::vector<Case> cases = {
      {"A newer", L"20240102", L"20240101", L"{A}"},
      {"B newer", L"20240101", L"20240102", L"{B}"},
      {"equal dates", L"20240101", L"20240101", L"{B}"},
      {"no dates", std::nullopt, std::nullopt, L"{B}"},
      {"only A dated", L"20240101", std::nullopt, L"{A}"},
      {"A not a number", L"abc", std::nullopt, L"{B}"},
      {"leading blanks and trailing text", L"  20240105 x", L"20240104", L"{A}"},
  };
  for (const auto& c : cases) {
    Reset();
    // {A} and {B} differ only in ASCII case and a trailing backslash, so both match the wanted
    // text and only the date or the order decides between them.
    AddEntry(L"{A}", L"C:\\Program Files\\P\\", c.dateA);
    AddEntry(L"{B}", L"c:\\program files\\p", c.dateB);
    AddEntry(L"{C}", L"C:\\Program Files\\Q", L"29991231");
    EXPECT_EQ(Find(L"C:\\Program Files\\P"), c.winner) << c.label;
  }
}

TEST_F(UninstallSearchTest, ComparesIgnoringAsciiCaseAndOneTrailingBackslash) {
  struct Case {
    const char* label;
    std::wstring stored;
    std::wstring wanted;
    bool found;
  };
  // Apart from ASCII case and at most one trailing backslash on each side, the comparison is
  // exact. A second backslash, a difference in the case of a non-ASCII letter, or a mere prefix
  // all fail. An empty stored value is skipped, so even an empty wanted text finds nothing.
  const std::vector<Case> cases = {
      {"same", L"C:\\P", L"C:\\P", true},
      {"backslash on the wanted text", L"C:\\P", L"C:\\P\\", true},
      {"backslash on both", L"C:\\P\\", L"c:\\p\\", true},
      {"only one backslash removed", L"C:\\P\\\\", L"C:\\P", false},
      {"non-ASCII letters keep their case", L"C:\\\u00C9", L"c:\\\u00E9", false},
      {"prefix only", L"C:\\Program Files\\P2", L"C:\\Program Files\\P", false},
      {"empty value skipped", L"", L"", false},
  };
  for (const auto& c : cases) {
    Reset();
    AddEntry(L"{E}", c.stored);
    EXPECT_EQ(Find(c.wanted).has_value(), c.found) << c.label;
  }
}

TEST_F(UninstallSearchTest, TakesAnyValueTypeAsTextWithinTheBuffer) {
  const std::wstring name129(129, L'x');
  const std::wstring name130(130, L'y');
  struct Case {
    const char* label;
    uint32_t type;
    Bytes data;
    std::wstring wanted;
    bool found;
  };
  // The value type is not checked; the bytes are read as UTF-16 text up to the first zero unit.
  // The buffer takes 130 units: 129 characters plus the terminator fit, while 130 characters plus
  // the terminator do not, and that entry then does not match.
  const std::vector<Case> cases = {
      {"terminated string", win::kRegSz, Utf16(L"C:\\P", true), L"C:\\P", true},
      {"expandable string", win::kRegExpandSz, Utf16(L"C:\\P"), L"C:\\P", true},
      {"binary text", win::kRegBinary, Utf16(L"C:\\P"), L"C:\\P", true},
      {"text ends at the first zero", win::kRegSz, Utf16(std::wstring(L"C:\\P\0junk", 9)), L"C:\\P", true},
      {"129 characters and zero fit", win::kRegSz, Utf16(name129, true), name129, true},
      {"130 characters and zero do not", win::kRegSz, Utf16(name130, true), name130, false},
  };
  for (const auto& c : cases) {
    Reset();
    registry().SetRaw(Hive::LocalMachine, kUninstall + L"\\{T}", L"InstallLocation", c.type, c.data);
    EXPECT_EQ(Find(c.wanted).has_value(), c.found) << c.label;
  }
}

TEST_F(UninstallSearchTest, FindsEntriesWithReadAccessOnlySoUsersWithoutAdminRightsDoToo) {
  AddEntry(L"{P}", L"C:\\P");
  // With the local machine hive read-only, any write access would fail. Every recorded access must
  // be a plain open with the same access mask, and the first access must be the Uninstall key
  // itself.
  registry().SetLocalMachineReadOnly(true);
  EXPECT_EQ(Find(L"C:\\P"), L"{P}");
  for (const auto& access : registry().Accesses()) {
    EXPECT_FALSE(access.create);
    EXPECT_EQ(access.hive, Hive::LocalMachine);
    EXPECT_EQ(access.access, 0x20119u) << std::string(access.path.begin(), access.path.end());
  }
  EXPECT_EQ(registry().Accesses().front().path, kUninstall);
}

TEST_F(UninstallSearchTest, SearchesByAnyValueName) {
  // Two entries hold the same text under different value names. Only the entry whose text sits
  // under the requested name matches, and ASCII case is ignored there too.
  registry().SetString(Hive::LocalMachine, kUninstall + L"\\{S}", L"ProgramName", L"Zarvo Stowling");
  AddEntry(L"{T}", L"Zarvo Stowling");
  EXPECT_EQ(Find(L"zarvo stowling", L"ProgramName"), L"{S}");
}

TEST_F(UninstallSearchTest, EntriesOfThe32BitViewAreNotSeen) {
  // An entry that exists only under the WOW6432Node path is not found.
  registry().SetString(Hive::LocalMachine, kWow64Uninstall + L"\\{W}", L"InstallLocation", L"C:\\P");
  EXPECT_EQ(Find(L"C:\\P"), std::nullopt);
}

TEST_F(UninstallSearchTest, SubkeyNameTooLongIsSkippedAndTheSearchGoesOn) {
  // The first entry has the latest date, but its 261-character name does not fit the enumeration
  // buffer. It is skipped rather than ending the search, so {Z} still matches, and a 260-character
  // name is read in full.
  AddEntry(L"A" + std::wstring(260, L'x'), L"C:\\P", L"20990101");  // 261 characters: does not fit
  AddEntry(L"B" + std::wstring(259, L'x'), L"C:\\Q");               // 260 characters: fits
  AddEntry(L"{Z}", L"C:\\P");
  EXPECT_EQ(Find(L"C:\\P"), L"{Z}");
  EXPECT_EQ(Find(L"C:\\Q"), L"B" + std::wstring(259, L'x'));
}

TEST_F(UninstallSearchTest, NoMatchLeavesTheOutputAsItWas) {
  AddEntry(L"{A}", L"C:\\P");
  std::wstring subkey = L"unchanged";
  EXPECT_FALSE(FindUninstallEntry(registry(), L"InstallLocation", L"C:\\Other", subkey));
  EXPECT_EQ(subkey, L"unchanged");

  fakes::FakeRegistry empty;  // no Uninstall key at all
  EXPECT_FALSE(FindUninstallEntry(empty, L"InstallLocation", L"C:\\P", subkey));
  EXPECT_EQ(subkey, L"unchanged");
}

// A registry whose Uninstall key fails every enumeration with an error other
// than the end of the list.
class BrokenEnumRegistry : public platform::Registry {
 public:
  // A key whose every enumeration fails with access denied, counted in the shared counter. Value
  // reads report not found, and writes and deletes are denied.
  class Key : public platform::RegistryKey {
   public:
    explicit Key(uint32_t& calls) : calls_(calls) {}
    uint32_t QueryValue(const std::wstring&, uint32_t, platform::RegValue&) override { return win::kErrorFileNotFound; }
    uint32_t SetValue(const std::wstring&, uint32_t, const Bytes&) override { return win::kErrorAccessDenied; }
    uint32_t DeleteValue(const std::wstring&) override { return win::kErrorAccessDenied; }
    uint32_t EnumSubKey(uint32_t, uint32_t, std::wstring&) override {
      ++calls_;
      return win::kErrorAccessDenied;
    }

   private:
    uint32_t& calls_;
  };
  // Every open succeeds, so the search gets as far as enumerating the Uninstall key and meets only
  // errors there.
  uint32_t OpenKey(Hive, const std::wstring&, uint32_t, std::unique_ptr<platform::RegistryKey>& out) override {
    out = std::make_unique<Key>(enumCalls);
    return win::kErrorSuccess;
  }
  uint32_t CreateKey(Hive, const std::wstring&, uint32_t, std::unique_ptr<platform::RegistryKey>&) override {
    return win::kErrorAccessDenied;
  }
  // Enumeration attempts summed over every key opened from this registry.
  uint32_t enumCalls = 0;
};

// Since no call ever returns end of list, only a limit on the index can stop the search. The
// search must still return false.
TEST(UninstallSearchBoundTest, EnumerationThatNeverEndsStops) {
  BrokenEnumRegistry broken;
  std::wstring subkey;
  EXPECT_FALSE(FindUninstallEntry(broken, L"InstallLocation", L"C:\\P", subkey));
  EXPECT_GT(broken.enumCalls, 1000u);     // errors skip the index, they do not end the search
  EXPECT_LE(broken.enumCalls, 100001u);   // but the search does end
}

TEST_F(UninstallSearchTest, MachineGuidIsTheRegSzOfThe64BitView) {
  const std::wstring key = L"SOFTWARE\\Microsoft\\Cryptography";
  // The "unchanged" marker shows that each failing read leaves the output as it was.
  std::wstring guid = L"unchanged";
  EXPECT_FALSE(ReadMachineGuid(registry(), guid));
  EXPECT_EQ(guid, L"unchanged");

  // A GUID stored only in the 32-bit view is not read.
  registry().SetString(Hive::LocalMachine, L"Software\\WOW6432Node\\Microsoft\\Cryptography", L"MachineGuid", L"wow");
  EXPECT_FALSE(ReadMachineGuid(registry(), guid));

  // A binary value is rejected even though its bytes are text, so this read checks the value type,
  // unlike FindUninstallEntry.
  registry().SetRaw(Hive::LocalMachine, key, L"MachineGuid", win::kRegBinary, Utf16(L"bin"));
  EXPECT_FALSE(ReadMachineGuid(registry(), guid));
  EXPECT_EQ(guid, L"unchanged");

  // The hive is read-only when the GUID is read, so ReadMachineGuid must succeed with read access
  // alone.
  registry().SetLocalMachineReadOnly(true);
  registry().SetRaw(Hive::LocalMachine, key, L"MachineGuid", win::kRegSz,
                  Utf16(L"0b5c3a9e-1d2f-4e6a-8b7c-9d0e1f2a3b4c", true));
  ASSERT_TRUE(ReadMachineGuid(registry(), guid));
  EXPECT_EQ(guid, L"0b5c3a9e-1d2f-4e6a-8b7c-9d0e1f2a3b4c");
}

}  // namespace
}  // namespace zv
