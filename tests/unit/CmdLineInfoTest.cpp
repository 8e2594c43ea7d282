#include "app/CmdLineInfo.h"

#include <gtest/gtest.h>

#include <functional>

#include "fakes/FakePlatform.h"

namespace zv {
namespace {

constexpr wchar_t kOwnPath[] = L"C:\\Program Files (x86)\\Zarvo\\Zarvo Solvane\\ZVSolvane.exe";

struct ParseCase {
  const char* name;
  std::vector<std::wstring> parameters;
  std::wstring programName;
  std::wstring displayName;
  std::wstring installedLocation;
  int32_t language;
  std::wstring passThrough;
  int32_t fromVersion1;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class CmdLineParse : public ::testing::TestWithParam<ParseCase> {
 protected:
  void SetUp() override {
    fake.processes.SetModuleFileName(kOwnPath);
    fake.files.AddDirectory(L"C:\\Legacy\\Photo");
  }
  fakes::FakePlatform fake;
};

TEST_P(CmdLineParse, ProductFieldsAndPassThrough) {
  const ParseCase& c = GetParam();
  CmdLineInfo info(fake.platform);
  info.ParseParameters(c.parameters);
  EXPECT_EQ(info.mProgramInfo.ProgramName, c.programName);
  EXPECT_EQ(info.mProgramInfo.DisplayName, c.displayName);
  EXPECT_EQ(info.mProgramInfo.InstalledLocation, c.installedLocation);
  EXPECT_EQ(info.mProgramInfo.ProgramLanguage, c.language);
  EXPECT_EQ(info.mPassThroughFlags, c.passThrough);
  EXPECT_EQ(info.mIsUpdateFromVersionV1, c.fromVersion1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CmdLineParse,
    ::testing::Values(
        ParseCase{"DashPrefix", {L"-ProgramName", L"P"}, L"P", L"P", L"", 0, L"", 0},
        ParseCase{"SlashPrefix", {L"/ProgramName", L"P"}, L"P", L"P", L"", 0, L"", 0},
        ParseCase{"NoPrefix", {L"ProgramName", L"P"}, L"P", L"P", L"", 0, L"", 0},
        // Only one prefix character is removed: "-ProgramName" is no option,
        // and P is then an ordinary word, not a value.
        ParseCase{"DoubleDashIsNoOption", {L"-QuickCheck", L"--ProgramName", L"P"}, L"", L"", L"", 0,
                  L"QuickCheck -ProgramName P ", 0},
        ParseCase{"NamesAreCaseSensitive", {L"-QuickCheck", L"-programname", L"P"}, L"", L"", L"", 0,
                  L"QuickCheck programname P ", 0},
        ParseCase{"ValueLosesItsPrefix", {L"-ProgramName", L"-X"}, L"X", L"X", L"", 0, L"", 0},
        ParseCase{"ValueThatLooksLikeAnOption", {L"-DisplayName", L"-QuickCheck"}, L"", L"QuickCheck", L"", 0,
                  L"", 0},
        ParseCase{"DisplayNameFirstIsKept", {L"-DisplayName", L"D", L"-ProgramName", L"P"}, L"P", L"D", L"", 0,
                  L"", 0},
        ParseCase{"DisplayNameLaterReplaces", {L"-ProgramName", L"P", L"-DisplayName", L"D"}, L"P", L"D", L"",
                  0, L"", 0},
        ParseCase{"TrailingBackslashesCut", {L"-InstalledLocation", L"C:\\Tools\\Photo\\\\\\"}, L"", L"",
                  L"C:\\Tools\\Photo\\", 0, L"", 0},
        ParseCase{"MissingBackslashAdded", {L"-InstalledLocation", L"C:\\Tools\\Photo"}, L"", L"",
                  L"C:\\Tools\\Photo\\", 0, L"", 0},
        ParseCase{"LanguageLeadingDigits", {L"-Language", L"1031x"}, L"", L"", L"", 1031, L"", 0},
        ParseCase{"LanguageNotANumber", {L"-Language", L"x"}, L"", L"", L"", 0, L"", 0},
        // The splitter takes the "-" of "-5" for a prefix, as it does for any word.
        ParseCase{"LanguageLosesItsMinus", {L"-Language", L"-5"}, L"", L"", L"", 5, L"", 0},
        ParseCase{"SwitchesAndUnknownWords", {L"-QuickCheck", L"-UpdateSilent", L"-Foo"}, L"", L"", L"", 0,
                  L"QuickCheck UpdateSilent Foo ", 0},
        ParseCase{"ValueOptionAtTheEnd", {L"-QuickCheck", L"-ProgramName"}, L"", L"", L"", 0, L"QuickCheck ", 0},
        ParseCase{"LegacyFolderThatExists", {L"C:\\Legacy\\Photo\\\\", L"-QuickCheck"}, L"", L"",
                  L"C:\\Legacy\\Photo\\", 0, L"C:\\Legacy\\Photo\\\\ QuickCheck ", 1},
        ParseCase{"LegacyFolderOnlyAsFirstWord", {L"-QuickCheck", L"C:\\Legacy\\Photo"}, L"", L"", L"", 0,
                  L"QuickCheck C:\\Legacy\\Photo ", 0},
        ParseCase{"OwnPathIsSkippedAndNotCounted", {kOwnPath, L"C:\\Legacy\\Photo"}, L"", L"",
                  L"C:\\Legacy\\Photo\\", 0, L"C:\\Legacy\\Photo ", 1},
        ParseCase{"OptionsCountAsParameters", {L"-Language", L"1033", L"C:\\Legacy\\Photo"}, L"", L"", L"",
                  1033, L"C:\\Legacy\\Photo ", 0},
        ParseCase{"UpdateFromVersionV1Normalises", {L"-InstalledLocation", L"D:\\Old", L"-UpdateFromVersionV1"},
                  L"", L"", L"D:\\Old\\", 0, L"UpdateFromVersionV1 ", 1}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(CmdLineInfo, FirstWordNamingANewFolderCreatesItAndSetsNothing) {
  fakes::FakePlatform fake;
  CmdLineInfo info(fake.platform);
  info.ParseParameters({L"C:\\Fresh", L"-QuickCheck"});
  EXPECT_TRUE(fake.files.DirectoryExists(L"C:\\Fresh"));
  EXPECT_EQ(info.mProgramInfo.InstalledLocation, L"");
  EXPECT_EQ(info.mIsUpdateFromVersionV1, 0);
  EXPECT_EQ(info.mPassThroughFlags, L"C:\\Fresh QuickCheck ");
}

// Only a first word that names an existing folder makes a version-1 run:
// every other reason the folder cannot be made leaves the word a plain
// pass-through word and sets nothing, so no update starts without a click.
TEST(CmdLineInfo, OnlyAnExistingFolderAsFirstWordIsTheVersion1Folder) {
  struct Case {
    const char* name;
    std::wstring word;
    std::function<void(fakes::FakeFileSystem&)> arrange;
    std::wstring installedLocation;
    int32_t fromVersion1;
  };
  const auto nothing = [](fakes::FakeFileSystem&) {};
  const std::vector<Case> cases = {
      {"existing folder", L"C:\\Legacy\\Photo", [](auto& f) { f.AddDirectory(L"C:\\Legacy\\Photo"); },
       L"C:\\Legacy\\Photo\\", 1},
      {"existing folder, relative", L"Photo", [](auto& f) { f.AddDirectory(L"C:\\Work\\Photo"); }, L"Photo\\", 1},
      {"existing file", L"C:\\Legacy\\setup.log", [](auto& f) { f.AddFile(L"C:\\Legacy\\setup.log"); }, L"", 0},
      {"empty word", L"", nothing, L"", 0},
      {"invalid name", L"a:b", [](auto& f) { f.FailCreateDirectory(L"a:b", 123); }, L"", 0},
      {"access denied", L"C:\\Windows\\Locked", [](auto& f) { f.FailCreateDirectory(L"C:\\Windows\\Locked", 5); },
       L"", 0},
      {"parent missing", L"C:\\Missing\\Sub", nothing, L"", 0},
      {"missing folder is made", L"C:\\Fresh", nothing, L"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FakePlatform fake;
    c.arrange(fake.files);
    CmdLineInfo info(fake.platform);
    info.ParseParameters({c.word, L"-QuickCheck"});
    EXPECT_EQ(info.mProgramInfo.InstalledLocation, c.installedLocation);
    EXPECT_EQ(info.mIsUpdateFromVersionV1, c.fromVersion1);
    EXPECT_EQ(info.mPassThroughWords, (std::vector<std::wstring>{c.word, L"QuickCheck"}));
    EXPECT_EQ(info.mPassThroughFlags, c.word + L" QuickCheck ");
    EXPECT_EQ(info.mQuickCheck, 1);
  }
}

TEST(CmdLineInfo, FileListsAccumulateAndSkipEmptyItems) {
  fakes::FakePlatform fake;
  CmdLineInfo info(fake.platform);
  info.ParseParameters({L"-FileList", L"a;;b;", L"-FileList", L"c", L"-FileList", L";;"});
  EXPECT_EQ(info.mProgramInfo.FileList, (std::vector<std::wstring>{L"a", L"b", L"c"}));
}

TEST(CmdLineInfo, EverySwitchAndOptionReachesItsMember) {
  fakes::FakePlatform fake;
  CmdLineInfo info(fake.platform);
  info.ParseParameters({L"-IsStubExe", L"-QuickCheck", L"-UpdateCheckSilent", L"-UpdateSilent",
                        L"-WriteCheckResultToReg", L"-HideUpdateCheckResult", L"-OnlyDownload",
                        L"-RestartAfterSelfUpdate", L"-UpdateFromVersionV1", L"-UpdateIntervalInHours", L"24x",
                        L"-WindowRec", L"10 20", L"-WindowCaption", L"My Tool", L"-AffiliateId", L"A-7",
                        L"-ProgramVersion", L"6.2.1", L"-InstallDate", L"20260101"});
  EXPECT_EQ(info.mProgramInfo.IsStubExe, 1);
  EXPECT_EQ(info.mQuickCheck, 1);
  EXPECT_EQ(info.mUpdateCheckSilent, 1);
  EXPECT_EQ(info.mUpdateSilent, 1);
  EXPECT_EQ(info.mWriteCheckResultToReg, 1);
  EXPECT_EQ(info.mHideUpdateCheckResult, 1);
  EXPECT_EQ(info.mOnlyDownload, 1);
  EXPECT_EQ(info.mRestartAfterSelfUpdate, 1);
  EXPECT_EQ(info.mIsUpdateFromVersionV1, 1);
  EXPECT_EQ(info.mUpdateIntervalInHours, 24);
  EXPECT_EQ(info.mWindowRec, L"10 20");
  EXPECT_EQ(info.mWindowCaption, L"My Tool");
  EXPECT_EQ(info.mProgramInfo.AffiliateId, L"A-7");
  EXPECT_EQ(info.mProgramInfo.ProgramVersionNumber, L"6.2.1");
  EXPECT_EQ(info.mProgramInfo.ProgramInstallDate, L"20260101");
  EXPECT_EQ(info.mPassThroughFlags,
            L"IsStubExe QuickCheck UpdateCheckSilent UpdateSilent WriteCheckResultToReg "
            L"HideUpdateCheckResult OnlyDownload RestartAfterSelfUpdate UpdateFromVersionV1 ");
}

TEST(CmdLineInfo, NoParametersLeaveTheDefaults) {
  fakes::FakePlatform fake;
  CmdLineInfo info(fake.platform);
  info.ParseParameters({});
  EXPECT_EQ(info.mProgramInfo, ProgramInfo());
  EXPECT_EQ(info.mPassThroughFlags, L"");
  EXPECT_EQ(info.mPendingOption, CmdLineInfo::PendingOption::None);
  EXPECT_TRUE(fake.files.CreateDirectoryCalls().empty());
}

TEST(CmdLineInfo, CommandLineCopyLeavesOutTheTitle) {
  ProgramInfo from;
  from.ProgramName = L"P";
  from.DisplayName = L"D";
  from.ProductTitle = L"T";
  from.DisplayNameLabel = L"L";
  from.ProgramVersionNumber = L"1.2";
  from.ProgramInstallDate = L"2026";
  from.InstalledLocation = L"C:\\P\\";
  from.ProductGuid = L"{G}";
  from.FileList = {L"a", L"b"};
  from.ProgramLanguage = 1041;
  from.IsStubExe = 1;
  from.AffiliateId = L"A";
  ProgramInfo expected = from;
  expected.ProductTitle.clear();
  EXPECT_EQ(CopyCommandLineFields(from), expected);
}

}  // namespace
}  // namespace zv
