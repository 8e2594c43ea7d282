// Matching and filling from the installer database and from WMI, over the
// fake product sources.
#include <gtest/gtest.h>

#include "ProductFixture.h"
#include "product/InstallerLookup.h"
#include "product/WmiLookup.h"

namespace zv {
namespace {

using Step = fakes::FakeManagementQuery::Step;

// Runs the installer-database lookup against the fake installer, so each test decides which
// products the enumeration returns and what each property read gives back.
class InstallerLookupTest : public ProductFixture {
 protected:
  // Returns the lookup's result and fills the passed record in place; tests check the record even
  // after a false result to see what a partial match left in it.
  bool Read(ProgramInfo& record) { return ReadFromMsiDB(fake.installer, record); }
};

// Products enumerate in the order they are added: {LOWER} differs from the record's folder only in
// case, {EMPTY} has no folder, and {P} matches even though its folder has no final backslash, so
// the later {LATER} is never used.
TEST_F(InstallerLookupTest, MatchesTheFolderExactlyWithItsFinalBackslash) {
  fake.installer.Add(L"{LOWER}", L"c:\\tools\\p\\", L"Lower");
  fake.installer.Add(L"{EMPTY}", L"", L"Empty");
  // The name's outer spaces are trimmed and the language text "1031.7" yields 1031, as the
  // expectations below show.
  fake.installer.Add(L"{P}", L"C:\\Tools\\P", L"  P Tool  ", L"5.1", L"20240102", L"1031.7");
  fake.installer.Add(L"{LATER}", L"C:\\Tools\\P\\", L"Later");
  ProgramInfo record;
  record.InstalledLocation = L"C:\\Tools\\P";
  ASSERT_TRUE(Read(record));
  EXPECT_EQ(record.ProductGuid, L"{P}") << "case counts; an empty folder never matches; the first match wins";
  EXPECT_EQ(record.InstalledLocation, L"C:\\Tools\\P") << "taken as the installer states it";
  EXPECT_EQ(record.ProgramName, L"P Tool");
  EXPECT_EQ(record.DisplayName, L"P Tool");
  EXPECT_EQ(record.ProgramVersionNumber, L"5.1");
  EXPECT_EQ(record.ProgramInstallDate, L"20240102");
  EXPECT_EQ(record.ProgramLanguage, 1031);
  // The log holds exactly these lines, so the products that don't match write nothing.
  EXPECT_EQ(Logged(), (std::vector<std::string>{"STARTING LOG", "Find product guid", "ReadFromMsiDB succeeded"}));
}

// {P} differs only in case, so nothing matches, yet the record's "C:\Tools\P" comes back as
// "C:\Tools\P\": the backslash is added before the search and stays when the search fails.
TEST_F(InstallerLookupTest, TheRecordsFolderGetsItsBackslashBeforeTheSearch) {
  fake.installer.Add(L"{P}", L"c:\\tools\\p\\", L"P");
  ProgramInfo record;
  record.InstalledLocation = L"C:\\Tools\\P";
  EXPECT_FALSE(Read(record));
  EXPECT_EQ(record.InstalledLocation, L"C:\\Tools\\P\\");
  EXPECT_EQ(Logged().back(), "ReadFromMsiDB failed");
}

// With no folder the name decides, compared case-sensitively: "tool" is passed over, and the
// matching {B} also writes its folder into the record.
TEST_F(InstallerLookupTest, WithoutAFolderTheNameMustMatchExactly) {
  fake.installer.Add(L"{A}", L"C:\\A\\", L"tool");
  fake.installer.Add(L"{B}", L"C:\\B\\", L"Tool");
  ProgramInfo record;
  record.ProgramName = L"Tool";
  ASSERT_TRUE(Read(record));
  EXPECT_EQ(record.ProductGuid, L"{B}");
  EXPECT_EQ(record.InstalledLocation, L"C:\\B\\");
}

TEST_F(InstallerLookupTest, AMatchWithoutVersionStringFailsWithWhatItTook) {
  // VersionString is erased from the product that Add returns, so this product matches but filling
  // stops partway through.
  fake.installer.Add(L"{P}", L"C:\\P\\", L"P & Q").properties.erase(L"VersionString");
  ProgramInfo record;
  record.InstalledLocation = L"C:\\P\\";
  record.ProgramVersionNumber = L"old";
  // Guid, folder and name are already written when the read fails, while the old version stays;
  // the label doubles the ampersand, so "P & Q" becomes "P && Q".
  EXPECT_FALSE(Read(record));
  EXPECT_EQ(record.ProductGuid, L"{P}");
  EXPECT_EQ(record.InstalledLocation, L"C:\\P\\");
  EXPECT_EQ(record.ProgramName, L"P & Q");
  EXPECT_EQ(record.DisplayNameLabel, L"P && Q");
  EXPECT_EQ(record.ProgramVersionNumber, L"old");
  // A failure at this point ends without the "ReadFromMsiDB failed" line that an unmatched search
  // logs.
  EXPECT_EQ(Logged(), (std::vector<std::string>{"STARTING LOG", "Find product guid"}));
}

// {ERR}'s folder read fails with the code it was given, and {LONG}'s 600-character folder fails
// with 234; each failure is logged and the search moves on to {P}, whose non-numeric language
// leaves 0.
TEST_F(InstallerLookupTest, UnreadableAndOverlongPropertiesAreSkippedOrFail) {
  fake.installer.Add(L"{ERR}", L"C:\\P\\", L"P").errors[L"InstallLocation"] = 1605;
  fake.installer.Add(L"{LONG}", L"C:\\" + std::wstring(600, L'x') + L"\\", L"P");
  fake.installer.Add(L"{P}", L"C:\\P\\", L"P", L"1.0", L"20240101", L"not a number");
  ProgramInfo record;
  record.InstalledLocation = L"C:\\P\\";
  ASSERT_TRUE(Read(record));
  EXPECT_EQ(record.ProductGuid, L"{P}");
  EXPECT_EQ(record.ProgramLanguage, 0);
  const std::vector<std::string> logged = Logged();
  // Each failure line appears exactly once, so each product's folder is read only once.
  EXPECT_EQ(std::count(logged.begin(), logged.end(),
                       "MsiGetProductInfo 'INSTALLPROPERTY_INSTALLLOCATION' failed and returned: 1605"), 1);
  EXPECT_EQ(std::count(logged.begin(), logged.end(),
                       "MsiGetProductInfo 'INSTALLPROPERTY_INSTALLLOCATION' failed and returned: 234"), 1);

  // The same by name, and a matching product whose name is too long to fill.
  fake.installer.Add(L"{N}", L"C:\\N\\", L"N").errors[L"ProductName"] = 1608;
  ProgramInfo byName;
  byName.ProgramName = L"N";
  // {N}, the only product named "N", fails its name read, so nothing matches and the failure is
  // logged with its code.
  EXPECT_FALSE(Read(byName));
  EXPECT_TRUE(LoggedLine("MsiGetProductInfo 'INSTALLPROPERTY_PRODUCTNAME' failed and returned: 1608"));
}

// An empty record has neither a folder nor a name, so both lookups return false before enumerating
// or opening a WMI session.
TEST_F(InstallerLookupTest, NothingToLookForMeansNoEnumeration) {
  fake.installer.Add(L"{P}", L"", L"");
  ProgramInfo record;
  EXPECT_FALSE(Read(record));
  EXPECT_EQ(fake.installer.EnumCalls(), 0);
  EXPECT_FALSE(ReadFromWin32_Products(fake.management, fake.machine, record));
  EXPECT_EQ(fake.management.Sessions(), 0);
}

// The enumeration's second call fails: "A" is read and skipped on the first call, and the search
// ends before {P} is reached.
TEST_F(InstallerLookupTest, AnEnumerationErrorEndsTheSearch) {
  fake.installer.Add(L"{A}", L"C:\\A\\", L"A");
  fake.installer.Add(L"{P}", L"C:\\P\\", L"P");
  fake.installer.FailEnumerationAt(1, 1610);
  ProgramInfo record;
  record.ProgramName = L"P";
  EXPECT_FALSE(Read(record));
  EXPECT_EQ(fake.installer.EnumCalls(), 2);
  EXPECT_EQ(Logged().back(), "ReadFromMsiDB failed");
}

// Runs the WMI lookup over the fake management query and the fake machine.
class WmiLookupTest : public ProductFixture {
 protected:
  bool Read(ProgramInfo& record) { return ReadFromWin32_Products(fake.management, fake.machine, record); }
  // The record searches by folder alone.
  ProgramInfo InFolder(const std::wstring& folder) {
    ProgramInfo record;
    record.InstalledLocation = folder;
    return record;
  }
};

TEST_F(WmiLookupTest, FillsFromTheFirstMatchingObjectWithoutTheInstallDate) {
  // The first object's InstallLocation is null rather than empty, so it can't match and is passed
  // over.
  auto nullFolder = fakes::FakeManagementQuery::Product(L"{NULL}", L"", L"Null");
  nullFolder.properties[L"InstallLocation"].text.reset();
  fake.management.Add(nullFolder);
  fake.management.Add(fakes::FakeManagementQuery::Product(L"{P}", L"C:\\P", L" P ", L"2.0", L"1041.9"));
  // The record's "C:\P\" matches {P}'s "C:\P", and {P}'s folder replaces it as WMI states it;
  // "1041.9" yields 1041.
  ProgramInfo record = InFolder(L"C:\\P\\");
  // WMI filling leaves the install date alone, so this value must survive.
  record.ProgramInstallDate = L"given";
  ASSERT_TRUE(Read(record));
  EXPECT_EQ(record.ProductGuid, L"{P}");
  EXPECT_EQ(record.InstalledLocation, L"C:\\P");
  EXPECT_EQ(record.ProgramName, L" P ") << "WMI names are not trimmed";
  EXPECT_EQ(record.ProgramVersionNumber, L"2.0");
  EXPECT_EQ(record.ProgramLanguage, 1041);
  EXPECT_EQ(record.ProgramInstallDate, L"given");
  EXPECT_EQ(fake.management.Queries(), std::vector<std::wstring>{L"SELECT * FROM Win32_Product"});
  EXPECT_EQ(fake.management.Namespaces(), std::vector<std::wstring>{L"ROOT\\CIMV2"});
  // One 5000 timeout per object fetched: the null-folder object and {P}. No session stays open
  // after a success.
  EXPECT_EQ(fake.management.Timeouts(), (std::vector<uint32_t>{5000, 5000}));
  EXPECT_EQ(fake.management.OpenSessions(), 0);
  EXPECT_EQ(Logged(), (std::vector<std::string>{"STARTING LOG", "Connected to ROOT\\CIMV2 WMI namespace",
                                                "Find product guid"}));
}

// {A} has no Version text, so filling it is abandoned and the search goes on; {B}'s InstallDate2
// read fails, which ends the whole search with false.
TEST_F(WmiLookupTest, ANonTextDuringFillingMovesOnAndAFailingReadEndsTheSearch) {
  auto noVersion = fakes::FakeManagementQuery::Product(L"{A}", L"C:\\P\\", L"A");
  noVersion.properties[L"Version"].text.reset();
  auto failingDate = fakes::FakeManagementQuery::Product(L"{B}", L"C:\\P\\", L"B");
  failingDate.properties[L"InstallDate2"].status = static_cast<int32_t>(0x80041002u);
  fake.management.Add(noVersion);
  fake.management.Add(failingDate);
  fake.management.Add(fakes::FakeManagementQuery::Product(L"{C}", L"C:\\P\\", L"C"));
  ProgramInfo record = InFolder(L"C:\\P\\");
  EXPECT_FALSE(Read(record));
  EXPECT_EQ(record.ProductGuid, L"{B}") << "the second object's fields were taken before its read failed";
  EXPECT_EQ(record.ProgramName, L"B");
  EXPECT_EQ(fake.management.Timeouts().size(), 2u) << "the third object is never fetched";
  EXPECT_EQ(fake.management.OpenSessions(), 0);
}

// {F}'s name read fails with -5 and is logged with an MsiGetProductInfo prefix; the search
// continues and {T} matches.
TEST_F(WmiLookupTest, ByNameAndWithFailingMatchReads) {
  auto failing = fakes::FakeManagementQuery::Product(L"{F}", L"C:\\F\\", L"Tool");
  failing.properties[L"Name"].status = -5;
  fake.management.Add(failing);
  fake.management.Add(fakes::FakeManagementQuery::Product(L"{T}", L"C:\\T\\", L"Tool"));
  ProgramInfo record;
  record.ProgramName = L"Tool";
  ASSERT_TRUE(Read(record));
  EXPECT_EQ(record.ProductGuid, L"{T}");
  EXPECT_TRUE(LoggedLine("MsiGetProductInfo 'Name' failed and returned: -5"));

  auto failingFolder = fakes::FakeManagementQuery::Product(L"{F}", L"C:\\F\\", L"Tool");
  failingFolder.properties[L"InstallLocation"].status = -7;
  // Replacing answers_ directly makes the failing object the only one returned; a failed folder
  // read logs its status and the lookup returns false.
  fake.management.answers_ = {{failingFolder, 0}};
  ProgramInfo byFolder = InFolder(L"C:\\F\\");
  EXPECT_FALSE(Read(byFolder));
  EXPECT_TRUE(LoggedLine("Get 'INSTALLPROPERTY_INSTALLLOCATION' failed and returned: -7"));
}

// Each case makes one setup step fail with kFail, yet the expected line quotes the machine's last
// error 5 and its message with the trailing line break removed, not kFail.
TEST_F(WmiLookupTest, EveryStepFailureIsLoggedAndCOMIsReleased) {
  constexpr int32_t kFail = static_cast<int32_t>(0x80041003u);
  fake.machine.SetMessage(5, L"Access is denied.\r\n");
  struct Case {
    Step step;
    std::string logged;
    bool queried;
  };
  // queried marks whether the query was still issued: security and blanket failures are logged and
  // the lookup goes on to find {P}, the query failure comes after the query is recorded, and the
  // other steps stop before it.
  const std::vector<Case> cases = {
      {Step::Open, "Failed to initialize COM library. Access is denied. (5)", false},
      {Step::Security, "Failed to initialize security. Access is denied. (5)", true},
      {Step::Locator, "Failed to create IWbemLocator object. Access is denied. (5)", false},
      {Step::Connect, "Could not connect. Access is denied. (5)", false},
      {Step::Blanket, "Could not set proxy blanket. Access is denied. (5)", true},
      {Step::Query, "Query for product failed. Access is denied. (5)", true},
  };
  for (const Case& c : cases) {
    fakes::FakeManagementQuery& wmi = fake.management;
    // failures_, queries_ and answers_ are reset for each case so no run inherits the last one's
    // state.
    wmi.failures_ = {{c.step, kFail}};
    wmi.queries_.clear();
    wmi.answers_ = {{fakes::FakeManagementQuery::Product(L"{P}", L"C:\\P\\", L"P"), 0}};
    ProgramInfo record = InFolder(L"C:\\P\\");
    fake.machine.SetLastError(5);  // writing a log line may change it
    const bool found = Read(record);
    EXPECT_TRUE(LoggedLine(c.logged)) << c.logged;
    EXPECT_EQ(wmi.queries_.size(), c.queried ? 1u : 0u) << c.logged;
    // Only Security and Blanket failures still let the lookup succeed.
    EXPECT_EQ(found, c.step == Step::Security || c.step == Step::Blanket) << c.logged;
    // Every path, failing or not, leaves no session open.
    EXPECT_EQ(wmi.OpenSessions(), 0) << c.logged;
  }
}

// The first answer carries no object and the status kTimedOut, so the search ends there and {P} is
// never fetched.
TEST_F(WmiLookupTest, AnObjectThatDoesNotArriveEndsTheSearch) {
  constexpr int32_t kTimedOut = 0x40004;
  fake.management.AddAnswer({std::nullopt, kTimedOut});
  fake.management.Add(fakes::FakeManagementQuery::Product(L"{P}", L"C:\\P\\", L"P"));
  ProgramInfo record = InFolder(L"C:\\P\\");
  EXPECT_FALSE(Read(record));
  // The status is logged in decimal: 0x40004 is 262148.
  EXPECT_EQ(Logged().back(), "pEnumerator->Next() failed and returned: 262148");
  EXPECT_EQ(fake.management.OpenSessions(), 0);
}

}  // namespace
}  // namespace zv
