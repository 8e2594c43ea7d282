#include "app/ProgramRecord.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "fakes/FakePlatform.h"

namespace zv {
namespace {

class ProgramRecord : public fakes::FakePlatformFixture {};

TEST_F(ProgramRecord, AUsableRecordBecomesTheSharedOneWithItsLabel) {
  ProgramInfo given;
  given.ProgramName = L"P";
  given.DisplayName = L"Tom & Jerry";
  given.ProgramLanguage = 0;
  ASSERT_TRUE(SetProgramInfo(given));
  const ProgramInfo shared = GetProgramInfo();
  EXPECT_EQ(shared.ProgramName, L"P");
  EXPECT_EQ(shared.DisplayNameLabel, L"Tom && Jerry");
  EXPECT_EQ(shared.ProgramLanguage, 0) << "language 0 stays 0; the system default is looked up where used";
}

TEST_F(ProgramRecord, EachOfNameDisplayNameFolderOrStubMakesARecordUsable) {
  struct Case {
    const char* name;
    ProgramInfo info;
    bool usable;
  };
  std::vector<Case> cases(5);
  cases[0] = {"nothing", {}, false};
  cases[1] = {"program name", {}, true};
  cases[1].info.ProgramName = L"P";
  cases[2] = {"display name", {}, true};
  cases[2].info.DisplayName = L"D";
  cases[3] = {"install folder", {}, true};
  cases[3].info.InstalledLocation = L"C:\\P\\";
  cases[4] = {"stub run", {}, true};
  cases[4].info.IsStubExe = 1;
  for (const Case& c : cases) {
    ResetProgramRecordForTests();
    EXPECT_EQ(SetProgramInfo(c.info), c.usable) << c.name;
  }
}

TEST_F(ProgramRecord, AnUnusableRecordDeletesTheSharedOne) {
  ProgramInfo named;
  named.ProgramName = L"P";
  ASSERT_TRUE(SetProgramInfo(named));
  ProgramInfo nothing;
  nothing.ProgramVersionNumber = L"1.0";  // a version alone names nothing
  EXPECT_FALSE(SetProgramInfo(nothing));
  // The next reader builds a new record instead of finding the old one.
  EXPECT_EQ(GetProgramInfo().ProgramName, L"");
}

TEST_F(ProgramRecord, GetBeforeSetCreatesARecordThatSetThenReplaces) {
  EXPECT_EQ(GetProgramInfo().ProgramName, L"");
  ProgramInfo given;
  given.ProgramName = L"Later";
  given.FileList = {L"a"};
  ASSERT_TRUE(SetProgramInfo(given));
  EXPECT_EQ(GetProgramInfo().ProgramName, L"Later");
  EXPECT_EQ(GetProgramInfo().FileList, std::vector<std::wstring>{L"a"});
}

TEST_F(ProgramRecord, ReadersOnOtherThreadsAlwaysSeeAWholeRecord) {
  ProgramInfo a;
  a.ProgramName = L"Alpha";
  a.DisplayName = L"Alpha";
  ProgramInfo b;
  b.ProgramName = L"Beta";
  b.DisplayName = L"Beta";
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
