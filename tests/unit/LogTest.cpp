// The process-wide log over the fake platform: file name and folder, the
// provisional log, the entry points, lost files, limits and threads.
#include "log/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "AllocationProbe.h"
#include "fakes/FakePlatform.h"
#include "log/LogApi.h"

namespace zv {
namespace {

// These 24 characters are the 23 of the line time plus the blank before the level name.
constexpr char kTime[] = "07.12.2026 23:22:55:123 ";

// A file's content made of these lines.
std::string FileOf(const std::vector<std::string>& lines) {
  std::string content;
  // Every line ends with CR LF, the last one included.
  for (const std::string& line : lines) content += line + "\r\n";
  return content;
}

class Log : public fakes::FakePlatformFixture {
 protected:
  void SetUp() override {
    FakePlatformFixture::SetUp();
    // With this id, every line carries the prefix "[081a2c]".
    fake.machine.SetThreadId(0x1a2c);
  }
  // The log file of a program opened at the fake clock's default moment.
  std::wstring LogFile(const std::wstring& name) const {
    // The stamp is the fake clock's default moment, so a file opened at any other moment gets a
    // different name.
    return fake.LogFolder() + L"20261207232255_" + name + L".log";
  }
  std::string ContentOf(const std::wstring& name) const { return fake.files.FileContent(LogFile(name)); }
  // A second run of the program: a freshly loaded log over the same files.
  void StartAnotherRun() {
    // ResetLogForTests drops the process-wide log's state, and AttachLog points it at the same
    // fake platform again. The files of the first run stay where a restarted program would find
    // them.
    ResetLogForTests();
    AttachLog(&fake.platform);
  }
};

TEST_F(Log, OpenWritesTheStartLineIntoTheProductsFile) {
  // OpenLog creates the missing log folder, names the file from the stamp and the program name,
  // and writes the AUD start line first.
  OpenLog(L"P");
  EXPECT_TRUE(fake.files.DirectoryExists(fake.LogFolder()));
  EXPECT_EQ(fake.files.FilesIn(fake.LogFolder()), std::vector<std::wstring>{LogFile(L"P")});
  EXPECT_EQ(ContentOf(L"P"), FileOf({"07.12.2026 23:22:55:123 AUD: ZVSV:[081a2c] STARTING LOG"}));
}

TEST_F(Log, EntryPointsWriteTheirLevels) {
  OpenLog(L"P");
  // The entry points accept wide literals, std::wstring and numbers. A character up to U+00FF,
  // such as the accent, is written as its single byte.
  LogInfo(L"Version %s, mode %d", L"9.3.4", 2);
  LogWarning(L"Can\u00b4t delete %s", std::wstring(L"C:\\x.tmp"));
  LogError(L"failed: 0x%08x", 0x80070005u);
  const std::vector<std::string> expected = {
      std::string(kTime) + "AUD: ZVSV:[081a2c] STARTING LOG",
      std::string(kTime) + "INF: ZVSV:[081a2c] Version 9.3.4, mode 2",
      std::string(kTime) + "WAR: ZVSV:[081a2c] Can\xb4t delete C:\\x.tmp",
      std::string(kTime) + "ERR: ZVSV:[081a2c] failed: 0x80070005",
  };
  EXPECT_EQ(fake.LogLines(), expected);
}

TEST_F(Log, FileStampAndLineTimeFollowClockAndDaylightSaving) {
  struct Case {
    const char* name;
    int32_t offsetMinutes;
    bool dst;
    std::wstring file;
    std::string lineTime;
  };
  // The line time is UTC plus the local offset, and with daylight saving the offset already covers
  // it (120 gives 01:22). The file stamp is UTC moved only by the daylight-saving hour (00:22), so
  // east and west standard times keep the same file name.
  const std::vector<Case> cases = {
      {"UTC", 0, false, L"20261207232255_P.log", "07.12.2026 23:22:55:123"},
      {"east, standard time", 60, false, L"20261207232255_P.log", "08.12.2026 00:22:55:123"},
      {"west, standard time", -300, false, L"20261207232255_P.log", "07.12.2026 18:22:55:123"},
      {"daylight-saving time", 120, true, L"20261208002255_P.log", "08.12.2026 01:22:55:123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own platform. The log is reset before attaching and again at the end, so
    // it is not left attached to a platform that is destroyed when the iteration ends.
    fakes::FakePlatform platform;
    platform.clock.SetLocalOffsetMinutes(c.offsetMinutes);
    platform.clock.SetDaylightSaving(c.dst);
    ResetLogForTests();
    AttachLog(&platform.platform);
    OpenLog(L"P");
    EXPECT_TRUE(platform.files.FileExistsHere(platform.LogFolder() + c.file));
    const std::vector<std::string> lines = platform.LogLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(0, 23), c.lineTime);
    ResetLogForTests();
  }
}

TEST_F(Log, ProgramNameCannotLeaveTheLogFolder) {
  // Separators and the colon become '_', so the file stays inside the log folder.
  OpenLog(L"..\\Foto: Studio/Pro");
  EXPECT_EQ(fake.files.FilesIn(fake.LogFolder()),
            std::vector<std::wstring>{LogFile(L".._Foto_ Studio_Pro")});
}

TEST_F(Log, TwoRunsInOneSecondAppendToOneFile) {
  OpenLog(L"P");
  LogInfo(L"first run");
  StartAnotherRun();
  // The stamp does not change, so the second run opens the same file and appends its own start
  // line after the first run's lines.
  fake.clock.Advance(500);
  OpenLog(L"P");
  LogInfo(L"second run");
  EXPECT_EQ(fake.files.FilesIn(fake.LogFolder()).size(), 1u);
  EXPECT_EQ(fake.LogMessages(),
            (std::vector<std::string>{"STARTING LOG", "first run", "STARTING LOG", "second run"}));
}

// Two runs of one product started in the same second name the same file and
// have it open at once: both append, every line of each arrives whole, and a
// holder that shares no writing is kept out while they write.
TEST_F(Log, RunsInTheSameSecondShareTheFileAndKeepEveryLine) {
  // The folder is created here because this test opens the logs with Open directly and never calls
  // OpenLog.
  fake.files.AddDirectory(fake.LogFolder());
  const std::wstring pathTemplate = MakeLogPathTemplate(fake.LogFolder(), L"P");
  // Two CLog objects stand for two runs. Each is attached and configured on its own, with
  // threshold kLogAlways, so info lines pass.
  CLog runs[2];
  for (CLog& run : runs) {
    run.Attach(&fake.platform);
    run.Configure(kLogSourceName, kLogAlways, true);
    ASSERT_TRUE(run.Open(pathTemplate)) << "a second run is refused the file";
  }
  EXPECT_EQ(runs[0].Path(), LogFile(L"P"));
  EXPECT_EQ(runs[1].Path(), LogFile(L"P"));
  // Both runs hold the file for appending at once. HoldUnchanged being false shows that a holder
  // sharing no writing could not take the file meanwhile.
  EXPECT_EQ(fake.files.OpenAppenders(LogFile(L"P")), 2);
  EXPECT_FALSE(fake.files.HoldUnchanged(LogFile(L"P")));

  constexpr int kLines = 300;
  std::vector<std::thread> writers;
  for (int r = 0; r < 2; ++r) {
    // Each thread writes through one run, both at once, so the two runs' lines compete for the end
    // of the same file.
    writers.emplace_back([&, r] {
      for (int i = 0; i < kLines; ++i) {
        runs[r].Write(kLogInfo, kLogSourceName, L"run " + std::to_wstring(r) + L" line " + std::to_wstring(i));
      }
    });
  }
  for (auto& writer : writers) writer.join();
  for (CLog& run : runs) run.Close();
  EXPECT_EQ(fake.files.OpenAppenders(LogFile(L"P")), 0);

  // Open writes no start line, so every message must parse as a run line. Per run the numbers must
  // arrive as 0, 1, 2 and so on, none torn or missing, and both counters must end at kLines.
  std::vector<int> next(2, 0);
  for (const std::string& message : fake.LogMessages()) {
    int r = -1;
    int i = -1;
    ASSERT_EQ(std::sscanf(message.c_str(), "run %d line %d", &r, &i), 2) << message;
    ASSERT_TRUE(r == 0 || r == 1) << message;
    EXPECT_EQ(i, next[r]++) << message;
  }
  EXPECT_EQ(next, (std::vector<int>{kLines, kLines}));
}

TEST_F(Log, MessageBeforeOpenLogOpensTheProvisionalLog) {
  // A message before OpenLog opens a provisional log under its own fixed name, start line first.
  // OpenLog then opens the product's file with a fresh start line, and later lines go only there.
  LogError(L"lookup failed: %d", 2);
  OpenLog(L"P");
  LogInfo(L"after start-up");
  EXPECT_EQ(fake.files.FilesIn(fake.LogFolder()).size(), 2u);
  EXPECT_EQ(ContentOf(L"ZVSolvane"),
            FileOf({std::string(kTime) + "AUD: ZVSV:[081a2c] STARTING LOG",
                    std::string(kTime) + "ERR: ZVSV:[081a2c] lookup failed: 2"}));
  EXPECT_EQ(ContentOf(L"P"),
            FileOf({std::string(kTime) + "AUD: ZVSV:[081a2c] STARTING LOG",
                    std::string(kTime) + "INF: ZVSV:[081a2c] after start-up"}));
}

TEST_F(Log, NoMessageBeforeOpenLogCreatesOnlyTheProductsFile) {
  OpenLog(L"P");
  LogInfo(L"running");
  EXPECT_EQ(fake.files.FilesIn(fake.LogFolder()), std::vector<std::wstring>{LogFile(L"P")});
}

TEST_F(Log, AtMostSixConversionsAndPercentPercentCounts) {
  struct Case {
    std::wstring format;
    const char* written;  // null when the message is dropped
  };
  // LogInfo below always receives six numbers. A format needing seven is dropped whole, with "%%"
  // counting toward the six, while six or fewer conversions are written and unused arguments are
  // ignored.
  const std::vector<Case> cases = {
      {L"%d %d %d %d %d %d", "1 2 3 4 5 6"},
      {L"%d %d %d %d %d %d %d", nullptr},
      {L"%d %d %d %d %d %d 100%%", nullptr},
      {L"%% %d %d %d %d %d", "% 1 2 3 4 5"},
      {L"100%% of %d", "100% of 1"},
  };
  OpenLog(L"P");
  for (const Case& c : cases) {
    const size_t before = fake.LogMessages().size();
    LogInfo(c.format, 1, 2, 3, 4, 5, 6);
    const std::vector<std::string> messages = fake.LogMessages();
    if (c.written == nullptr) {
      EXPECT_EQ(messages.size(), before);
    } else {
      ASSERT_EQ(messages.size(), before + 1);
      EXPECT_EQ(messages.back(), c.written);
    }
  }
}

TEST_F(Log, DroppedMessageDoesNotSetUpTheLog) {
  // A message dropped before any setup creates nothing: no folder and no provisional file.
  LogInfo(L"%d%d%d%d%d%d%d", 1, 2, 3, 4, 5, 6);
  EXPECT_TRUE(fake.files.FilesIn(fake.LogFolder()).empty());
}

TEST_F(Log, MismatchedArgumentsStillWriteALine) {
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* written;
  };
  // When the arguments do not fit the conversions, the format text is logged unformatted. A null
  // wide-string pointer instead prints as "(null)".
  const std::vector<Case> cases = {
      {"number for a string", [] { LogInfo(L"%d items", L"text"); }, "%d items"},
      {"missing argument", [] { LogInfo(L"%s and %s", L"one"); }, "%s and %s"},
      {"no arguments at all", [] { LogError(L"value %s"); }, "value %s"},
      {"lone percent at the end", [] { LogWarning(L"done 100%"); }, "done 100%"},
      {"unknown conversion", [] { LogInfo(L"%y %d", 1); }, "%y %d"},
      {"null string", [] { LogInfo(L"name %s", static_cast<const wchar_t*>(nullptr)); }, "name (null)"},
      {"integer for a string", [] { LogInfo(L"code %s", 5); }, "code %s"},
  };
  OpenLog(L"P");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NO_THROW(c.call());
    EXPECT_EQ(fake.LogMessages().back(), c.written);
  }
}

TEST_F(Log, ThresholdFiltersAndFifteenAlwaysPasses) {
  struct Case {
    int32_t threshold;
    int32_t level;
    const char* line;  // null when filtered out
  };
  // A negative threshold is stored as 0, so level 0 passes and 1 does not. Level 15 passes at
  // every threshold, and 22 passes under 100, named TRM.
  const std::vector<Case> cases = {
      {4, kLogInfo, "INF: ZVSV:[081a2c] x"},
      {4, kLogAudit, nullptr},
      {4, kLogAlways, "ALW: ZVSV:[081a2c] x"},
      {15, 16, nullptr},
      {-3, kLogOff, "off: ZVSV:[081a2c] x"},  // a negative threshold is stored as 0
      {-3, kLogCritical, nullptr},
      {-3, kLogAlways, "ALW: ZVSV:[081a2c] x"},
      {100, 22, "TRM: ZVSV:[081a2c] x"},
  };
  OpenLog(L"P");
  for (const Case& c : cases) {
    ASSERT_TRUE(GetLog().Configure(kLogSourceName, c.threshold, true));
    const size_t before = fake.LogLines().size();
    // Calling Write directly bypasses the entry points and tests the filter alone.
    GetLog().Write(c.level, kLogSourceName, L"x");
    const std::vector<std::string> lines = fake.LogLines();
    if (c.line == nullptr) {
      EXPECT_EQ(lines.size(), before) << c.threshold << " / " << c.level;
    } else {
      ASSERT_EQ(lines.size(), before + 1);
      EXPECT_EQ(lines.back(), std::string(kTime) + c.line);
    }
  }
}

TEST_F(Log, TemplateExpandsStampAndProcessId) {
  fake.machine.SetProcessId(77);
  OpenLog(L"P");
  // Opening the already open log with a new template moves it to that path, with %P replaced by
  // the fake's process id, 77.
  ASSERT_TRUE(GetLog().Open(fake.LogFolder() + L"%P_%D.log"));
  EXPECT_EQ(GetLog().Path(), fake.LogFolder() + L"77_20261207232255.log");
}

// Whatever keeps the file from opening, lines are lost without a word and the
// program runs on; a later OpenLog that can open its file works again.
TEST_F(Log, UnopenableLogLosesLinesSilently) {
  struct Case {
    const char* name;
    std::function<void(fakes::FakePlatform&)> breakIt;
    bool logBeforeOpen;
  };
  const std::wstring makerFolder = L"C:\\Users\\tester\\AppData\\Local\\Temp\\ZV Software";
  // Each case breaks one step: a locked file, no temporary path, or a folder that cannot be made.
  // The provisional cases also log before OpenLog to show that this path fails quietly too.
  const std::vector<Case> cases = {
      {"file locked", [&](fakes::FakePlatform& f) { f.files.LockFile(LogFile(L"P")); }, false},
      {"no temporary folder", [](fakes::FakePlatform& f) { f.files.SetTempPath(L""); }, false},
      {"no temporary folder, provisional log",
       [](fakes::FakePlatform& f) { f.files.SetTempPath(L""); }, true},
      {"log folder cannot be made",
       [&](fakes::FakePlatform& f) { f.files.FailCreateDirectory(makerFolder + L"\\ZV Solvane", 5); },
       false},
      {"maker folder cannot be made, provisional log",
       [&](fakes::FakePlatform& f) { f.files.FailCreateDirectory(makerFolder, 5); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FakePlatform platform;
    c.breakIt(platform);
    ResetLogForTests();
    AttachLog(&platform.platform);
    if (c.logBeforeOpen) {
      EXPECT_NO_THROW(LogError(L"lookup failed"));
    }
    EXPECT_NO_THROW(OpenLog(L"P"));
    EXPECT_NO_THROW(LogError(L"lost line %d", 1));
    // The log stays closed, no line reaches any file, and not even a flush is attempted.
    EXPECT_FALSE(GetLog().IsOpen());
    EXPECT_TRUE(platform.LogLines().empty());
    EXPECT_EQ(platform.files.FlushCount(), 0);
    ResetLogForTests();
  }

  // The fixture's own platform was never broken, so a new run on it opens "Q" and logs normally.
  StartAnotherRun();
  OpenLog(L"Q");
  LogInfo(L"back again");
  EXPECT_EQ(fake.LogMessages(), (std::vector<std::string>{"STARTING LOG", "back again"}));
}

TEST_F(Log, LongMessageIsCutToTheTextPart) {
  OpenLog(L"P");
  LogInfo(L"%s", std::wstring(20000, L'x'));
  LogInfo(L"next");
  const std::vector<std::string> lines = fake.LogLines();
  ASSERT_EQ(lines.size(), 3u);
  // The text part holds 4095 characters, 9 of them the thread prefix, leaving 4086 x. The next
  // line is unaffected.
  EXPECT_EQ(lines[1], std::string(kTime) + "INF: ZVSV:[081a2c] " + std::string(4095 - 9, 'x'));
  EXPECT_EQ(lines[2], std::string(kTime) + "INF: ZVSV:[081a2c] next");
}

// A text argument longer than a message can hold is cut before it is
// formatted: logging a whole server answer costs no copy of it.
TEST_F(Log, AHugeArgumentIsCutBeforeItIsFormatted) {
  // Without AddressSanitizer's hooks the probe cannot measure allocations, so the test is skipped
  // rather than failed.
  if (!AllocationProbe::Available()) GTEST_SKIP() << "needs AddressSanitizer's allocation hooks";
  OpenLog(L"P");
  const std::wstring answer(4 * 1024 * 1024, L'r');
  const std::wstring_view view(answer);
  size_t largest = 0;
  {
    AllocationProbe probe;
    // The same answer is passed as a std::wstring, a std::wstring_view and a const wchar_t*, and
    // each must be cut before formatting.
    LogInfo(L"Server response = %s", answer);
    LogInfo(L"view %s", view);
    LogInfo(L"pointer %s", answer.c_str());
    largest = probe.LargestAllocation();
  }
  // The line's own texts: the message, its text part and the bytes written.
  EXPECT_LT(largest, 8 * kLogMessageChars * sizeof(wchar_t));
  const std::vector<std::string> lines = fake.LogLines();
  ASSERT_EQ(lines.size(), 4u);
  // Each line gives up room for its fixed text: "Server response = " takes 18 characters, "view "
  // 5 and "pointer " 8.
  EXPECT_EQ(lines[1], std::string(kTime) + "INF: ZVSV:[081a2c] Server response = " + std::string(4095 - 9 - 18, 'r'));
  EXPECT_EQ(lines[2], std::string(kTime) + "INF: ZVSV:[081a2c] view " + std::string(4095 - 9 - 5, 'r'));
  EXPECT_EQ(lines[3], std::string(kTime) + "INF: ZVSV:[081a2c] pointer " + std::string(4095 - 9 - 8, 'r'));
}

// A width or precision longer than a message, or one taken from an
// argument, is refused like a format the arguments do not fit: the line is
// the format text, and no text of that length is ever built.
TEST_F(Log, WidthsAndPrecisionsBeyondAMessageGiveTheFormatText) {
  OpenLog(L"P");
  struct Case {
    std::wstring format;
    std::string line;
  };
  // Widths and precisions of 12288 or more, and any taken from an argument with '*', return the
  // format text. 12287 is formatted as 12286 blanks before "x" and then cut like any message.
  // Positional arguments work, so "%2$d%1$.1s" gives "7x".
  const std::vector<Case> cases = {
      {L"[%20000000s]", "[%20000000s]"},
      {L"[%.20000000d]", "[%.20000000d]"},
      {L"[%-0+#20000000f]", "[%-0+#20000000f]"},
      {L"[%1$20000000s]", "[%1$20000000s]"},
      {L"[%*d]", "[%*d]"},
      {L"[%.*s]", "[%.*s]"},
      {L"[%12288s]", "[%12288s]"},
      {L"[%12287s]", "[" + std::string(12287 - 1, ' ') + "x]"},
      {L"[%5s|%-3d|%%]", "[    x|7  |%]"},
      {L"[%2$d%1$.1s]", "[7x]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format.begin(), c.format.end()));
    const std::wstring message = detail::FormatLogMessage(c.format, std::wstring(L"x"), 7);
    // Cutting the expected text to kLogMessageChars - 1 covers the long cases, whose full result
    // is longer than a message.
    EXPECT_EQ(std::string(message.begin(), message.end()), c.line.substr(0, kLogMessageChars - 1));
  }
}

TEST_F(Log, CharactersBeyondLatinOneBecomeQuestionMarks) {
  OpenLog(L"P");
  // The five Japanese characters have no Latin-1 byte and each becomes '?', while é keeps its byte
  // 0xE9.
  LogInfo(L"Produkt %s gefunden", L"\u30bd\u30eb\u30d0\u30fc\u30f3 \u00e9");
  LogInfo(L"next");
  EXPECT_EQ(fake.LogMessages(),
            (std::vector<std::string>{"STARTING LOG", "Produkt ????? \xe9 gefunden", "next"}));
}

// On a Japanese system the ANSI code page is 932: a Japanese name is written
// in its double bytes (one of them a backslash's value), what the code page
// lacks becomes '?', and the line format is the same.
TEST_F(Log, TextIsWrittenInTheSystemsCodePage) {
  fake.machine.SetAnsiCodePage(932);
  // The file name keeps the wide program name; only line text goes through the code page.
  OpenLog(L"\u30bd\u30eb\u30d0\u30fc\u30f3");
  LogInfo(L"Produkt %s gefunden", L"\u30bd\u30eb\u30d0\u30fc\u30f3 \u00e9");
  EXPECT_EQ(fake.files.FilesIn(fake.LogFolder()),
            std::vector<std::wstring>{LogFile(L"\u30bd\u30eb\u30d0\u30fc\u30f3")});
  // The expected bytes are the code page's two-byte forms of the name. é is missing from code page
  // 932 and becomes '?'.
  EXPECT_EQ(fake.LogLines(),
            (std::vector<std::string>{std::string(kTime) + "AUD: ZVSV:[081a2c] STARTING LOG",
                                      std::string(kTime) + "INF: ZVSV:[081a2c] Produkt "
                                                           "\x83\x5c\x83\x8b\x83\x6f\x81\x5b\x83\x93 ? gefunden"}));
}

TEST_F(Log, TrailingLineFeedGivesOneLine) {
  OpenLog(L"P");
  // The trailing line feed is dropped, so the file gets one CR LF line and no blank line.
  LogInfo(L"done\n");
  EXPECT_EQ(ContentOf(L"P"), FileOf({std::string(kTime) + "AUD: ZVSV:[081a2c] STARTING LOG",
                                     std::string(kTime) + "INF: ZVSV:[081a2c] done"}));
}

TEST_F(Log, FlushedAfterEveryLine) {
  OpenLog(L"P");
  // The start line is flushed on its own, then each line once more: 1 + 3 = 4.
  EXPECT_EQ(fake.files.FlushCount(), 1);
  LogInfo(L"one");
  LogWarning(L"two");
  LogError(L"three");
  EXPECT_EQ(fake.files.FlushCount(), 4);
}

TEST_F(Log, NothingIsWrittenAfterClose) {
  OpenLog(L"P");
  GetLog().Close();
  // After Close the write is ignored and the log stays closed, so the start line is all that
  // remains.
  LogInfo(L"after close");
  EXPECT_FALSE(GetLog().IsOpen());
  EXPECT_EQ(fake.LogMessages(), std::vector<std::string>{"STARTING LOG"});
}

TEST_F(Log, LinesOfManyThreadsNeverInterleave) {
  fake.machine.SetThreadId(0);  // a distinct id per thread
  OpenLog(L"P");
  constexpr int kThreads = 8;
  constexpr int kLines = 150;
  // A 300-character payload makes each line long enough that a torn or interleaved write would
  // show in its tail.
  const std::wstring payload(300, L'p');
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kLines; ++i) LogInfo(L"thread %d line %d %s", t, i, payload);
    });
  }
  for (auto& thread : threads) thread.join();

  const std::vector<std::string> lines = fake.LogLines();
  ASSERT_EQ(lines.size(), 1u + kThreads * kLines);
  std::vector<int> next(kThreads, 0);
  const std::string tail = " " + std::string(300, 'p');
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t bracket = line.find("] thread ");
    ASSERT_NE(bracket, std::string::npos) << line;
    ASSERT_EQ(line.compare(0, 24, kTime), 0) << line;
    ASSERT_EQ(line.compare(24, 13, "INF: ZVSV:[08"), 0) << line;
    int t = -1;
    int n = -1;
    ASSERT_EQ(std::sscanf(line.c_str() + bracket, "] thread %d line %d", &t, &n), 2) << line;
    ASSERT_TRUE(t >= 0 && t < kThreads) << line;
    EXPECT_EQ(n, next[t]++) << "lines of one thread keep their order";
    EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
  }
  // The count is one flush for the start line and one for each written line.
  EXPECT_EQ(fake.files.FlushCount(), 1 + kThreads * kLines);
}

}  // namespace
}  // namespace zv
