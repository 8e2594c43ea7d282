// The choice between stub run, nothing usable, complete command line and the
// strategy list; install dates, preview channel, sibling edition, unknown
// names and the record built from the running program.
#include "product/ProductLookup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <functional>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "ProductFixture.h"
#include "app/ProgramRecord.h"

namespace zv {
namespace {

using win::Hive;

// The sibling product's key, where its edition is read; one test creates it and another relies on
// it being absent.
constexpr wchar_t kSiblingKey[] = L"SOFTWARE\\Zarvo\\Zarvo Stowling\\{0D3C5E41-7A2B-4C19-9E8F-2B6D14A7C350}";

class ProductLookupTest : public ProductFixture {};

// Each case resets the shared record and attaches it to the fake platform, so every SetProgramInfo
// starts without a record.
TEST_F(ProductLookupTest, PreviewSuffixIsTakenOffForTheLookupAndPutBackOnEveryName) {
  struct Case {
    const char* name;
    std::wstring programName;
    std::wstring displayName;
    bool previewValue;
    std::wstring expectedName;
  };
  const std::vector<Case> cases = {
      {"on the display name", L"Tool", L"Tool [Preview Channel]", false, L"Tool [Preview Channel]"},
      {"on the program name", L"Tool [Preview Channel]", L"Tool", false, L"Tool [Preview Channel]"},
      {"in the middle only: no marker", L"Tool", L"Tool [Preview Channel] X", false, L"Tool"},
      {"PreviewChannel value set", L"Tool", L"Tool", true, L"Tool [Preview Channel]"},
      {"neither", L"Tool", L"Tool", false, L"Tool"},
  };
  for (const Case& c : cases) {
    ResetProgramRecordForTests();
    AttachProgramRecord(&fake.platform);
    // The PreviewChannel value under the "Tool" key adds the marker even when no name has it; 0 is
    // written in the other cases so a 1 from an earlier case can't carry over.
    fake.registry.SetDword(Hive::LocalMachine, L"Software\\Zarvo\\Zarvo Solvane\\Tool", L"PreviewChannel",
                           c.previewValue ? 1 : 0);
    ProgramInfo given = CompleteCommandLine();
    given.ProgramName = c.programName;
    given.DisplayName = c.displayName;
    ASSERT_TRUE(SetProgramInfo(given)) << c.name;
    const ProgramInfo shared = GetProgramInfo();
    EXPECT_EQ(shared.ProgramName, c.expectedName) << c.name;
    // Where the marker applies, every name field carries it; "Tool [Preview Channel] X" has it
    // only in the middle, so no name changes.
    if (c.expectedName != L"Tool") {
      EXPECT_EQ(shared.DisplayName, L"Tool [Preview Channel]") << c.name;
      EXPECT_EQ(shared.ProductTitle, L"Tool [Preview Channel]") << c.name;
      EXPECT_EQ(shared.DisplayNameLabel, L"Tool [Preview Channel]") << c.name;
    }
  }
}

TEST_F(ProductLookupTest, ACompleteCommandLineTakesItsInstallDateFromTheFolderFiles) {
  // The running program's file is named Updater.exe, so the fallback file in the folder is named
  // after it.
  fake.processes.SetModuleFileName(L"C:\\Other\\Updater.exe");
  struct Case {
    const char* name;
    bool clientFile;
    bool ownNameFile;
    std::wstring givenDate;
    std::wstring expected;
  };
  const std::vector<Case> cases = {
      {"zvsolvane.exe first", true, true, L"", L"20250304"},
      {"then the running program's name", false, true, L"", L"20240506"},
      {"neither: stays empty", false, false, L"", L""},
      {"a given date is kept", true, true, L"19991231", L"19991231"},
  };
  for (const Case& c : cases) {
    ResetProgramRecordForTests();
    AttachProgramRecord(&fake.platform);
    fakes::FakePlatform& f = fake;
    const std::wstring folder = L"C:\\Case" + std::to_wstring(&c - cases.data()) + L"\\";
    if (c.clientFile) {
      f.files.AddFile(folder + L"zvsolvane.exe");
      // The last access date becomes the install date as YYYYMMDD: {2025, 3, 4} gives "20250304".
      f.files.SetLastAccessDate(folder + L"zvsolvane.exe", {2025, 3, 4});
    }
    if (c.ownNameFile) {
      f.files.AddFile(folder + L"Updater.exe");
      f.files.SetLastAccessDate(folder + L"Updater.exe", {2024, 5, 6});
    }
    ProgramInfo given = CompleteCommandLine();
    given.InstalledLocation = folder;
    given.ProgramInstallDate = c.givenDate;
    ASSERT_TRUE(SetProgramInfo(given)) << c.name;
    EXPECT_EQ(GetProgramInfo().ProgramInstallDate, c.expected) << c.name;
  }
  // A complete command line needs no lookup: nothing is logged.
  EXPECT_TRUE(Logged().empty());
}

// A command line counts as complete only with every piece, the language
// included: without one of them the product is looked up on the machine.
TEST_F(ProductLookupTest, ACommandLineWithoutOnePieceIsLookedUp) {
  struct Case {
    const char* name;
    std::function<void(ProgramInfo&)> drop;
    bool lookedUp;
  };
  const std::vector<Case> cases = {
      {"complete", [](ProgramInfo&) {}, false},
      {"no language", [](ProgramInfo& p) { p.ProgramLanguage = 0; }, true},
      {"no version", [](ProgramInfo& p) { p.ProgramVersionNumber.clear(); }, true},
      {"no folder", [](ProgramInfo& p) { p.InstalledLocation.clear(); }, true},
      {"no display name", [](ProgramInfo& p) { p.DisplayName.clear(); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramInfo record = CompleteCommandLine();
    c.drop(record);
    // Only lines logged after this point count; the fake has no Uninstall entries, so any lookup
    // writes "ReadFromRegistry failed".
    const size_t before = Logged().size();
    ProductLookup(fake.platform).Complete(record);
    const std::vector<std::string> all = Logged();
    const bool lookedUp =
        std::find(all.begin() + static_cast<std::ptrdiff_t>(before), all.end(), "ReadFromRegistry failed") != all.end();
    EXPECT_EQ(lookedUp, c.lookedUp);
  }
}

// A stub run keeps its names, doubles the label's ampersand and clears its folder, all without
// logging.
TEST_F(ProductLookupTest, AStubRunKeepsItsNamesAndDropsTheFolder) {
  ProgramInfo given;
  given.ProgramName = L"A & B";
  given.DisplayName = L"A & B";
  given.InstalledLocation = L"C:\\Stub\\";
  given.IsStubExe = 1;
  ASSERT_TRUE(SetProgramInfo(given));
  const ProgramInfo shared = GetProgramInfo();
  EXPECT_EQ(shared.DisplayNameLabel, L"A && B");
  EXPECT_EQ(shared.InstalledLocation, L"");
  EXPECT_EQ(shared.IsStubExe, 1);
  EXPECT_TRUE(Logged().empty()) << "no strategy runs for a stub";
}

// The record's own language comes first: 1033 stays English on a German system. Only language 0
// falls back to the system's default, and an unlisted language such as 3079 gives English.
TEST_F(ProductLookupTest, WhenEveryStrategyFailsTheProductIsUnknownInItsLanguage) {
  struct Case {
    int32_t language;
    uint32_t systemLanguage;
    std::wstring expected;
  };
  const std::vector<Case> cases = {
      {1031, 1033, L"Unbekannt"},
      {1041, 1033, L"\u4E0D\u660E"},
      {1033, 1031, L"Unknown"},
      {0, 1031, L"Unbekannt"},
      {3079, 1031, L"Unknown"},  // Austrian German is not German here
  };
  for (const Case& c : cases) {
    fake.machine.SetDefaultLcid(c.systemLanguage);
    ProgramInfo record;
    record.ProgramName = L"Missing";
    record.ProgramLanguage = c.language;
    EXPECT_EQ(ProductLookup(fake.platform).Complete(record), LookupOutcome::kNotFound);
    EXPECT_EQ(record.ProgramName, c.expected) << c.language;
    EXPECT_EQ(record.DisplayName, c.expected) << c.language;
  }
}

// A successful set is followed by a failing one; the first set logs nothing, so only the log's
// last seven lines are compared, one or more per strategy and in the order they run.
TEST_F(ProductLookupTest, AFailedLookupLogsEachStrategyAndLeavesNoSharedRecord) {
  ProgramInfo given = CompleteCommandLine();
  ASSERT_TRUE(SetProgramInfo(given));
  ProgramInfo missing;
  missing.ProgramName = L"Missing";
  EXPECT_FALSE(SetProgramInfo(missing));
  const std::vector<std::string> expected = {
      "GetUninstallRegKey failed",
      "ReadFromRegistry failed",
      "ReadFromMsiDB failed",
      "ReadFromMsiDB failed",
      "Connected to ROOT\\CIMV2 WMI namespace",
      "pEnumerator->Next() failed and returned: 1",
      "ReadFromWin32_Products failed",
  };
  std::vector<std::string> logged = Logged();
  ASSERT_GE(logged.size(), expected.size());
  logged.erase(logged.begin(), logged.end() - expected.size());
  EXPECT_EQ(logged, expected);
  // The old record is gone: the next reader builds one from the program
  // itself, without searching the installed products a second time.
  fake.machine.SetDefaultLcid(1031);
  // The count is kept to show that rebuilding the record does not enumerate installer products
  // again.
  const int enumCalls = fake.installer.EnumCalls();
  const ProgramInfo rebuilt = GetProgramInfo();
  EXPECT_EQ(fake.installer.EnumCalls(), enumCalls);
  EXPECT_EQ(rebuilt.ProgramName, L"Unbekannt");
  EXPECT_EQ(rebuilt.DisplayNameLabel, L"Unbekannt");
  // The rebuilt record takes the folder of the running program's file, with the name in German
  // after the default language 1031 set above.
  EXPECT_EQ(rebuilt.InstalledLocation, L"C:\\Program Files (x86)\\Zarvo\\Zarvo Solvane\\");
  EXPECT_EQ(fake.management.OpenSessions(), 0);
}

// The edition is appended after a space for 4.10.11 and 4.10.16 but not for 4.10.12; a missing
// value still leaves the trailing space, and an ampersand stays single in the names.
TEST_F(ProductLookupTest, TheSiblingProductGetsItsEditionInTwoVersionsOnly) {
  struct Case {
    std::wstring version;
    const wchar_t* edition;  // null: no value
    std::wstring expected;
  };
  const std::vector<Case> cases = {
      {L"4.10.11", nullptr, L"Zarvo Stowling "},
      {L"4.10.12", L"Pro", L"Zarvo Stowling"},
      {L"4.10.16", L"Pro", L"Zarvo Stowling Pro"},
      {L"4.10.11", L"Gold & Co", L"Zarvo Stowling Gold & Co"},
  };
  for (const Case& c : cases) {
    ResetProgramRecordForTests();
    AttachProgramRecord(&fake.platform);
    // The key is created in every case, so only the edition value varies.
    fake.registry.CreateKeyPath(Hive::LocalMachine, kSiblingKey);
    if (c.edition) fake.registry.SetString(Hive::LocalMachine, kSiblingKey, L"InstalledProductEdition", c.edition);
    ProgramInfo given = CompleteCommandLine(L"Zarvo Stowling");
    given.ProgramVersionNumber = c.version;
    ASSERT_TRUE(SetProgramInfo(given)) << c.version;
    const ProgramInfo shared = GetProgramInfo();
    EXPECT_EQ(shared.ProgramName, c.expected) << c.version;
    EXPECT_EQ(shared.DisplayName, c.expected) << c.version;
    EXPECT_EQ(shared.ProductTitle, c.expected) << c.version;
  }
}

TEST_F(ProductLookupTest, AMissingSiblingKeyLeavesAnEmptySharedRecord) {
  ProgramInfo given = CompleteCommandLine(L"Zarvo Stowling");
  given.ProgramVersionNumber = L"4.10.16";
  // With the sibling key absent, the set fails, logs the key's path and stores a record with
  // default values, which the next reader gets as it is.
  EXPECT_FALSE(SetProgramInfo(given));
  EXPECT_TRUE(LoggedLine("Can\xB4t open RegKey: SOFTWARE\\Zarvo\\Zarvo Stowling\\"
                         "{0D3C5E41-7A2B-4C19-9E8F-2B6D14A7C350}"));
  // The record exists (so it is not rebuilt) but holds nothing.
  EXPECT_EQ(GetProgramInfo(), ProgramInfo());
}

// With no SetProgramInfo, the first GetProgramInfo builds the record from the version resource of
// the file at `self`.
TEST_F(ProductLookupTest, WithoutACommandLineTheProgramsOwnVersionResourceNamesAStub) {
  const std::wstring self = L"C:\\Program Files (x86)\\Zarvo\\Zarvo Solvane\\ZVSolvane.exe";
  struct Case {
    const char* name;
    std::map<std::wstring, std::wstring> strings;
    ProgramInfo expected;
  };
  auto stub = [](std::wstring name, std::wstring version, int32_t language, int32_t isStub) {
    ProgramInfo info;
    info.ProgramName = name;
    info.DisplayName = name;
    info.DisplayNameLabel = name;
    info.ProductTitle = name;
    info.ProgramVersionNumber = version;
    info.ProgramLanguage = language;
    info.IsStubExe = isStub;
    return info;
  };
  // The string block path uses the translation pair 0x0409/0x04b0 that is passed to
  // SetVersionResource.
  const std::wstring block = L"\\StringFileInfo\\040904b0\\";
  std::vector<Case> cases = {
      {"a stub",
       {{block + L"ProductName", L"Photo Stub"}, {block + L"ProductVersion", L"3.0.1"}, {block + L"Comments", L"1031"}},
       stub(L"Photo Stub", L"3.0.1", 1031, 1)},
      {"the client itself: looked up in its folder",
       {{block + L"ProductName", L"Zarvo Solvane"}, {block + L"ProductVersion", L"9.3.4"}},
       stub(L"Unknown", L"", 0, 0)},
  };
  // The client's own name is not a stub: it is looked up in its folder, fails and becomes
  // "Unknown", keeping the folder that stub() leaves empty.
  cases[1].expected.InstalledLocation = L"C:\\Program Files (x86)\\Zarvo\\Zarvo Solvane\\";
  for (const Case& c : cases) {
    ResetProgramRecordForTests();
    AttachProgramRecord(&fake.platform);
    fake.files.SetVersionResource(self, {{{0x0409, 0x04b0}}, c.strings});
    EXPECT_EQ(GetProgramInfo(), c.expected) << c.name;
  }
}

// A stub with no Comments language is still looked up by name: "Photo" matches the Uninstall
// entry, whose DisplayName and version replace the record's, and the subkey becomes the guid.
TEST_F(ProductLookupTest, AStubWithoutLanguageIsStillLookedUpByItsName) {
  const std::wstring self = L"C:\\Stubs\\PhotoSetup.exe";
  fake.processes.SetModuleFileName(self);
  const std::wstring block = L"\\StringFileInfo\\040904b0\\";
  fake.files.SetVersionResource(self, {{{0x0409, 0x04b0}}, {{block + L"ProductName", L"Photo"}}});
  AddUninstallEntry(L"{P}", {{L"ProgramName", L"Photo"}, {L"DisplayName", L"Photo Deluxe"},
                             {L"DisplayVersion", L"5.5"}, {L"InstallLocation", L"C:\\Photo"}});
  const ProgramInfo shared = GetProgramInfo();
  EXPECT_EQ(shared.IsStubExe, 1);
  EXPECT_EQ(shared.ProgramName, L"Photo Deluxe");
  EXPECT_EQ(shared.ProgramVersionNumber, L"5.5");
  EXPECT_EQ(shared.ProductGuid, L"{P}");
}

// Holds a lookup inside WMI until released, so another thread finds the lock taken.
TEST_F(ProductLookupTest, AReaderThatCannotGetTheLockGetsAnEmptyRecordThatIsNotKept) {
  // A 50 ms wait makes the blocked reader and writer give up quickly.
  SetProgramRecordWaitForTests(std::chrono::milliseconds(50));
  std::mutex m;
  std::condition_variable cv;
  bool entered = false;
  bool release = false;
  // Called when the lookup opens its WMI session: it signals that it has entered, then blocks
  // until release, so the lookup thread holds the record lock all the while.
  fake.management.onOpen = [&] {
    std::unique_lock<std::mutex> lock(m);
    entered = true;
    cv.notify_all();
    cv.wait(lock, [&] { return release; });
  };
  // No record exists yet, so this reader runs the full lookup and reaches WMI.
  std::thread lookup([&] { GetProgramInfo(); });
  {
    std::unique_lock<std::mutex> lock(m);
    // Waits until the lookup is blocked inside WMI before the main thread contends for the lock.
    cv.wait(lock, [&] { return entered; });
  }
  EXPECT_EQ(GetProgramInfo(), ProgramInfo()) << "waited in vain: an empty record, never a missing one";
  ProgramInfo given = CompleteCommandLine();
  EXPECT_FALSE(SetProgramInfo(given)) << "a writer that cannot get the lock fails";
  {
    // release is set under the mutex before notifying, so the wait in onOpen can't miss it.
    std::lock_guard<std::mutex> lock(m);
    release = true;
  }
  cv.notify_all();
  lookup.join();
  // After the join, the record kept is the one the lookup built; the empty record returned above
  // was never stored.
  EXPECT_EQ(GetProgramInfo().ProgramName, L"Unknown") << "the record the lookup built is the one kept";
}

}  // namespace
}  // namespace zv
