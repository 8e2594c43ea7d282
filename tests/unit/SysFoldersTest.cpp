// Folders under the temporary folder, directory creation, the program's own
// file and folder, file existence and the downloaded worker's version.
#include "sys/Folders.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "SysFixture.h"
#include "sys/FileUtils.h"

namespace zv {
namespace {

const std::wstring kTemp = L"C:\\Users\\tester\\AppData\\Local\\Temp\\";
const std::wstring kSolvane = kTemp + L"ZV Software\\ZV Solvane\\";

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::string CannotCreate(const std::wstring& path, const std::string& reason) {
  return "can not create directory " + Narrow(path) + " because: \"" + reason + "\"";
}

constexpr char kPathNotFound[] = "The system cannot find the path specified. (3)";
constexpr char kAccessDenied[] = "Access is denied. (5)";

class SysFolders : public SysFixture {};

TEST_F(SysFolders, CreateDirectories) {
  struct Case {
    const char* name;
    std::function<void(fakes::FakeFileSystem&)> setUp;
    std::wstring path;
    bool allLevels;
    bool result;
    std::vector<std::string> logged;
    std::vector<std::wstring> existAfterwards;
  };
  const auto nothing = [](fakes::FakeFileSystem&) {};
  const std::vector<Case> cases = {
      {"all levels, parents exist", nothing, kTemp + L"ZV Software", true, true, {}, {kTemp + L"ZV Software"}},
      {"all levels, every missing level made", nothing, kTemp + L"A\\B\\C", true, true, {},
       {kTemp + L"A", kTemp + L"A\\B", kTemp + L"A\\B\\C"}},
      {"all levels, final backslash", nothing, kTemp + L"D\\E\\", true, true, {}, {kTemp + L"D\\E"}},
      {"all levels on a root", nothing, L"C:\\", true, true, {}, {}},
      {"all levels below a missing drive", nothing, L"Q:\\one\\two\\three", true, false,
       {CannotCreate(L"Q:\\one\\", kPathNotFound), CannotCreate(L"Q:\\one\\two\\", kPathNotFound),
        CannotCreate(L"Q:\\one\\two\\three", kPathNotFound)},
       {}},
      {"all levels, a refused level is logged and the walk goes on",
       [](fakes::FakeFileSystem& files) { files.FailCreateDirectory(kTemp + L"Locked", 5); },
       kTemp + L"Locked\\Sub", true, false,
       {CannotCreate(kTemp + L"Locked\\", kAccessDenied), CannotCreate(kTemp + L"Locked\\Sub", kPathNotFound)},
       {}},
      {"one level, new", nothing, kTemp + L"One", false, true, {}, {kTemp + L"One"}},
      {"one level, existing", nothing, kTemp, false, true, {}, {}},
      {"one level on a root the system refuses",
       [](fakes::FakeFileSystem& files) { files.FailCreateDirectory(L"C:\\", 5); }, L"C:\\", false, true, {}, {}},
      {"one level on the root of a missing drive", nothing, L"Q:\\", false, true, {}, {}},
      {"one level, parent missing", nothing, kTemp + L"X\\Y", false, false,
       {CannotCreate(kTemp + L"X\\Y", kPathNotFound)}, {}},
      {"one level, refused",
       [](fakes::FakeFileSystem& files) { files.FailCreateDirectory(kTemp + L"Denied", 5); }, kTemp + L"Denied",
       false, false, {CannotCreate(kTemp + L"Denied", kAccessDenied)}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t before = LogMark();
    c.setUp(fake.files);
    EXPECT_EQ(CreateDirectories(P(), c.path, c.allLevels), c.result);
    EXPECT_EQ(LoggedSince(before), c.logged);
    for (const std::wstring& folder : c.existAfterwards) EXPECT_TRUE(fake.files.DirectoryExists(folder));
  }
}

TEST_F(SysFolders, MakerTempDirectoryIsCreatedUnderTheTemporaryFolder) {
  std::wstring path;
  ASSERT_TRUE(GetMakerTempDirectory(P(), path));
  EXPECT_EQ(path, kTemp + L"ZV Software\\");
  EXPECT_TRUE(fake.files.DirectoryExists(path));
  EXPECT_TRUE(Logged().empty());
}

TEST_F(SysFolders, NoTemporaryFolderFailsWithOneLine) {
  fake.files.SetTempPath(L"");
  std::wstring path = L"kept";
  EXPECT_FALSE(GetMakerTempDirectory(P(), path));
  ProgramInfo program;
  program.ProgramName = L"Photo Tool";
  EXPECT_FALSE(GetWorkDirectory(P(), program, path, true));
  EXPECT_EQ(path, L"kept");
  EXPECT_EQ(Logged(), std::vector<std::string>(2, std::string("GetTempPath failed: ") + kPathNotFound));
}

TEST_F(SysFolders, WorkDirectoryIsNamedAfterTheProductAndItsMajorVersion) {
  struct Case {
    std::wstring name;
    std::wstring version;
    bool finalBackslash;
    std::wstring folder;  // below "ZV Solvane"
  };
  const std::vector<Case> cases = {
      {L"Photo Tool", L"6.2.1", true, L"Photo Tool 6\\"},
      {L"Photo Tool", L"6.2.1", false, L"Photo Tool 6"},
      {L"Photo Tool", L"12", true, L"Photo Tool \\"},       // no dot: no major part
      {L"Photo Tool", L"2016", false, L"Photo Tool "},
      {L"Photo Tool", L"", true, L"Photo Tool 1796685775\\"},  // seconds since 1970 stand in
      {L"Foto-Tool (\u00dc)", L"3.0", true, L"FotoTool  3\\"},  // dropped characters
      {L"\u304a Tool", L"12.1", true, L"~48M Tool 12\\"},      // replaced character
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.folder));
    ProgramInfo program;
    program.ProgramName = c.name;
    program.ProgramVersionNumber = c.version;
    std::wstring path;
    ASSERT_TRUE(GetWorkDirectory(P(), program, path, c.finalBackslash));
    EXPECT_EQ(path, kSolvane + c.folder);
    EXPECT_TRUE(fake.files.DirectoryExists(path));
  }
  EXPECT_TRUE(Logged().empty());
}

TEST_F(SysFolders, ModuleDirectoryAndFileName) {
  struct Case {
    std::wstring module;
    uint32_t lastError;
    std::wstring directory;  // empty: GetModuleDirectory fails
    std::string directoryLog;
    std::wstring name;       // empty: GetModuleFileNameOnly fails
    std::string nameLog;
  };
  const std::vector<Case> cases = {
      {L"C:\\Program Files (x86)\\Zarvo\\Zarvo Solvane\\ZVSolvane.exe", 0,
       L"C:\\Program Files (x86)\\Zarvo\\Zarvo Solvane\\", "", L"ZVSolvane.exe", ""},
      {L"C:\\ZVSolvane.exe", 0, L"C:\\", "", L"ZVSolvane.exe", ""},
      {L"", 5, L"", std::string("GetModulDirectory failed: ") + kAccessDenied, L"",
       std::string("GetModuleFileName failed: ") + kAccessDenied},
      {L"ZVSolvane.exe", 0, L"", "GetModulDirectory failed: (0)", L"", "GetModuleFileName failed!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.module));
    fake.processes.SetModuleFileName(c.module);
    const size_t before = LogMark();

    fake.machine.SetLastError(c.lastError);
    std::wstring directory = L"kept";
    EXPECT_EQ(GetModuleDirectory(P(), directory), !c.directory.empty());
    EXPECT_EQ(directory, c.directory.empty() ? L"kept" : c.directory);

    fake.machine.SetLastError(c.lastError);
    std::wstring name = L"kept";
    EXPECT_EQ(GetModuleFileNameOnly(P(), name), !c.name.empty());
    EXPECT_EQ(name, c.name.empty() ? L"kept" : c.name);

    std::vector<std::string> expected;
    if (!c.directoryLog.empty()) expected.push_back(c.directoryLog);
    if (!c.nameLog.empty()) expected.push_back(c.nameLog);
    EXPECT_EQ(LoggedSince(before), expected);
  }
}

TEST_F(SysFolders, FileExistsWhenItCanBeOpenedForReading) {
  fake.files.AddFile(L"C:\\Data\\present.txt", "x");
  EXPECT_TRUE(FileExists(P(), L"C:\\Data\\present.txt"));
  EXPECT_TRUE(FileExists(P(), L"c:\\data\\PRESENT.TXT"));
  EXPECT_FALSE(FileExists(P(), L"C:\\Data\\missing.txt"));
  EXPECT_FALSE(FileExists(P(), L"C:\\Data"));  // a folder is not a readable file
}

class SysWorkerVersion : public SysFixture {
 protected:
  SysWorkerVersion() {
    program.ProgramName = L"Photo Tool";
    program.ProgramVersionNumber = L"6.2.1";
  }
  const std::wstring worker = kSolvane + L"Photo Tool 6\\ZVSolvaneWorker.exe";
  ProgramInfo program;
};

TEST_F(SysWorkerVersion, ReadsTheProductVersionOfTheWorkerInTheWorkDirectory) {
  fake.files.SetVersionResource(
      worker, {{{0x409, 1200}}, {{L"\\StringFileInfo\\040904b0\\ProductVersion", L"9.4.0.12"}}});
  std::wstring version;
  EXPECT_TRUE(GetWorkerVersion(P(), program, version));
  EXPECT_EQ(version, L"9.4.0.12");
}

TEST_F(SysWorkerVersion, MissingWorkerOrVersionGivesFalse) {
  std::wstring version;
  EXPECT_FALSE(GetWorkerVersion(P(), program, version));  // no worker file

  fake.files.AddFile(worker, "MZ");  // a worker without a version resource
  EXPECT_FALSE(GetWorkerVersion(P(), program, version));

  fake.files.SetVersionResource(worker, {{{0x409, 1200}}, {{L"\\StringFileInfo\\040904b0\\FileVersion", L"1"}}});
  EXPECT_FALSE(GetWorkerVersion(P(), program, version));  // no "ProductVersion"

  program.ProgramVersionNumber = L"7.0";  // another major version: another folder
  fake.files.SetVersionResource(
      worker, {{{0x409, 1200}}, {{L"\\StringFileInfo\\040904b0\\ProductVersion", L"9.4.0.12"}}});
  EXPECT_FALSE(GetWorkerVersion(P(), program, version));
}

// Looking for a worker leaves no trace: a product without a version would
// otherwise get a new folder, named after the current second, on every run.
TEST_F(SysWorkerVersion, LookingForAWorkerCreatesNoFolder) {
  std::wstring version;
  for (const wchar_t* productVersion : {L"", L"6.2.1"}) {
    program.ProgramVersionNumber = productVersion;
    const size_t before = fake.files.CreateDirectoryCalls().size();
    EXPECT_FALSE(GetWorkerVersion(P(), program, version));
    fake.clock.Advance(1000);
    EXPECT_FALSE(GetWorkerVersion(P(), program, version));
    EXPECT_EQ(fake.files.CreateDirectoryCalls().size(), before) << productVersion;
  }
}

}  // namespace
}  // namespace zv
