#include "app/ProgramRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "ProductFixture.h"
#include "log/Log.h"

namespace zv {
namespace {

class ProgramRecord : public ProductFixture {
 protected:
  void SetUp() override {
    ProductFixture::SetUp();
    AddUninstallEntry(L"{P}", {{L"ProgramName", L"P"}, {L"DisplayName", L"Tom & Jerry"},
                               {L"InstallLocation", L"C:\\P\\"}});
  }
};

TEST_F(ProgramRecord, AFoundProductBecomesTheSharedRecordWithItsLabel) {
  ProgramInfo given;
  given.ProgramName = L"P";
  given.ProgramLanguage = 0;
  ASSERT_TRUE(SetProgramInfo(given));
  const ProgramInfo shared = GetProgramInfo();
  EXPECT_EQ(shared.ProgramName, L"Tom & Jerry");
  EXPECT_EQ(shared.DisplayNameLabel, L"Tom && Jerry");
  EXPECT_EQ(shared.ProgramLanguage, 0) << "language 0 stays 0; the system default is looked up where used";
}

TEST_F(ProgramRecord, OnlyANameOrFolderIsSearchedForAndAStubNeedsNoSearch) {
  struct Case {
    const char* name;
    ProgramInfo info;
    bool found;
    bool searched;
  };
  std::vector<Case> cases(5);
  cases[0] = {"nothing", {}, false, false};
  cases[1] = {"program name", {}, true, true};
  cases[1].info.ProgramName = L"P";
  cases[2] = {"a display name alone is nothing to search by", {}, false, false};
  cases[2].info.DisplayName = L"D";
  cases[3] = {"install folder", {}, true, true};
  cases[3].info.InstalledLocation = L"C:\\P\\";
  cases[4] = {"stub run", {}, true, false};
  cases[4].info.IsStubExe = 1;
  for (const Case& c : cases) {
    ResetProgramRecordForTests();
    AttachProgramRecord(&fake.platform);
    fake.registry.ClearAccesses();
    EXPECT_EQ(SetProgramInfo(c.info), c.found) << c.name;
    bool searchedUninstall = false;
    for (const auto& access : fake.registry.Accesses()) {
      searchedUninstall = searchedUninstall || access.path.find(L"\\Uninstall") != std::wstring::npos;
    }
    EXPECT_EQ(searchedUninstall, c.searched) << c.name;
  }
}

TEST_F(ProgramRecord, AnUnusableRecordDeletesTheSharedOne) {
  ASSERT_TRUE(SetProgramInfo(CompleteCommandLine(L"Named")));
  ProgramInfo nothing;
  nothing.ProgramVersionNumber = L"1.0";  // a version alone names nothing
  EXPECT_FALSE(SetProgramInfo(nothing));
  // The next reader builds a new record instead of finding the old one.
  EXPECT_EQ(GetProgramInfo().ProgramName, L"Unknown");
}

TEST_F(ProgramRecord, GetBeforeSetCreatesARecordThatSetThenReplaces) {
  EXPECT_EQ(GetProgramInfo().ProgramName, L"Unknown");
  ProgramInfo given = CompleteCommandLine(L"Later");
  given.FileList = {L"a"};
  ASSERT_TRUE(SetProgramInfo(given));
  EXPECT_EQ(GetProgramInfo().ProgramName, L"Later");
  EXPECT_EQ(GetProgramInfo().FileList, std::vector<std::wstring>{L"a"});
}

// A reader that cannot get the lock in time never touches the shared record
// (its holder may be changing or deleting it): it gets an empty record of its
// own, the shared one stays as it is, and the wait is logged.
TEST_F(ProgramRecord, AReaderThatWaitsInVainGetsAFreshEmptyRecord) {
  OpenLog(L"P");
  ASSERT_TRUE(SetProgramInfo(CompleteCommandLine(L"Alpha")));
  SetProgramRecordWaitForTests(std::chrono::milliseconds(20));
  std::promise<void> held;
  std::promise<void> release;
  std::thread holder([&] {
    const auto lock = HoldProgramRecordForTests();
    held.set_value();
    release.get_future().wait();
  });
  held.get_future().wait();
  const ProgramInfo seen = GetProgramInfo();
  release.set_value();
  holder.join();

  EXPECT_EQ(seen, ProgramInfo());
  EXPECT_EQ(GetProgramInfo().ProgramName, L"Alpha") << "the shared record is kept";
  const auto lines = fake.LevelMessages();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "ERR The program record stayed locked for 20 ms; an empty record is used."),
            lines.end());
}

TEST_F(ProgramRecord, ReadersOnOtherThreadsAlwaysSeeAWholeRecord) {
  const ProgramInfo a = CompleteCommandLine(L"Alpha");
  const ProgramInfo b = CompleteCommandLine(L"Beta");
  ASSERT_TRUE(SetProgramInfo(a));
  std::vector<std::thread> readers;
  std::atomic<int> torn{0};
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        const ProgramInfo seen = GetProgramInfo();
        if (seen.ProgramName != seen.DisplayName) ++torn;
      }
    });
  }
  for (int i = 0; i < 2000; ++i) SetProgramInfo(i % 2 ? a : b);
  for (auto& r : readers) r.join();
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace zv
