// The system utilities over the real Windows implementations under Wine:
// version resources of this program, folders, files, process start, the
// operating-system version, dates, events and error texts.
#include "platform/win32/Win32FileSystem.h"  // first: keeps windows.h from renaming interface methods

#include <gtest/gtest.h>

#include <cstdio>
#include <cwctype>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win32/Win32Platform.h"
#include "sys/CivilTime.h"
#include "sys/ErrorText.h"
#include "sys/FileUtils.h"
#include "sys/Folders.h"
#include "sys/MachineInfo.h"
#include "sys/ProcessUtils.h"
#include "sys/VersionUtils.h"

namespace zv::win32 {
namespace {

class SysWin32 : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = P().files.TempPath() + L"zv_sys_" + std::to_wstring(::GetCurrentProcessId()) + L"_" +
            std::to_wstring(::GetTickCount()) + L"\\";
    ASSERT_EQ(::CreateDirectoryW(root_.c_str(), nullptr), TRUE);
  }
  void TearDown() override { RemoveTree(root_); }

  const platform::Platform& P() const { return windows_.Get(); }
  std::wstring Module() const { return windows_.Get().processes.ModuleFileName(); }

  // Deletes a folder made by a test with everything in it.
  static void RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          RemoveTree(folder + name + L"\\");
        } else {
          ::DeleteFileW((folder + name).c_str());
        }
      } while (::FindNextFileW(search, &found));
      ::FindClose(search);
    }
    ::RemoveDirectoryW(folder.c_str());
  }

  // The full path of the system's command interpreter.
  static std::wstring SystemCmd() {
    wchar_t system[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system, length < MAX_PATH ? length : 0) + L"\\cmd.exe";
  }

  static bool IsDirectory(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }

  Win32Platform windows_;
  std::wstring root_;
};

TEST_F(SysWin32, VersionStringsOfThisProgramOverBothTranslations) {
  struct Case {
    std::wstring valueName;
    bool result;
    std::wstring value;
  };
  const std::vector<Case> cases = {
      {L"ProductVersion", true, L"1.2.3.4 / "},  // only in the first translation
      {L"ProductName", true, L"Solvane Win32 Tests / Solvane Win32-Tests"},
      {L"Comments", true, L"/   nur deutsch"},  // only in the second: the whole text trimmed
      {L"CompanyName", false, L" / "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.valueName.begin(), c.valueName.end()));
    std::wstring value;
    EXPECT_EQ(GetVersionString(P(), value, Module(), c.valueName), c.result);
    EXPECT_EQ(value, c.value);
  }
}

TEST_F(SysWin32, FileWithoutVersionResourceHasNoVersionString) {
  const std::wstring file = root_ + L"plain.txt";
  ASSERT_TRUE(P().files.OpenForAppend(file, false));
  std::wstring value = L"stale";
  EXPECT_FALSE(GetVersionString(P(), value, file, L"ProductVersion"));
  EXPECT_EQ(value, L"");
  EXPECT_FALSE(GetVersionString(P(), value, root_ + L"missing.exe", L"ProductVersion"));
}

TEST_F(SysWin32, CreateDirectoriesOnTheRealFileSystem) {
  EXPECT_TRUE(CreateDirectories(P(), root_, false));  // existing
  EXPECT_TRUE(CreateDirectories(P(), root_, true));
  const std::wstring nested = root_ + L"a\\b\\c";
  EXPECT_TRUE(CreateDirectories(P(), nested, true));
  EXPECT_TRUE(IsDirectory(nested));
  EXPECT_TRUE(CreateDirectories(P(), root_ + L"d\\", true));
  EXPECT_TRUE(IsDirectory(root_ + L"d"));
  EXPECT_TRUE(CreateDirectories(P(), root_ + L"one", false));
  EXPECT_FALSE(CreateDirectories(P(), root_ + L"x\\y", false));  // parent missing
  EXPECT_TRUE(CreateDirectories(P(), L"C:\\", false));
}

TEST_F(SysWin32, CreateDirectoriesBelowAMissingDriveFails) {
  const DWORD drives = ::GetLogicalDrives();
  wchar_t letter = 0;
  for (wchar_t c = L'Y'; c >= L'D' && letter == 0; --c) {
    if ((drives & (1u << (c - L'A'))) == 0) letter = c;
  }
  ASSERT_NE(letter, 0) << "every drive letter is mapped";
  const std::wstring path = std::wstring(1, letter) + L":\\zv\\missing";
  EXPECT_FALSE(CreateDirectories(P(), path, true));
  EXPECT_FALSE(CreateDirectories(P(), path, false));
}

TEST_F(SysWin32, TemporaryFoldersExist) {
  const std::wstring temp = P().files.TempPath();
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), L'\\');
  std::wstring maker;
  ASSERT_TRUE(GetMakerTempDirectory(P(), maker));
  EXPECT_EQ(maker, temp + L"ZV Software\\");
  EXPECT_TRUE(IsDirectory(maker));
}

TEST_F(SysWin32, ErrorTextOfAccessDenied) {
  const std::wstring text = GetErrorText(P().machine, ERROR_ACCESS_DENIED);
  ASSERT_GT(text.size(), 4u);
  EXPECT_EQ(text.substr(text.size() - 4), L" (5)");
  EXPECT_NE(text.find_first_not_of(L" "), text.size() - 3);  // a message stands before the code
  EXPECT_EQ(text.find_first_of(L"\r\n"), std::wstring::npos);
  ::SetLastError(ERROR_ACCESS_DENIED);
  EXPECT_EQ(GetErrorText(P().machine), text);
}

TEST_F(SysWin32, AppendFileKeepsWhatEarlierOpensWrote) {
  const std::wstring file = root_ + L"append.log";
  for (const std::string& part : {std::string("first line\r\n"), std::string("second line\r\n")}) {
    std::unique_ptr<platform::AppendFile> out = P().files.OpenForAppend(file, true);
    ASSERT_TRUE(out);
    EXPECT_TRUE(out->Write(part.data(), part.size()));
    EXPECT_TRUE(out->Flush());
  }
  EXPECT_EQ(P().files.ReadFileBytes(file, 1000), std::optional<std::string>("first line\r\nsecond line\r\n"));
  EXPECT_EQ(P().files.ReadFileBytes(file, 5), std::optional<std::string>("first"));
  EXPECT_TRUE(FileExists(P(), file));
  EXPECT_EQ(P().files.DeleteFile(file), 0u);
  EXPECT_FALSE(FileExists(P(), file));
  EXPECT_EQ(P().files.DeleteFile(file), static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
  EXPECT_FALSE(P().files.ReadFileBytes(file, 10));
}

// Runs of the same product started in the same second share one log file:
// each writer has its own handle, every line lands whole at the end of the
// file, and none is lost.
TEST_F(SysWin32, WritersSharingAnAppendFileEachAddWholeLines) {
  const std::wstring file = root_ + L"shared.log";
  constexpr int kWriters = 4;
  constexpr int kLines = 400;
  std::vector<std::unique_ptr<platform::AppendFile>> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.push_back(P().files.OpenForAppend(file, w % 2 == 0));
    ASSERT_TRUE(writers.back()) << "writer " << w << " is refused";
  }
  EXPECT_TRUE(P().files.ReadFileBytes(file, 10)) << "a reader is let in too";
  std::vector<std::thread> threads;
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      for (int i = 0; i < kLines; ++i) {
        // Lines of different lengths, so a torn or overwritten one shows.
        const std::string line = "writer " + std::to_string(w) + " line " + std::to_string(i) + " " +
                                 std::string(static_cast<size_t>(10 + (i * 37 + w * 11) % 300), 'a' + w) + "\r\n";
        writers[w]->Write(line.data(), line.size());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  writers.clear();

  const std::optional<std::string> content = P().files.ReadFileBytes(file, 64 * 1024 * 1024);
  ASSERT_TRUE(content);
  std::vector<int> next(kWriters, 0);
  size_t start = 0;
  int lines = 0;
  while (start < content->size()) {
    const size_t end = content->find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "the file ends in a partial line";
    const std::string line = content->substr(start, end - start);
    start = end + 2;
    ++lines;
    int w = -1;
    int i = -1;
    char pad[2] = {};
    ASSERT_EQ(std::sscanf(line.c_str(), "writer %d line %d %1c", &w, &i, pad), 3) << line;
    ASSERT_TRUE(w >= 0 && w < kWriters) << line;
    EXPECT_EQ(i, next[w]++) << "each writer's lines keep their order";
    const std::string expected = "writer " + std::to_string(w) + " line " + std::to_string(i) + " " +
                                 std::string(static_cast<size_t>(10 + (i * 37 + w * 11) % 300), 'a' + w);
    ASSERT_EQ(line, expected) << "a line is torn or mixed with another";
  }
  EXPECT_EQ(lines, kWriters * kLines) << "lines were lost";
}

TEST_F(SysWin32, StartProcessWaitsForTheExitCode) {
  uint32_t exitCode = 99;
  EXPECT_EQ(StartProcess(P(), L"", L"cmd.exe /c exit 7", true, exitCode, false), 0u);
  EXPECT_EQ(exitCode, 7u);

  const std::wstring cmd = SystemCmd();
  EXPECT_EQ(StartProcess(P(), cmd, L"/c exit 300", true, exitCode, false), 0u);
  EXPECT_EQ(exitCode, 300u);

  EXPECT_EQ(StartProcess(P(), cmd, L"/c exit 3", false, exitCode, false), 0u);
  EXPECT_EQ(exitCode, 0u);

  EXPECT_EQ(StartProcess(P(), root_ + L"missing.exe", L"", true, exitCode, false),
            static_cast<uint32_t>(ERROR_FILE_NOT_FOUND));
}

TEST_F(SysWin32, ElevatedStartWaitsForTheExitCode) {
  const std::wstring cmd = SystemCmd();
  uint32_t exitCode = 99;
  EXPECT_EQ(StartProcess(P(), cmd, L"/c exit 5", true, exitCode, true), 0u);
  EXPECT_EQ(exitCode, 5u);
}

TEST_F(SysWin32, OsVersionIsTheRealOne) {
  platform::OsVersionRecord record;
  ASSERT_EQ(GetOsVersion(P(), record), 0);
  EXPECT_EQ(record.size, 284u);
  EXPECT_GE(record.major, 6u);
  EXPECT_GT(record.build, 0u);
  EXPECT_EQ(record.platformId, 2u);  // VER_PLATFORM_WIN32_NT
}

TEST_F(SysWin32, FileDateTextHasEightDigits) {
  std::wstring text;
  ASSERT_TRUE(GetFileDateText(P(), Module(), text));
  ASSERT_EQ(text.size(), 8u);
  for (wchar_t c : text) EXPECT_TRUE(std::iswdigit(c));
  EXPECT_GE(text, L"20200101");
  EXPECT_FALSE(GetFileDateText(P(), root_ + L"missing.dll", text));
}

TEST_F(SysWin32, NamedEventCanBeCreatedOnlyOnce) {
  const std::wstring name = L"Solvane test " + std::to_wstring(::GetCurrentProcessId()) + L" is visible";
  EXPECT_TRUE(CreateNamedEvent(P(), name));
  EXPECT_FALSE(CreateNamedEvent(P(), name));
  EXPECT_EQ(P().machine.LastError(), static_cast<uint32_t>(ERROR_ALREADY_EXISTS));
}

TEST_F(SysWin32, ModuleFileNameAndFolder) {
  std::wstring name, folder;
  ASSERT_TRUE(GetModuleFileNameOnly(P(), name));
  EXPECT_EQ(name, L"zv_win32_tests.exe");
  ASSERT_TRUE(GetModuleDirectory(P(), folder));
  EXPECT_EQ(folder + name, Module());
}

TEST_F(SysWin32, SizeTextRoundsInSinglePrecisionOnThisFpu) {
  EXPECT_EQ(FormatSizeText(1073741823u), L"1.00 GB");
  EXPECT_EQ(FormatSizeText(1048575u), L"1024.00 KB");
  EXPECT_EQ(FormatSizeText(1572864u), L"1.50 MB");
}

TEST_F(SysWin32, MachineAndClockFacts) {
  std::wstring first, second;
  if (GetMacAddress(P(), first)) {
    EXPECT_TRUE(GetMacAddress(P(), second));
    EXPECT_EQ(second, first);
    EXPECT_EQ(std::count(first.begin(), first.end(), L':'), 5);
  }
  EXPECT_TRUE(P().machine.IsWow64());  // the project's prefix is a 64-bit one
  EXPECT_EQ(P().machine.CurrentProcessId(), ::GetCurrentProcessId());
  EXPECT_EQ(P().machine.CurrentThreadId(), ::GetCurrentThreadId());
  EXPECT_NE(P().machine.DefaultLcid(), 0u);

  const platform::SystemTime now = P().clock.NowUtc();
  EXPECT_GE(now.year, 2024);
  EXPECT_LE(std::llabs(UnixFromUtc(now) - P().clock.UnixNow()), 5);
  const platform::SystemTime local = P().clock.ToLocal(now);
  EXPECT_LE(std::llabs(UnixFromUtc(local) - UnixFromUtc(now)), 14 * 3600);
}

}  // namespace
}  // namespace zv::win32
