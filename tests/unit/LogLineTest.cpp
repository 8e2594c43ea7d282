// The pure pieces of a log line and of the log file's name.
#include "log/LogLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/FakeMachine.h"
#include "log/LogApi.h"
#include "log/LogLevel.h"

namespace zv {
namespace {

// This helper lets a case state a time in one call, ordered from year to milliseconds.
platform::SystemTime Time(uint16_t year, uint16_t month, uint16_t day, uint16_t hour, uint16_t minute,
                          uint16_t second, uint16_t ms) {
  platform::SystemTime t;
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.milliseconds = ms;
  return t;
}

// This moment gives the same line time as the kTime prefix that LogTest expects.
const platform::SystemTime kExampleTime = Time(2026, 12, 7, 23, 22, 55, 123);

TEST(LogLineTime, IsZeroFilledDayMonthYearAndMilliseconds) {
  struct Case {
    platform::SystemTime time;
    std::wstring expected;
  };
  const std::vector<Case> cases = {
      {kExampleTime, L"07.12.2026 23:22:55:123"},
      {Time(1, 1, 5, 0, 0, 0, 0), L"05.01.0001 00:00:00:000"},
      {Time(9999, 12, 31, 23, 59, 59, 999), L"31.12.9999 23:59:59:999"},
      {Time(2024, 2, 29, 9, 5, 7, 40), L"29.02.2024 09:05:07:040"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatLogTime(c.time), c.expected);
    // The 23 characters are ten for the day.month.year part, one blank, and twelve for
    // hours:minutes:seconds:milliseconds. Year 1 pads to four digits, and the milliseconds follow
    // a colon, not a dot.
    EXPECT_EQ(FormatLogTime(c.time).size(), 23u);
  }
}

TEST(LogLineTextPart, PrefixLineFeedAndLimit) {
  struct Case {
    const char* name;
    std::wstring message;
    bool prefix;
    uint32_t threadId;
    std::wstring expected;
  };
  // This is the most a text part may hold, one less than kLogTextPartChars.
  const std::wstring longest(kLogTextPartChars - 1, L'x');
  // The prefix is "[08", the thread id in lowercase hex without padding, then "] ". For 0x1a2c
  // that is 9 characters, hence the "- 9" in the last case. Only one trailing line feed is
  // removed, and it goes before the cut, so longest plus "\n" loses just the line feed.
  const std::vector<Case> cases = {
      {"hex id after a literal 08", L"msg", true, 0x1a2c, L"[081a2c] msg"},
      {"id zero", L"msg", true, 0, L"[080] msg"},
      {"largest id", L"msg", true, 0xffffffffu, L"[08ffffffff] msg"},
      {"small id is not zero-filled", L"msg", true, 0x5, L"[085] msg"},
      {"prefix off", L"msg", false, 0x1a2c, L"msg"},
      {"one trailing line feed removed", L"done\n", true, 0x1a2c, L"[081a2c] done"},
      {"only the last line feed removed", L"done\n\n", false, 0, L"done\n"},
      {"carriage return stays", L"done\r\n", false, 0, L"done\r"},
      {"inner line feed stays", L"a\nb", false, 0, L"a\nb"},
      {"a lone line feed leaves the prefix", L"\n", true, 0x1a2c, L"[081a2c] "},
      {"empty message", L"", false, 0, L""},
      {"exactly at the limit", longest, false, 0, longest},
      {"one over the limit is cut", longest + L"y", false, 0, longest},
      {"line feed removed before the cut", longest + L"\n", false, 0, longest},
      {"the prefix counts towards the limit", longest, true, 0x1a2c,
       L"[081a2c] " + std::wstring(kLogTextPartChars - 1 - 9, L'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring part = MakeLogTextPart(c.message, c.prefix, c.threadId);
    EXPECT_EQ(part, c.expected);
    // In every case here, the part fits within kLogTextPartChars - 1 characters.
    EXPECT_LE(part.size(), kLogTextPartChars - 1);
  }
}

TEST(LogLineLevel, NamesOfEveryLevel) {
  // The index is the level: 0 is "off", 15 is "ALW" and 21 is "TRM".
  const std::vector<const char*> names = {"off", "CRI", "ERR", "WAR", "INF", "AUD", "DB1", "DB2",
                                          "DB3", "DB4", "RS1", "RS2", "RS3", "RS4", "RS5", "ALW",
                                          "RS6", "RS7", "RS8", "RS9", "RSA", "TRM"};
  for (size_t level = 0; level < names.size(); ++level) {
    EXPECT_STREQ(LogLevelName(static_cast<int32_t>(level)), names[level]) << level;
  }
  // Levels outside 0..21, including negatives and the smallest int32_t, fall back to "TRM".
  for (int32_t level : {22, 23, 100, 0x7fffffff, -1, -0x7fffffff - 1}) {
    EXPECT_STREQ(LogLevelName(level), "TRM") << level;
  }
}

TEST(LogLineLevel, FilterPassesUpToThresholdAndAlwaysFifteen) {
  struct Case {
    int32_t level;
    int32_t threshold;
    bool passes;
  };
  // A level passes when it is at most the threshold, and level 15 passes at any threshold, even 0.
  // So 16 passes at 16 but not at 15, and 22 passes under 100 though it has no name of its own.
  const std::vector<Case> cases = {
      {0, 15, true},   {5, 15, true},   {15, 15, true},  {16, 15, false}, {21, 15, false},
      {22, 15, false}, {4, 4, true},    {5, 4, false},   {15, 4, true},   {15, 0, true},
      {1, 0, false},   {0, 0, true},    {22, 100, true}, {16, 16, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LogLevelPasses(c.level, c.threshold), c.passes) << c.level << " / " << c.threshold;
  }
}

TEST(LogLineFormat, TimeHeadAndTextJoined) {
  struct Case {
    const char* name;
    int32_t level;
    std::wstring source;
    std::wstring textPart;
    std::wstring expected;
  };
  // The line is the time, a blank, the level name and ": ", then "source:" directly followed by
  // the text part. An empty source drops its colon as well, and a longer source is cut to 19
  // characters (A to S).
  const std::vector<Case> cases = {
      {"the start line", kLogAudit, L"ZVSV", L"[081a2c] STARTING LOG",
       L"07.12.2026 23:22:55:123 AUD: ZVSV:[081a2c] STARTING LOG"},
      {"information without prefix", kLogInfo, L"ZVSV", L"text",
       L"07.12.2026 23:22:55:123 INF: ZVSV:text"},
      {"empty source has no colon", kLogError, L"", L"text", L"07.12.2026 23:22:55:123 ERR: text"},
      {"level above the table", 40, L"ZVSV", L"x", L"07.12.2026 23:22:55:123 TRM: ZVSV:x"},
      {"source cut to its field", kLogWarning, L"ABCDEFGHIJKLMNOPQRSTUVWXYZ", L"x",
       L"07.12.2026 23:22:55:123 WAR: ABCDEFGHIJKLMNOPQRS:x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatLogLine(kExampleTime, c.level, c.source, c.textPart), c.expected);
  }
}

TEST(LogLineBytes, LatinOneKeptEverythingElseQuestionMark) {
  struct Case {
    const char* name;
    std::wstring line;
    std::string expected;
  };
  // Without a conversion function, each character up to U+00FF becomes its own byte and each one
  // above becomes a single '?'. A Japanese character therefore costs one byte here, not two.
  const std::vector<Case> cases = {
      {"ascii", L"plain text", "plain text"},
      {"acute accent", L"Can\u00b4t", "Can\xb4t"},
      {"top of Latin-1", L"\u00ff\u00e4\u00df", "\xff\xe4\xdf"},
      {"Japanese", L"a\u65e5\u672c\u8a9eb", "a???b"},
      {"just above Latin-1", L"\u0100", "?"},
      {"euro sign", L"5 \u20ac", "5 ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToLogBytes(c.line), c.expected);
  }
}

TEST(LogLineBytes, CutAtTheLineLimit) {
  struct Case {
    size_t chars;
    size_t bytes;
  };
  // Every character is outside Latin-1, so each gives one '?'. The lengths show the cut landing at
  // exactly kLogLineBytes.
  const std::vector<Case> cases = {
      {0, 0}, {kLogLineBytes - 1, kLogLineBytes - 1}, {kLogLineBytes, kLogLineBytes},
      {kLogLineBytes + 1, kLogLineBytes}, {3 * kLogLineBytes, kLogLineBytes}};
  for (const Case& c : cases) {
    EXPECT_EQ(ToLogBytes(std::wstring(c.chars, L'\u65e5')), std::string(c.bytes, '?')) << c.chars;
  }
}

// A line too long for the log in a double-byte code page is cut before a
// whole character: a lead byte is never left without its second byte.
TEST(LogLineBytes, CutBeforeAWholeDoubleByteCharacter) {
  fakes::FakeMachine machine;
  machine.SetAnsiCodePage(932);
  // The conversion goes through the fake machine's code page 932. The lossless flag is ignored, so
  // unconvertible text still yields bytes.
  const AnsiConversion toAnsi = [&machine](const std::wstring& text) {
    bool lossless = true;
    return machine.ToAnsiCodePage(text, lossless);
  };
  struct Case {
    std::wstring line;
    std::string expected;
  };
  // These are the two bytes the first case expects for U+65E5, with ASCII on either side.
  const std::string kanji = "\x93\xfa";
  std::string oddFit = "a";
  // After one ASCII byte, (kLogLineBytes - 1) / 2 whole pairs fit, and after two ASCII bytes,
  // (kLogLineBytes - 2) / 2. When the room left is odd, the final byte stays unused rather than
  // hold a lead byte alone.
  for (size_t i = 0; i < (kLogLineBytes - 1) / 2; ++i) oddFit += kanji;
  std::string evenFit = "ab";
  for (size_t i = 0; i < (kLogLineBytes - 2) / 2; ++i) evenFit += kanji;
  const std::vector<Case> cases = {
      {L"a\u65e5b", "a" + kanji + "b"},
      {L"a" + std::wstring(kLogLineBytes, L'\u65e5'), oddFit},
      {L"ab" + std::wstring(kLogLineBytes, L'\u65e5'), evenFit},
      {std::wstring(kLogLineBytes + 5, L'x'), std::string(kLogLineBytes, 'x')},
  };
  for (const Case& c : cases) {
    const std::string bytes = ToLogBytes(c.line, toAnsi);
    // A cut line may end one byte short of the limit, but never passes it.
    EXPECT_LE(bytes.size(), kLogLineBytes);
    EXPECT_EQ(bytes, c.expected) << bytes.size();
  }
}

TEST(LogLineStamp, UtcSecondsAsFourteenDigits) {
  struct Case {
    int64_t unixTime;
    std::wstring expected;
  };
  // The stamp is the UTC seconds since the Unix epoch, written as year, month, day, hour, minute
  // and second without separators. 0 gives the epoch itself.
  const std::vector<Case> cases = {
      {1796685775, L"20261207232255"},
      {0, L"19700101000000"},
      {1709164800, L"20240229000000"},
      {1767225599, L"20251231235959"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatUtcStamp(c.unixTime), c.expected) << c.unixTime;
}

TEST(LogLineStamp, DaylightSavingReadsOneHourLater) {
  struct Case {
    int64_t unixMs;
    int32_t offsetMinutes;
    bool dst;
    std::wstring expected;
  };
  // The stamp takes the UTC moment and ignores the local offset. Only the daylight-saving flag
  // moves it, by one hour, and the third case crosses midnight that way. The fourth is 10:00 UTC
  // and reads 11:00; milliseconds are dropped.
  const std::vector<Case> cases = {
      {1796685775123, 0, false, L"20261207232255"},
      {1796685775123, 60, false, L"20261207232255"},  // local offset alone changes nothing
      {1796685775123, 120, true, L"20261208002255"},  // one hour later, across midnight
      {1782900000000, 120, true, L"20260701110000"},
  };
  for (const Case& c : cases) {
    fakes::FakeClock clock;
    clock.SetUnixMs(c.unixMs);
    clock.SetLocalOffsetMinutes(c.offsetMinutes);
    clock.SetDaylightSaving(c.dst);
    EXPECT_EQ(MakeLogFileStamp(clock), c.expected) << c.unixMs;
  }
}

TEST(LogLinePath, TemplateFromFolderAndProgramName) {
  struct Case {
    const char* name;
    std::wstring folder;
    std::wstring programName;
    std::wstring expected;
  };
  // Backslash, slash, colon, '*', '?', '"', '<', '>', '|' and tab in the name each become '_',
  // while dots and blanks stay. Every '%' in the folder or the name is doubled, so expansion
  // leaves it literal: "100%D" stays a folder name, not a stamp.
  const std::vector<Case> cases = {
      {"plain", L"C:\\T\\ZV Software\\ZV Solvane\\", L"P", L"C:\\T\\ZV Software\\ZV Solvane\\%D_P.log"},
      {"blanks and accents kept", L"C:\\L\\", L"Caf\u00e9 Pro 9", L"C:\\L\\%D_Caf\u00e9 Pro 9.log"},
      {"separators cannot leave the folder", L"C:\\L\\", L"..\\..\\x/y", L"C:\\L\\%D_.._.._x_y.log"},
      {"no stream names, wildcards or controls", L"C:\\L\\", L"A: B*?\"<>|\t",
       L"C:\\L\\%D_A_ B_______.log"},
      {"a percent of the folder or name is its own", L"C:\\100%D\\", L"50%P Off",
       L"C:\\100%%D\\%D_50%%P Off.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MakeLogPathTemplate(c.folder, c.programName), c.expected);
  }
}

TEST(LogLinePath, ExpandsStampThenProcessIdEverywhere) {
  struct Case {
    const char* name;
    std::wstring pathTemplate;
    std::wstring expected;
  };
  // %D becomes the stamp, %P the process id in decimal, and %% one '%'. Every occurrence is
  // replaced, and any other '%' sequence, including a lone trailing '%', is copied as it stands.
  const std::vector<Case> cases = {
      {"the system's template", L"C:\\L\\%D_P.log", L"C:\\L\\20261207232255_P.log"},
      {"process id", L"C:\\L\\%P_%D.log", L"C:\\L\\4242_20261207232255.log"},
      {"every occurrence", L"%D-%D-%P-%P", L"20261207232255-20261207232255-4242-4242"},
      {"no placeholder", L"C:\\L\\plain.log", L"C:\\L\\plain.log"},
      {"other conversions stay", L"%s%d%", L"%s%d%"},
      {"an escaped percent is a percent", L"C:\\100%%D\\%D_50%%P.log", L"C:\\100%D\\20261207232255_50%P.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ExpandLogPathTemplate(c.pathTemplate, L"20261207232255", 4242), c.expected);
  }
}

TEST(LogLinePath, CutToThePathLimit) {
  // The folder alone is longer than kLogPathChars - 1, so the result is its first kLogPathChars -
  // 1 characters, with no stamp or name.
  const std::wstring folder = L"C:\\" + std::wstring(300, L'f') + L"\\";
  const std::wstring path = ExpandLogPathTemplate(folder + L"%D_P.log", L"20261207232255", 1);
  EXPECT_EQ(path.size(), kLogPathChars - 1);
  EXPECT_EQ(path, folder.substr(0, kLogPathChars - 1));

  // This leaves room for exactly the 14-digit stamp, so the expanded path is kLogPathChars - 1
  // long and not cut.
  const std::wstring fits(kLogPathChars - 1 - 14, L'a');
  EXPECT_EQ(ExpandLogPathTemplate(fits + L"%D", L"20261207232255", 1), fits + L"20261207232255");
}

TEST(LogLineMessage, ArgumentCountOfTheFormat) {
  struct Case {
    std::wstring format;
    int count;
  };
  // Each '%' counts once and takes the character after it, so "%%" counts one, "%%%" two, and a
  // lone trailing '%' one. LogTest's limit of six arguments is applied to this count.
  const std::vector<Case> cases = {
      {L"", 0},          {L"no conversion", 0},   {L"%d", 1},        {L"%%", 1},
      {L"%s %d", 2},     {L"100%", 1},            {L"%%%", 2},       {L"%-20s|%08x", 2},
      {L"%d%d%d%d%d%d", 6}, {L"%d%d%d%d%d%d%%", 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountLogFormatArguments(c.format), c.count) << std::string(c.format.begin(), c.format.end());
  }
}

TEST(LogLineMessage, FormattedTextCutToTheMessageBuffer) {
  const std::wstring huge(3 * kLogMessageChars, L'm');
  // Both the overload with arguments and the format-only one are cut to kLogMessageChars - 1. The
  // third check, kLogMessageChars - 2 characters plus "|", fills the buffer exactly and loses
  // nothing.
  EXPECT_EQ(detail::FormatLogMessage(L"%s", huge), std::wstring(kLogMessageChars - 1, L'm'));
  EXPECT_EQ(detail::FormatLogMessage(huge), std::wstring(kLogMessageChars - 1, L'm'));
  EXPECT_EQ(detail::FormatLogMessage(L"%s|", std::wstring(kLogMessageChars - 2, L'm')),
            std::wstring(kLogMessageChars - 2, L'm') + L"|");
}

}  // namespace
}  // namespace zv
