#include "settings/RegistryValues.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "fakes/FakeRegistry.h"

namespace zv {
namespace {

using Bytes = std::vector<uint8_t>;
using win::Hive;

constexpr wchar_t kKey[] = L"Software\\Test";

class RegistryValuesTest : public ::testing::Test {
 protected:
  void Store(uint32_t type, const Bytes& data) { registry.SetRaw(Hive::CurrentUser, kKey, L"V", type, data); }
  std::unique_ptr<platform::RegistryKey> Open() {
    registry.CreateKeyPath(Hive::CurrentUser, kKey);
    std::unique_ptr<platform::RegistryKey> key;
    EXPECT_EQ(registry.OpenKey(Hive::CurrentUser, kKey, win::kKeyAllAccess, key), win::kErrorSuccess);
    return key;
  }
  fakes::FakeRegistry registry;
};

TEST_F(RegistryValuesTest, ReadStringTakesOnlyRegSzUpToTheFirstZero) {
  struct Case {
    const char* label;
    uint32_t type;
    Bytes data;
    std::optional<std::wstring> expected;
  };
  const std::vector<Case> cases = {
      {"no terminator", win::kRegSz, {'a', 0, 'b', 0, 'c', 0}, L"abc"},
      {"with terminator", win::kRegSz, {'a', 0, 'b', 0, 0, 0}, L"ab"},
      {"embedded zero", win::kRegSz, {'a', 0, 0, 0, 'c', 0}, L"a"},
      {"odd trailing byte dropped", win::kRegSz, {'a', 0, 'b', 0, 'c'}, L"ab"},
      {"single byte", win::kRegSz, {'a'}, L""},
      {"empty value is present", win::kRegSz, {}, L""},
      {"surrogate pair", win::kRegSz, {0x3D, 0xD8, 0x00, 0xDE}, L"\U0001F600"},
      {"non-ascii unit", win::kRegSz, {0x4A, 0x30}, L"\u304A"},
      {"expand string", win::kRegExpandSz, {'a', 0}, std::nullopt},
      {"dword", win::kRegDword, {1, 0, 0, 0}, std::nullopt},
      {"binary text", win::kRegBinary, {'a', 0}, std::nullopt},
  };
  for (const auto& c : cases) {
    Store(c.type, c.data);
    EXPECT_EQ(ReadStringValue(*Open(), L"V"), c.expected) << c.label;
  }
  EXPECT_EQ(ReadStringValue(*Open(), L"Missing"), std::nullopt);
}

TEST_F(RegistryValuesTest, ReadDwordTakesOnlyFourByteRegDword) {
  struct Case {
    const char* label;
    uint32_t type;
    Bytes data;
    std::optional<uint32_t> expected;
  };
  const std::vector<Case> cases = {
      {"little endian", win::kRegDword, {0x04, 0x03, 0x02, 0x01}, 0x01020304u},
      {"zero", win::kRegDword, {0, 0, 0, 0}, 0u},
      {"all bits", win::kRegDword, {0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu},
      {"two bytes", win::kRegDword, {1, 0}, std::nullopt},
      {"eight bytes", win::kRegDword, {1, 0, 0, 0, 0, 0, 0, 0}, std::nullopt},
      {"empty", win::kRegDword, {}, std::nullopt},
      {"string of four bytes", win::kRegSz, {'1', 0, 0, 0}, std::nullopt},
      {"binary of four bytes", win::kRegBinary, {1, 0, 0, 0}, std::nullopt},
  };
  for (const auto& c : cases) {
    Store(c.type, c.data);
    EXPECT_EQ(ReadDwordValue(*Open(), L"V"), c.expected) << c.label;
  }
  EXPECT_EQ(ReadDwordValue(*Open(), L"Missing"), std::nullopt);
}

// Every string is written with its terminating zero, so an empty one is two
// zero bytes, never a value of no bytes that other readers show as garbage.
TEST_F(RegistryValuesTest, WritesStoreRegSzWithItsTerminatorAndLittleEndianDword) {
  struct Case {
    const char* label;
    std::wstring text;
    Bytes stored;
  };
  const std::vector<Case> cases = {
      {"ascii", L"Zarvo", {'Z', 0, 'a', 0, 'r', 0, 'v', 0, 'o', 0, 0, 0}},
      {"empty", L"", {0, 0}},
      {"surrogate pair and latin one", L"\U0001F600\u00E9", {0x3D, 0xD8, 0x00, 0xDE, 0xE9, 0x00, 0, 0}},
      {"unit with a zero low byte", L"\u0100", {0x00, 0x01, 0, 0}},
  };
  auto key = Open();
  for (const Case& c : cases) {
    ASSERT_EQ(WriteStringValue(*key, L"S", c.text), win::kErrorSuccess) << c.label;
    const auto s = registry.GetRaw(Hive::CurrentUser, kKey, L"S");
    EXPECT_EQ(s.type, win::kRegSz) << c.label;
    EXPECT_EQ(s.data, c.stored) << c.label;
    EXPECT_EQ(ReadStringValue(*key, L"S"), c.text) << c.label;
  }
  ASSERT_EQ(WriteDwordValue(*key, L"D", 0x01020304u), win::kErrorSuccess);
  const auto d = registry.GetRaw(Hive::CurrentUser, kKey, L"D");
  EXPECT_EQ(d.type, win::kRegDword);
  EXPECT_EQ(d.data, (Bytes{0x04, 0x03, 0x02, 0x01}));
}

TEST_F(RegistryValuesTest, WriteReportsTheRegistryError) {
  registry.CreateKeyPath(Hive::CurrentUser, kKey);
  std::unique_ptr<platform::RegistryKey> readOnly;
  ASSERT_EQ(registry.OpenKey(Hive::CurrentUser, kKey, win::kKeyRead, readOnly), win::kErrorSuccess);
  EXPECT_EQ(WriteStringValue(*readOnly, L"S", L"x"), win::kErrorAccessDenied);
  EXPECT_EQ(WriteDwordValue(*readOnly, L"D", 1), win::kErrorAccessDenied);
}

// A key whose answers are scripted, one per query, to show what happens when
// the value changes between the size probe and the read.
class ScriptedKey : public platform::RegistryKey {
 public:
  struct Answer {
    uint32_t result;
    uint32_t type;
    Bytes data;
  };
  explicit ScriptedKey(std::deque<Answer> answers) : answers_(std::move(answers)) {}
  uint32_t QueryValue(const std::wstring&, uint32_t maxBytes, platform::RegValue& out) override {
    maxBytesSeen.push_back(maxBytes);
    if (answers_.empty()) return win::kErrorFileNotFound;
    Answer a = answers_.front();
    answers_.pop_front();
    out.type = a.type;
    out.data = a.data;
    return a.result;
  }
  uint32_t SetValue(const std::wstring&, uint32_t, const Bytes&) override { return win::kErrorAccessDenied; }
  uint32_t DeleteValue(const std::wstring&) override { return win::kErrorAccessDenied; }
  uint32_t EnumSubKey(uint32_t, uint32_t, std::wstring&) override { return win::kErrorNoMoreItems; }
  std::vector<uint32_t> maxBytesSeen;

 private:
  std::deque<Answer> answers_;
};

TEST(RegistryValuesScriptedTest, ReadStringProbesTypeThenRereadsAndChecksItAgain) {
  const Bytes text = {'o', 0, 'k', 0};
  struct Case {
    const char* label;
    std::deque<ScriptedKey::Answer> answers;
    std::optional<std::wstring> expected;
    size_t queries;
  };
  const std::vector<Case> cases = {
      {"probe reports more data", {{win::kErrorMoreData, win::kRegSz, {}}, {0, win::kRegSz, text}}, L"ok", 2},
      {"type changed after the probe",
       {{win::kErrorMoreData, win::kRegSz, {}}, {0, win::kRegBinary, text}},
       std::nullopt,
       2},
      {"second query fails",
       {{win::kErrorMoreData, win::kRegSz, {}}, {win::kErrorFileNotFound, win::kRegNone, {}}},
       std::nullopt,
       2},
      {"wrong type is never copied", {{win::kErrorMoreData, win::kRegBinary, {}}}, std::nullopt, 1},
      {"probe refused", {{win::kErrorAccessDenied, win::kRegSz, {}}}, std::nullopt, 1},
  };
  for (const auto& c : cases) {
    ScriptedKey key(c.answers);
    EXPECT_EQ(ReadStringValue(key, L"V"), c.expected) << c.label;
    ASSERT_EQ(key.maxBytesSeen.size(), c.queries) << c.label;
    EXPECT_EQ(key.maxBytesSeen[0], 0u) << c.label;
  }
}

}  // namespace
}  // namespace zv
