// The command line as the real program sees it: the system's splitter and
// the parser over the real file system and module path.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CmdLineInfo.h"
#include "platform/win32/CommandLineSplit.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32Platform.h"

namespace zv {
namespace {

TEST(CommandLineSplit, FollowsTheWindowsQuotingRules) {
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> parameters;
  };
  const Case cases[] = {
      {L"ZVSolvane.exe", {}},
      {L"\"C:\\Program Files\\ZVSolvane.exe\" -ProgramName \"Photo Tool\" -QuickCheck",
       {L"-ProgramName", L"Photo Tool", L"-QuickCheck"}},
      {L"x.exe -InstalledLocation \"C:\\Tools\\Photo\\\\\" -UpdateSilent",
       {L"-InstalledLocation", L"C:\\Tools\\Photo\\", L"-UpdateSilent"}},
      {L"x.exe a\\\\\\\"b \"\"", {L"a\\\"b", L""}},
      {L"x.exe   spaced\targs  ", {L"spaced", L"args"}},
      {L"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(win32::SplitCommandLineParameters(c.line), c.parameters) << std::string(c.line, c.line + wcslen(c.line));
  }
}

class CmdLineOnWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    root_ = std::wstring(temp) + L"zv-cmdline-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(root_.c_str(), nullptr);
  }
  void TearDown() override {
    RemoveDirectoryW((root_ + L"\\fresh").c_str());
    DeleteFileW((root_ + L"\\setup.log").c_str());
    RemoveDirectoryW(root_.c_str());
  }
  win32::Win32Platform windows_;
  std::wstring root_;
};

TEST_F(CmdLineOnWindows, OwnPathIsSkippedSoAnExistingFolderAfterItIsTheLegacyFolder) {
  wchar_t own[MAX_PATH];
  GetModuleFileNameW(nullptr, own, MAX_PATH);
  CmdLineInfo info(windows_.Get());
  info.ParseParameters({own, root_ + L"\\\\", L"-QuickCheck"});
  EXPECT_EQ(info.mProgramInfo.InstalledLocation, root_ + L"\\");
  EXPECT_EQ(info.mIsUpdateFromVersionV1, 1);
  EXPECT_EQ(info.mQuickCheck, 1);
}

TEST_F(CmdLineOnWindows, AFirstWordNamingNoFolderYetIsCreatedAndIgnored) {
  const std::wstring fresh = root_ + L"\\fresh";
  CmdLineInfo info(windows_.Get());
  info.ParseParameters({fresh});
  EXPECT_NE(GetFileAttributesW(fresh.c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(info.mProgramInfo.InstalledLocation, L"");
  EXPECT_EQ(info.mIsUpdateFromVersionV1, 0);
}

// What the system says when the folder cannot be made decides: only an
// existing folder is a version-1 installation; a file of that name, a name
// the file system refuses or an empty word set nothing.
TEST_F(CmdLineOnWindows, OnlyAnExistingFolderAsFirstWordIsTheVersion1Folder) {
  const std::wstring file = root_ + L"\\setup.log";
  {
    const HANDLE handle =
        ::CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const win32::UniqueKernelHandle created(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
    ASSERT_TRUE(created);
  }
  struct Case {
    std::wstring word;
    std::wstring installedLocation;
    int32_t fromVersion1;
  };
  const Case cases[] = {
      {root_, root_ + L"\\", 1},
      {file, L"", 0},
      {root_ + L"\\a:b", L"", 0},
      {root_ + L"\\missing\\sub", L"", 0},
      {L"", L"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word.begin(), c.word.end()));
    CmdLineInfo info(windows_.Get());
    info.ParseParameters({c.word, L"-QuickCheck"});
    EXPECT_EQ(info.mProgramInfo.InstalledLocation, c.installedLocation);
    EXPECT_EQ(info.mIsUpdateFromVersionV1, c.fromVersion1);
    EXPECT_EQ(info.mPassThroughWords, (std::vector<std::wstring>{c.word, L"QuickCheck"}));
  }
}

}  // namespace
}  // namespace zv
