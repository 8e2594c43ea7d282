// The worker's and the stub's command lines through the system's own splitter
// (CommandLineToArgvW): random records with quotes, blanks, tabs, backslashes
// before quotes and at the end, letters beyond Latin-1, empty and long values
// come back as exactly the client's values, in order. The portable stand-in
// the native tests split with is held to the system's splitter here too.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "../unit/ReferenceArgvSplit.h"
#include "app/CmdLineInfo.h"
#include "platform/win32/CommandLineSplit.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32Platform.h"
#include "sys/CommandLineQuoting.h"
#include "update/WorkerCommandLine.h"

namespace zv {
namespace {

using Arguments = std::vector<std::wstring>;

constexpr uint32_t kSeed = 20260517;
constexpr int kRecords = 3000;

// The worker's path as the client starts it: blanks and letters beyond
// Latin-1 in its folders.
const std::wstring kWorkerPath =
    L"C:\\Program Files (x86)\\Zarvo\\\u0424\u043e\u0442\u043e \u5199\u771f\\ZVSolvaneWorker.exe";

// The line StartProcess hands to the system: the quoted path, a blank, the
// parameters.
std::wstring StartLine(const std::wstring& parameters) {
  std::wstring line;
  AppendQuotedArgument(line, kWorkerPath);
  line += L' ';
  return line + parameters;
}

// Values of the kinds that trip a splitter up.
class ValueSource {
 public:
  explicit ValueSource(uint32_t seed) : random_(seed) {}

  int Below(int limit) { return std::uniform_int_distribution<int>(0, limit - 1)(random_); }
  bool OneIn(int n) { return Below(n) == 0; }

  std::wstring Value() {
    if (OneIn(6)) return L"";
    const int length = OneIn(10) ? 200 + Below(1800) : 1 + Below(16);
    std::wstring value;
    while (static_cast<int>(value.size()) < length) value += Piece();
    if (OneIn(3)) value.append(1 + Below(4), L'\\');  // trailing backslashes
    return value;
  }

  std::wstring NonEmptyValue() {
    std::wstring value = Value();
    return value.empty() ? L"x" : value;
  }

  int32_t Number() {
    if (OneIn(3)) return 0;
    return std::uniform_int_distribution<int32_t>(INT32_MIN, INT32_MAX)(random_);
  }

 private:
  std::wstring Piece() {
    static const wchar_t* const pieces[] = {
        L"a", L"Z", L"7", L".", L"-", L"/", L";", L" ", L"\t", L"\"", L"\\", L"\\\"", L"\\\\\"", L"\"\"",
        L"\u5199\u771f",    // Japanese
        L"\u30c4\u30fc\u30eb",
        L"\u0424\u043e\u0442\u043e",  // Cyrillic
        L"\u00e9", L"\U0001F600",     // a surrogate pair in UTF-16
        L" -InstalledLocation \"C:\\x", L"\" -UpdateSilent \"",
    };
    return pieces[Below(static_cast<int>(sizeof pieces / sizeof pieces[0]))];
  }

  std::mt19937 random_;
};

struct RandomRecord {
  explicit RandomRecord(const platform::Platform& platform) : commandLine(platform) {}
  CmdLineInfo commandLine;
  ProgramInfo program;
};

void Fill(ValueSource& source, RandomRecord& record) {
  CmdLineInfo& c = record.commandLine;
  ProgramInfo& p = record.program;
  for (int words = source.Below(4); words > 0; --words) {
    c.mPassThroughWords.push_back(source.Value());
    c.mPassThroughFlags += c.mPassThroughWords.back() + L' ';
  }
  p.IsStubExe = source.OneIn(2) ? 1 : 0;
  p.ProgramName = source.Value();
  p.DisplayName = source.Value();
  p.ProgramVersionNumber = source.Value();
  p.ProgramInstallDate = source.Value();
  p.InstalledLocation = source.Value();
  for (int items = source.Below(4); items > 0; --items) p.FileList.push_back(source.Value());
  p.ProgramLanguage = source.Number();
  p.AffiliateId = source.Value();
  c.mUpdateIntervalInHours = source.Number();
  c.mWindowRec = source.Value();
  c.mWindowCaption = source.Value();
  c.mIsUpdateFromVersionV1 = source.OneIn(2) ? 1 : 0;
}

// What the worker must read: option names and the client's values.
Arguments ExpectedArguments(const RandomRecord& record) {
  const CmdLineInfo& c = record.commandLine;
  const ProgramInfo& p = record.program;
  Arguments expected = c.mPassThroughWords;
  auto option = [&](const wchar_t* name, const std::wstring& value) {
    if (value.empty()) return;
    expected.push_back(name);
    expected.push_back(value);
  };
  auto number = [&](const wchar_t* name, int32_t value) {
    if (value != 0) option(name, std::to_wstring(value));
  };
  if (p.IsStubExe) expected.push_back(L"-IsStubExe");
  option(L"-ProgramName", p.ProgramName);
  option(L"-DisplayName", p.DisplayName);
  option(L"-ProgramVersion", p.ProgramVersionNumber);
  option(L"-InstallDate", p.ProgramInstallDate);
  if (!p.InstalledLocation.empty()) {
    std::wstring folder = p.InstalledLocation;
    folder.erase(folder.find_last_not_of(L'\\') + 1);
    option(L"-InstalledLocation", folder + L'\\');
  }
  std::wstring files;
  for (const std::wstring& item : p.FileList) files += item + L';';
  option(L"-FileList", files);
  number(L"-Language", p.ProgramLanguage);
  option(L"-AffiliateId", p.AffiliateId);
  number(L"-UpdateIntervalInHours", c.mUpdateIntervalInHours);
  option(L"-WindowRec", c.mWindowRec);
  option(L"-WindowCaption", c.mWindowCaption);
  if (c.mIsUpdateFromVersionV1) expected.push_back(L"-UpdateFromVersionV1");
  return expected;
}

// The platform the command line keeps; building the worker's line reads
// fields only.
class WorkerCommandLineSplit : public ::testing::Test {
 protected:
  win32::Win32Platform windows_;
};

TEST_F(WorkerCommandLineSplit, RandomRecordsReachTheWorkerExactly) {
  ValueSource source(kSeed);
  for (int i = 0; i < kRecords; ++i) {
    RandomRecord record(windows_.Get());
    Fill(source, record);
    const std::wstring parameters = BuildWorkerCommandLine(record.commandLine, record.program);
    ASSERT_EQ(win32::SplitCommandLineParameters(StartLine(parameters)), ExpectedArguments(record))
        << "seed " << kSeed << ", record " << i;
    ASSERT_TRUE(parameters.empty() || parameters.back() == L' ') << "seed " << kSeed << ", record " << i;
  }
}

TEST_F(WorkerCommandLineSplit, RandomStubLinesReachTheClientExactly) {
  ValueSource source(kSeed + 1);
  for (int i = 0; i < kRecords; ++i) {
    ProgramInfo program;
    program.ProgramName = source.Value();
    program.DisplayName = source.Value();
    program.ProgramLanguage = source.Number();
    const int32_t major = source.Number();
    const Arguments expected = {L"-IsStubExe", L"-ProgramName", program.ProgramName,
                                L"-DisplayName", program.DisplayName, L"-Language",
                                std::to_wstring(program.ProgramLanguage), L"-ProgramVersion",
                                std::to_wstring(major) + L".0.0", L"-ForceUpdate"};
    ASSERT_EQ(win32::SplitCommandLineParameters(StartLine(BuildStubCommandLine(program, major))), expected)
        << "seed " << kSeed + 1 << ", line " << i;
  }
}

void FreeArgv(LPWSTR* argv) { ::LocalFree(argv); }
using UniqueArgv = win32::UniqueHandle<LPWSTR*, &FreeArgv>;

// The quoted path gives the program name back as well.
TEST_F(WorkerCommandLineSplit, TheQuotedPathIsTheProgramName) {
  int count = 0;
  const UniqueArgv argv(::CommandLineToArgvW(StartLine(L"-IsStubExe ").c_str(), &count));
  ASSERT_TRUE(argv);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(std::wstring(argv.get()[0]), kWorkerPath);
}

TEST(ReferenceSplitterOnWindows, TheSystemSplitterFollowsTheSplitExamples) {
  for (const SplitExample& example : SplitExamples()) {
    EXPECT_EQ(win32::SplitCommandLineParameters(StartLine(example.text)), example.parameters);
  }
}

// Random text built from the characters that matter to a splitter: the
// stand-in the native tests rely on splits it as the system does.
TEST(ReferenceSplitterOnWindows, AgreesWithTheSystemSplitterOnRandomText) {
  const std::wstring alphabet = L"a\u5199\\\\\\\"\" \t\n\v";
  std::mt19937 random(kSeed);
  std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
  for (int i = 0; i < 20000; ++i) {
    std::wstring text;
    for (size_t length = random() % 24; length > 0; --length) text += alphabet[pick(random)];
    ASSERT_EQ(win32::SplitCommandLineParameters(StartLine(text)), ReferenceSplitParameters(text))
        << "seed " << kSeed << ", text " << i;
  }
}

}  // namespace
}  // namespace zv
