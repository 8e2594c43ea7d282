// The hardware-address text (adapter choice, format, once per process), the
// operating-system version record and system error texts.
#include "sys/MachineInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "SysFixture.h"
#include "platform/WinTypes.h"
#include "sys/ErrorText.h"

namespace zv {
namespace {

using platform::NetworkAdapter;
using platform::UnicastAddress;

const UnicastAddress kIpv4{win::kAfInet, 16, true, false};
const UnicastAddress kIpv6{win::kAfInet6, 28, true, false};
const UnicastAddress kTransientIpv4{win::kAfInet, 16, true, true};
const UnicastAddress kNotDnsIpv4{win::kAfInet, 16, false, false};
const UnicastAddress kOddLengthIpv4{win::kAfInet, 28, true, false};

const std::vector<uint8_t> kMacA = {0x00, 0x1C, 0x42, 0x0A, 0x3F, 0x09};
const std::vector<uint8_t> kMacB = {0xFF, 0xEE, 0x10, 0x01, 0x00, 0xAB};

class SysMacAddress : public SysFixture {
 protected:
  void SetUp() override {
    SysFixture::SetUp();
    ResetMacAddressForTests();
  }
  void TearDown() override {
    ResetMacAddressForTests();
    SysFixture::TearDown();
  }
};

TEST_F(SysMacAddress, TakesTheFirstUpAdapterWithAUsableIpv4Address) {
  struct Case {
    const char* name;
    std::vector<NetworkAdapter> adapters;
    bool result;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {"one adapter, bytes as %X", {{true, kMacA, {kIpv4}}}, true, L"0:1C:42:A:3F:9"},
      {"upper-case hexadecimal", {{true, kMacB, {kIpv4}}}, true, L"FF:EE:10:1:0:AB"},
      {"only up adapter has IPv6 alone", {{true, kMacA, {kIpv6}}, {false, kMacB, {kIpv4}}}, false, L""},
      {"down adapter skipped", {{false, kMacA, {kIpv4}}, {true, kMacB, {kIpv4}}}, true, L"FF:EE:10:1:0:AB"},
      {"transient address skipped", {{true, kMacA, {kTransientIpv4}}, {true, kMacB, {kIpv4}}}, true,
       L"FF:EE:10:1:0:AB"},
      {"address not DNS-eligible skipped", {{true, kMacA, {kNotDnsIpv4}}, {true, kMacB, {kIpv4}}}, true,
       L"FF:EE:10:1:0:AB"},
      {"socket address not 16 bytes skipped", {{true, kMacA, {kOddLengthIpv4}}, {true, kMacB, {kIpv4}}}, true,
       L"FF:EE:10:1:0:AB"},
      {"a later address of the same adapter qualifies", {{true, kMacA, {kIpv6, kTransientIpv4, kIpv4}}}, true,
       L"0:1C:42:A:3F:9"},
      {"adapter without addresses skipped", {{true, kMacA, {}}, {true, kMacB, {kIpv4}}}, true, L"FF:EE:10:1:0:AB"},
      {"only the first six bytes", {{true, {1, 2, 3, 4, 5, 6, 7, 8}, {kIpv4}}}, true, L"1:2:3:4:5:6"},
      {"missing bytes read as 0", {{true, {0xA1, 0xB2}, {kIpv4}}}, true, L"A1:B2:0:0:0:0"},
      {"no adapters", {}, false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetMacAddressForTests();
    fake.machine.SetAdapters(c.adapters);
    std::wstring text = L"";
    EXPECT_EQ(GetMacAddress(P(), text), c.result);
    EXPECT_EQ(text, c.text);
  }
  EXPECT_TRUE(Logged().empty());
}

TEST_F(SysMacAddress, ComputedOnceAndKeptForTheProcess) {
  fake.machine.SetAdapters({{true, kMacA, {kIpv4}}});
  std::wstring first, second;
  ASSERT_TRUE(GetMacAddress(P(), first));
  fake.machine.SetAdapters({{true, kMacB, {kIpv4}}});
  ASSERT_TRUE(GetMacAddress(P(), second));
  EXPECT_EQ(second, first);
  EXPECT_EQ(fake.machine.AdapterQueries(), 1);
}

TEST_F(SysMacAddress, FailureKeepsNothingSoTheNextCallAsksAgain) {
  fake.machine.SetAdapters({{true, kMacA, {kIpv6}}});
  std::wstring text = L"unchanged";
  EXPECT_FALSE(GetMacAddress(P(), text));
  EXPECT_EQ(text, L"unchanged");
  fake.machine.SetAdapters({{true, kMacA, {kIpv4}}});
  EXPECT_TRUE(GetMacAddress(P(), text));
  EXPECT_EQ(text, L"0:1C:42:A:3F:9");
  EXPECT_EQ(fake.machine.AdapterQueries(), 2);
}

TEST_F(SysMacAddress, FailedAdapterQueries) {
  fake.machine.SetMessage(win::kErrorNotEnoughMemory, L"Not enough memory.\r\n");
  fake.machine.SetAdapters({{true, kMacA, {kIpv4}}}, win::kErrorNotEnoughMemory);
  std::wstring text;
  EXPECT_FALSE(GetMacAddress(P(), text));
  EXPECT_EQ(Logged(), std::vector<std::string>{"malloc ulAdapterAddressesSize failed because: Not enough memory. (8)"});

  constexpr uint32_t kErrorNoData = 232;
  fake.machine.SetAdapters({{true, kMacA, {kIpv4}}}, kErrorNoData);
  EXPECT_FALSE(GetMacAddress(P(), text));
  EXPECT_EQ(Logged().size(), 1u);  // other failures are not logged
  EXPECT_EQ(text, L"");
}

TEST_F(SysMacAddress, ConcurrentFirstCallersAgreeAndAskOnce) {
  fake.machine.SetAdapters({{true, kMacA, {kIpv4}}});
  constexpr int kThreads = 8;
  std::vector<std::wstring> texts(kThreads);
  std::vector<int> results(kThreads, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i) {
    threads.emplace_back([&, i] { results[i] = GetMacAddress(P(), texts[i]) ? 1 : 0; });
  }
  for (auto& t : threads) t.join();
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(results[i], 1);
    EXPECT_EQ(texts[i], L"0:1C:42:A:3F:9");
  }
  EXPECT_EQ(fake.machine.AdapterQueries(), 1);
}

TEST(SysOsVersion, CopiesTheRecordOrZeroesItOnFailure) {
  fakes::FakePlatform fake;
  platform::OsVersionRecord record;
  record.major = 99;
  record.servicePack = L"stale";
  EXPECT_EQ(GetOsVersion(fake.platform, record), 0);
  EXPECT_EQ(record.size, 284u);
  EXPECT_EQ(record.major, 10u);
  EXPECT_EQ(record.build, 19045u);
  EXPECT_EQ(record.servicePack, L"");

  platform::OsVersionRecord seven;
  seven.size = 284;
  seven.major = 6;
  seven.minor = 1;
  seven.build = 7601;
  seven.servicePack = L"Service Pack 1";
  seven.servicePackMajor = 1;
  fake.machine.SetOsVersion(seven);
  EXPECT_EQ(GetOsVersion(fake.platform, record), 0);
  EXPECT_EQ(record.minor, 1u);
  EXPECT_EQ(record.servicePack, L"Service Pack 1");
  EXPECT_EQ(record.servicePackMajor, 1);

  constexpr int32_t kStatusDllNotFound = static_cast<int32_t>(0xC0000135);
  fake.machine.SetOsVersion(seven, kStatusDllNotFound);
  EXPECT_EQ(GetOsVersion(fake.platform, record), kStatusDllNotFound);
  EXPECT_EQ(record.size, 0u);
  EXPECT_EQ(record.major, 0u);
  EXPECT_EQ(record.servicePack, L"");
}

TEST(SysErrorText, SystemMessageWithoutLineBreaksAndTheCode) {
  fakes::FakePlatform fake;
  fake.machine.SetMessage(77, L"First line.\r\nSecond line.\r\n");
  struct Case {
    uint32_t code;
    std::wstring text;
  };
  for (const Case& c : std::vector<Case>{{5, L"Access is denied. (5)"}, {77, L"First line.Second line. (77)"}}) {
    fake.machine.SetLastError(c.code);
    EXPECT_EQ(GetErrorText(fake.machine), c.text);
    EXPECT_EQ(GetErrorText(fake.machine, c.code), c.text);
  }
}

TEST(SysErrorText, CodeWithoutMessageGivesTheBracketedCode) {
  fakes::FakePlatform fake;
  fake.machine.SetLastError(1223);
  const std::wstring text = GetErrorText(fake.machine);
  EXPECT_EQ(text.substr(text.find_first_not_of(L' ')), L"(1223)");
}

}  // namespace
}  // namespace zv
