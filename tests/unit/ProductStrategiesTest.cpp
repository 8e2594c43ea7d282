// The version file, the Uninstall entries, the product title and the small
// text rules of product lookup.
#include <gtest/gtest.h>

#include "ProductFixture.h"
#include "app/ProgramRecord.h"
#include "product/FileLookup.h"
#include "product/ProductNames.h"
#include "product/RegistryLookup.h"

namespace zv {
namespace {

using win::Hive;

class ProductStrategies : public ProductFixture {
 protected:
  const std::wstring kFolder = L"C:\\Tools\\Tool\\";
  ProgramInfo InFolder() const {
    ProgramInfo info;
    info.InstalledLocation = kFolder;
    return info;
  }
};

TEST_F(ProductStrategies, VersionInfoFileNeedsFourLinesAndKeepsWhatItRead) {
  struct Case {
    const char* name;
    std::string content;
    bool found;
    std::wstring programName;
    std::wstring version;
    int32_t language;
    std::wstring guid;
  };
  const std::vector<Case> cases = {
      {"four lines", "Tool\n2.0\n1031\n{G}\n", true, L"Tool", L"2.0", 1031, L"{G}"},
      {"CR LF and no final line feed", "Tool\r\n2.0\r\n1041\r\n{G}", true, L"Tool", L"2.0", 1041, L"{G}"},
      {"three lines", "Tool\n2.0\n1031\n", false, L"Tool", L"2.0", 1031, L""},
      {"empty", "", false, L"", L"", 0, L""},
      {"language not a number", "Tool\n2.0\nabc\n{G}\n", true, L"Tool", L"2.0", 0, L"{G}"},
      {"Latin-1 bytes, a zero byte", std::string("T\xF6ol\n2.0\0junk\n7\n{G}\n", 21), true, L"T\u00F6ol", L"2.0", 7,
       L"{G}"},
      {"binary", std::string("\x00\x01\xFF\xFE\n\n\n", 7), false, L"", L"", 0, L""},
      {"a first line longer than the read limit", std::string(70000, 'x') + "\n2\n3\n4\n", false, L"", L"", 0, L""},
      {"more than four lines", "A\nB\n3\nD\nE\n", true, L"A", L"B", 3, L"D"},
  };
  for (const Case& c : cases) {
    const std::wstring folder = L"C:\\V" + std::to_wstring(&c - cases.data()) + L"\\";
    fake.files.AddFile(folder + L"VersionInfo.txt", c.content);
    ProgramInfo record;
    record.InstalledLocation = folder;
    EXPECT_EQ(ReadFromVersionInfoFile(fake.platform, record), c.found) << c.name;
    EXPECT_EQ(record.ProgramName, c.programName) << c.name;
    EXPECT_EQ(record.DisplayName, c.programName) << c.name;
    EXPECT_EQ(record.ProgramVersionNumber, c.version) << c.name;
    EXPECT_EQ(record.ProgramLanguage, c.language) << c.name;
    EXPECT_EQ(record.ProductGuid, c.guid) << c.name;
  }
  ProgramInfo noFolder;
  EXPECT_FALSE(ReadFromVersionInfoFile(fake.platform, noFolder));
}

TEST_F(ProductStrategies, AThreeLineVersionFileStillLetsTheUninstallEntryDecide) {
  fake.files.AddFile(kFolder + L"VersionInfo.txt", "From File\n1.0\n1031\n");
  AddUninstallEntry(L"{U}", {{L"InstallLocation", L"C:\\Tools\\Tool"}, {L"DisplayVersion", L"1.5"}});
  ASSERT_TRUE(SetProgramInfo(InFolder()));
  const ProgramInfo shared = GetProgramInfo();
  EXPECT_EQ(shared.ProgramName, L"From File") << "the entry has no DisplayName: the file's name stays";
  EXPECT_EQ(shared.ProgramVersionNumber, L"1.5");
  EXPECT_EQ(shared.ProgramLanguage, 1031);
  EXPECT_EQ(shared.ProductGuid, L"{U}");
}

TEST_F(ProductStrategies, UninstallEntryIsFoundByFolderGermanFolderOrName) {
  AddUninstallEntry(L"{A}", {{L"InstallLocation", L"C:\\Program Files\\Tool"},
                             {L"DisplayName", L"  Tool & Co  "},
                             {L"DisplayVersion", L"3.2.1"},
                             {L"InstallDate", L"20230405"}},
                    1031);
  AddUninstallEntry(L"{B}", {{L"ProgramName", L"Named"}, {L"DisplayName", L"Named Tool"}, {L"InstallLocation", L""}});
  struct Case {
    const char* name;
    std::wstring folder;
    std::wstring programName;
    std::wstring guid;
    std::wstring expectedFolder;
  };
  const std::vector<Case> cases = {
      {"by folder, ignoring case and the backslash", L"c:\\program files\\tool\\", L"", L"{A}",
       L"C:\\Program Files\\Tool\\"},
      {"German program files folder", L"C:\\Programme\\Tool\\", L"", L"{A}", L"C:\\Program Files\\Tool\\"},
      {"by ProgramName, empty folder value: folder stays empty", L"", L"Named", L"{B}", L""},
      {"by ProgramName after a folder miss: folder kept", L"D:\\Else\\", L"Named", L"{B}", L"D:\\Else\\"},
  };
  for (const Case& c : cases) {
    ProgramInfo record;
    record.InstalledLocation = c.folder;
    record.ProgramName = c.programName;
    ASSERT_TRUE(ReadFromRegistry(fake.platform, record)) << c.name;
    EXPECT_EQ(record.ProductGuid, c.guid) << c.name;
    EXPECT_EQ(record.InstalledLocation, c.expectedFolder) << c.name;
  }
  ProgramInfo german;
  german.InstalledLocation = L"C:\\Programme\\Tool\\";
  ASSERT_TRUE(ReadFromRegistry(fake.platform, german));
  EXPECT_EQ(german.ProgramName, L"Tool & Co");
  EXPECT_EQ(german.DisplayName, L"Tool & Co");
  EXPECT_EQ(german.DisplayNameLabel, L"Tool && Co");
  EXPECT_EQ(german.ProgramVersionNumber, L"3.2.1");
  EXPECT_EQ(german.ProgramInstallDate, L"20230405");
  EXPECT_EQ(german.ProgramLanguage, 1031);
  // Every Uninstall key was opened for reading in the 64-bit view.
  for (const auto& access : fake.registry.Accesses()) {
    if (access.path.find(L"Uninstall") == std::wstring::npos) continue;
    EXPECT_EQ(access.access, win::kKeyRead | win::kKeyWow64_64) << access.path;
  }
}

TEST_F(ProductStrategies, UninstallValuesOfTheWrongTypeOrTooLongLeaveTheirFields) {
  const std::wstring key = std::wstring(kUninstall) + L"{W}";
  AddUninstallEntry(L"{W}", {{L"InstallLocation", kFolder},
                             {L"DisplayVersion", std::wstring(130, L'9')},
                             {L"InstallDate", std::wstring(129, L'1')},
                             {L"Language", L"1031"}});
  fake.registry.SetDword(Hive::LocalMachine, key, L"DisplayName", 42);
  ProgramInfo record = InFolder();
  record.ProgramName = L"Given";
  record.ProgramVersionNumber = L"1.0";
  record.ProgramLanguage = 1033;
  ASSERT_TRUE(ReadFromRegistry(fake.platform, record));
  EXPECT_EQ(record.ProgramName, L"Given") << "a DWORD is no name";
  EXPECT_EQ(record.ProgramVersionNumber, L"1.0") << "130 characters do not fit";
  EXPECT_EQ(record.ProgramInstallDate, std::wstring(129, L'1')) << "129 characters fit";
  EXPECT_EQ(record.ProgramLanguage, 1033) << "a text is no language number";
}

TEST_F(ProductStrategies, NoUninstallEntryIsLogged) {
  ProgramInfo record = InFolder();
  EXPECT_FALSE(ReadFromRegistry(fake.platform, record));
  EXPECT_EQ(Logged().back(), "GetUninstallRegKey failed");
  ProgramInfo nothing;
  EXPECT_FALSE(ReadFromRegistry(fake.platform, nothing));
}

TEST(ProductTitle, EditionWordsGetTheEditionWordBehindThem) {
  fakes::FakeMachine machine;
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"Tool Professional", L"Tool Professional Edition"},
      {L"Tool Professional 7", L"Tool Professional Edition 7"},
      {L"Tool Home Standard", L"Tool Home Standard Edition"},   // Standard is looked for before Home
      {L"Premium Tool Standard 2", L"Premium Tool Standard Edition 2"},
      {L"Business Suite", L"Business Edition Suite"},
      {L"Tool Plus", L"Tool Plus Edition"},
      {L"Tool Professional Edition", L"Tool Professional Edition"},  // the edition is named once
      {L"Tool Professional Edition 7", L"Tool Professional Edition 7"},
      {L"Tool Plus 2", L"Tool Plus 2"},                         // Plus counts only at the end
      {L"Tool", L"Tool"},
      {L"", L""},
      {L"professional tool", L"professional tool"},             // the words are case-sensitive
  };
  for (const auto& [title, expected] : cases) {
    EXPECT_EQ(MakeProductTitle(title, machine), expected) << std::string(title.begin(), title.end());
  }
}

TEST(ProductTexts, LanguageNumbersAreTruncatedAndNonsenseIsZero) {
  const std::vector<std::pair<std::wstring, int32_t>> cases = {
      {L"1031", 1031}, {L"1031.7", 1031}, {L" 1041 ", 1041}, {L"-5.9", -5}, {L"1.031e3", 1031},
      {L"abc", 0},     {L"", 0},          {L"0x409", 0},     {L"inf", 0},   {L"1e40", 0},
      {L"nan", 0},     {L".5", 0},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ParseLanguageNumber(text), expected) << std::string(text.begin(), text.end());
  }
}

}  // namespace
}  // namespace zv
