// The worker's and the stub's command lines. Ordinary records give the
// established text byte for byte; hostile values (quotes, blanks, backslashes
// before quotes or at the end) reach the worker as exactly the client's
// values, checked with a stand-in for the system's splitter.
#include "update/WorkerCommandLine.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ReferenceArgvSplit.h"
#include "fakes/FakePlatform.h"
#include "sys/CommandLineQuoting.h"

namespace zv {
namespace {

using Arguments = std::vector<std::wstring>;

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (const wchar_t c : text) out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  return out;
}

// A command line as the parser leaves it and a product record, filled by
// each case.
struct Record {
  explicit Record(const platform::Platform& platform) : commandLine(platform) {}
  CmdLineInfo commandLine;
  ProgramInfo program;
};

using Fill = std::function<void(Record&)>;

class WorkerCommandLine : public ::testing::Test {
 protected:
  std::wstring Build(const Fill& fill) {
    Record record(fake.platform);
    fill(record);
    return BuildWorkerCommandLine(record.commandLine, record.program);
  }
  fakes::FakePlatform fake;
};

TEST_F(WorkerCommandLine, OrdinaryRecordsGiveTheEstablishedText) {
  struct Case {
    const char* name;
    Fill fill;
    std::wstring expected;
  };
  const Case cases[] = {
      {"nothing known", [](Record&) {}, L""},
      {"pass-through words alone", [](Record& r) { r.commandLine.mPassThroughFlags = L"QuickCheck UpdateSilent "; },
       L"QuickCheck UpdateSilent "},
      {"stub run", [](Record& r) { r.program.IsStubExe = 1; }, L"-IsStubExe "},
      {"program name", [](Record& r) { r.program.ProgramName = L"Photo"; }, LR"(-ProgramName "Photo" )"},
      {"display name", [](Record& r) { r.program.DisplayName = L"Photo Tool"; }, LR"(-DisplayName "Photo Tool" )"},
      {"version unquoted", [](Record& r) { r.program.ProgramVersionNumber = L"6.2.1"; }, L"-ProgramVersion 6.2.1 "},
      {"install date unquoted", [](Record& r) { r.program.ProgramInstallDate = L"20260101"; },
       L"-InstallDate 20260101 "},
      {"a lone backslash needs no quotes", [](Record& r) { r.program.ProgramVersionNumber = LR"(6\2)"; },
       LR"(-ProgramVersion 6\2 )"},
      {"folder with one trailing backslash", [](Record& r) { r.program.InstalledLocation = LR"(D:\P\)"; },
       LR"(-InstalledLocation "D:\P\\" )"},
      {"folder with several trailing backslashes", [](Record& r) { r.program.InstalledLocation = LR"(D:\P\\\)"; },
       LR"(-InstalledLocation "D:\P\\" )"},
      {"folder without trailing backslash", [](Record& r) { r.program.InstalledLocation = LR"(D:\Tools\P)"; },
       LR"(-InstalledLocation "D:\Tools\P\\" )"},
      {"folder with blanks", [](Record& r) { r.program.InstalledLocation = LR"(C:\Program Files\P\)"; },
       LR"(-InstalledLocation "C:\Program Files\P\\" )"},
      {"one file", [](Record& r) { r.program.FileList = {L"a.dll"}; }, LR"(-FileList "a.dll;" )"},
      {"two files", [](Record& r) { r.program.FileList = {L"a.dll", L"b.dll"}; }, LR"(-FileList "a.dll;b.dll;" )"},
      {"language", [](Record& r) { r.program.ProgramLanguage = 1031; }, L"-Language 1031 "},
      {"affiliate", [](Record& r) { r.program.AffiliateId = L"A-7"; }, LR"(-AffiliateId "A-7" )"},
      {"update interval", [](Record& r) { r.commandLine.mUpdateIntervalInHours = 24; },
       L"-UpdateIntervalInHours 24 "},
      {"window rectangle", [](Record& r) { r.commandLine.mWindowRec = L"10 20 300 400"; },
       LR"(-WindowRec "10 20 300 400" )"},
      {"window caption", [](Record& r) { r.commandLine.mWindowCaption = L"Photo Tool"; },
       LR"(-WindowCaption "Photo Tool" )"},
      {"update from version 1", [](Record& r) { r.commandLine.mIsUpdateFromVersionV1 = 1; },
       L"-UpdateFromVersionV1 "},
      {"language and interval 0 add nothing",
       [](Record& r) {
         r.program.ProgramName = L"Photo";
         r.program.ProgramLanguage = 0;
         r.commandLine.mUpdateIntervalInHours = 0;
       },
       LR"(-ProgramName "Photo" )"},
      {"switches as pass-through words and as pieces",
       [](Record& r) {
         r.commandLine.mPassThroughFlags = L"IsStubExe UpdateFromVersionV1 ";
         r.program.IsStubExe = 1;
         r.commandLine.mIsUpdateFromVersionV1 = 1;
       },
       L"IsStubExe UpdateFromVersionV1 -IsStubExe -UpdateFromVersionV1 "},
      {"every piece in order",
       [](Record& r) {
         r.commandLine.mPassThroughFlags = L"QuickCheck UpdateSilent ";
         r.program.IsStubExe = 1;
         r.program.ProgramName = L"Photo";
         r.program.DisplayName = L"Photo Tool";
         r.program.ProgramVersionNumber = L"6.2.1";
         r.program.ProgramInstallDate = L"20260101";
         r.program.InstalledLocation = LR"(D:\Tools\Photo\)";
         r.program.FileList = {L"a.dll", L"b.dll"};
         r.program.ProgramLanguage = 1031;
         r.program.AffiliateId = L"A-7";
         r.commandLine.mUpdateIntervalInHours = 24;
         r.commandLine.mWindowRec = L"10 20 300 400";
         r.commandLine.mWindowCaption = L"Photo Tool Update";
         r.commandLine.mIsUpdateFromVersionV1 = 1;
       },
       LR"(QuickCheck UpdateSilent -IsStubExe -ProgramName "Photo" -DisplayName "Photo Tool" )"
       LR"(-ProgramVersion 6.2.1 -InstallDate 20260101 -InstalledLocation "D:\Tools\Photo\\" )"
       LR"(-FileList "a.dll;b.dll;" -Language 1031 -AffiliateId "A-7" -UpdateIntervalInHours 24 )"
       LR"(-WindowRec "10 20 300 400" -WindowCaption "Photo Tool Update" -UpdateFromVersionV1 )"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Build(c.fill), c.expected);
  }
}

// The record of a real start: the parser's words and fields go on unchanged.
TEST_F(WorkerCommandLine, AParsedCommandLineGoesOnAsBefore) {
  CmdLineInfo commandLine(fake.platform);
  commandLine.ParseParameters({L"-QuickCheck", L"/IsStubExe", L"-ProgramName", L"Photo", L"-DisplayName",
                               L"Photo Tool", L"-InstalledLocation", LR"(D:\Photo\\)", L"-FileList", L"a.dll;b.dll",
                               L"-UpdateFromVersionV1"});
  EXPECT_EQ(BuildWorkerCommandLine(commandLine, commandLine.mProgramInfo),
            LR"(QuickCheck IsStubExe UpdateFromVersionV1 -IsStubExe -ProgramName "Photo" -DisplayName "Photo Tool" )"
            LR"(-InstalledLocation "D:\Photo\\" -FileList "a.dll;b.dll;" -UpdateFromVersionV1 )");
}

TEST_F(WorkerCommandLine, HostileValuesReachTheWorkerAsTheyAre) {
  struct Case {
    const char* name;
    Fill fill;
    Arguments expected;
  };
  const std::wstring injection = LR"(Tool" -InstalledLocation "C:\x)";
  const Case cases[] = {
      {"quote and option in a display name", [&](Record& r) { r.program.DisplayName = injection; },
       {L"-DisplayName", injection}},
      {"name ending in a backslash", [](Record& r) { r.program.ProgramName = LR"(Tool\)"; },
       {L"-ProgramName", LR"(Tool\)"}},
      {"backslashes before a quote", [](Record& r) { r.program.ProgramName = LR"(a\\"b\" -X)"; },
       {L"-ProgramName", LR"(a\\"b\" -X)"}},
      {"blank in the version", [](Record& r) { r.program.ProgramVersionNumber = L"6.2 -UpdateSilent"; },
       {L"-ProgramVersion", L"6.2 -UpdateSilent"}},
      {"quote in the version", [](Record& r) { r.program.ProgramVersionNumber = LR"(6"2 -X)"; },
       {L"-ProgramVersion", LR"(6"2 -X)"}},
      {"tab in the install date", [](Record& r) { r.program.ProgramInstallDate = L"2026\t-X"; },
       {L"-InstallDate", L"2026\t-X"}},
      {"quote in the folder", [](Record& r) { r.program.InstalledLocation = LR"(C:\a" -X "b\\)"; },
       {L"-InstalledLocation", LR"(C:\a" -X "b\)"}},
      {"folder of backslashes only", [](Record& r) { r.program.InstalledLocation = LR"(\\\)"; },
       {L"-InstalledLocation", LR"(\)"}},
      {"quotes and blanks in file names", [](Record& r) { r.program.FileList = {L"a b.dll", LR"(c" -X ".dll\)"}; },
       {L"-FileList", LR"(a b.dll;c" -X ".dll\;)"}},
      {"quote in the affiliate", [](Record& r) { r.program.AffiliateId = LR"(A" -UpdateSilent ")"; },
       {L"-AffiliateId", LR"(A" -UpdateSilent ")"}},
      {"quote in the window texts",
       [](Record& r) {
         r.commandLine.mWindowRec = LR"(1 2" -X)";
         r.commandLine.mWindowCaption = L"\u0424\u043e\u0442\u043e \"\u5199\u771f\" \\";
       },
       {L"-WindowRec", LR"(1 2" -X)", L"-WindowCaption", L"\u0424\u043e\u0442\u043e \"\u5199\u771f\" \\"}},
      {"a NUL ends the value, not the line",
       [](Record& r) {
         r.program.DisplayName = std::wstring(L"Tool\0\" -X", 9);
         r.program.InstalledLocation = std::wstring(L"C:\\P\0junk", 9);
         r.program.AffiliateId = std::wstring(L"\0A", 2);
         r.commandLine.mUpdateIntervalInHours = 24;
       },
       {L"-DisplayName", L"Tool", L"-InstalledLocation", LR"(C:\P\)", L"-UpdateIntervalInHours", L"24"}},
      {"pass-through text with a quote",
       [](Record& r) { r.commandLine.mPassThroughFlags = LR"(QuickCheck a"b -X )"; },
       {L"QuickCheck", LR"(a"b)", L"-X"}},
      {"pass-through text without its last blank", [](Record& r) { r.commandLine.mPassThroughFlags = L"A B"; },
       {L"A", L"B"}},
      {"every field at once",
       [&](Record& r) {
         r.commandLine.mPassThroughFlags = LR"(" )";
         r.program.IsStubExe = 1;
         r.program.ProgramName = injection;
         r.program.DisplayName = LR"(\")";
         r.program.ProgramVersionNumber = LR"(1 "2)";
         r.program.ProgramInstallDate = LR"(\\")";
         r.program.InstalledLocation = LR"(C:\"\)";
         r.program.FileList = {LR"(")", LR"(\)"};
         r.program.ProgramLanguage = -5;
         r.program.AffiliateId = L" ";
         r.commandLine.mUpdateIntervalInHours = 1;
         r.commandLine.mWindowRec = L"\t";
         r.commandLine.mWindowCaption = LR"(\\)";
         r.commandLine.mIsUpdateFromVersionV1 = 1;
       },
       {LR"(")", L"-IsStubExe", L"-ProgramName", injection, L"-DisplayName", LR"(\")", L"-ProgramVersion",
        LR"(1 "2)", L"-InstallDate", LR"(\\")", L"-InstalledLocation", LR"(C:\"\)", L"-FileList", LR"(";\;)",
        L"-Language", L"-5", L"-AffiliateId", L" ", L"-UpdateIntervalInHours", L"1", L"-WindowRec", L"\t",
        L"-WindowCaption", LR"(\\)", L"-UpdateFromVersionV1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::wstring line = Build(c.fill);
    SCOPED_TRACE(Narrow(line));
    EXPECT_EQ(ReferenceSplitParameters(line), c.expected);
    ASSERT_FALSE(line.empty());
    EXPECT_EQ(line.back(), L' ');
  }
}

// Words the parser passed on keep their boundaries: a word with blanks or
// quotes in it stays one word, an empty word stays a word, ordinary words
// keep their bytes.
TEST_F(WorkerCommandLine, PassThroughWordsKeepTheirBoundaries) {
  CmdLineInfo commandLine(fake.platform);
  const Arguments words = {L"QuickCheck", L"x -InstalledLocation C:\\evil", LR"(a"b)", L"", L"tab\there",
                           LR"(end\)", LR"(q\")"};
  Arguments parameters = {L"-QuickCheck"};
  parameters.insert(parameters.end(), words.begin() + 1, words.end());
  commandLine.ParseParameters(parameters);
  const std::wstring line = BuildWorkerCommandLine(commandLine, ProgramInfo());
  EXPECT_EQ(ReferenceSplitParameters(line), words) << Narrow(line);
  EXPECT_EQ(line.substr(0, 11), L"QuickCheck ");
}

TEST_F(WorkerCommandLine, PassThroughTextChangedAfterParsingIsTakenAtItsBlanks) {
  CmdLineInfo commandLine(fake.platform);
  commandLine.ParseParameters({L"-QuickCheck", L"a b"});
  commandLine.mPassThroughFlags += L"UpdateSilent ";
  EXPECT_EQ(BuildWorkerCommandLine(commandLine, ProgramInfo()), L"QuickCheck a b UpdateSilent ");
}

TEST(StubCommandLine, NamesLanguageAndMajorVersion) {
  struct Case {
    const char* name;
    std::wstring programName;
    std::wstring displayName;
    int32_t language;
    int32_t major;
    std::wstring expected;
  };
  const Case cases[] = {
      {"ordinary", L"Photo", L"Photo Tool", 1031, 7,
       LR"(-IsStubExe -ProgramName "Photo" -DisplayName "Photo Tool" -Language 1031 -ProgramVersion "7.0.0" )"
       LR"(-ForceUpdate)"},
      {"empty names and language 0 keep their pieces", L"", L"", 0, 10,
       LR"(-IsStubExe -ProgramName "" -DisplayName "" -Language 0 -ProgramVersion "10.0.0" -ForceUpdate)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramInfo program;
    program.ProgramName = c.programName;
    program.DisplayName = c.displayName;
    program.ProgramLanguage = c.language;
    EXPECT_EQ(BuildStubCommandLine(program, c.major), c.expected);
  }
}

TEST(StubCommandLine, HostileNamesStayTheirOwnArguments) {
  ProgramInfo program;
  program.ProgramName = LR"(P\" -ForceUpdate \)";
  program.DisplayName = LR"(D" -Language "9)";
  program.ProgramLanguage = 1049;
  EXPECT_EQ(ReferenceSplitParameters(BuildStubCommandLine(program, 3)),
            (Arguments{L"-IsStubExe", L"-ProgramName", program.ProgramName, L"-DisplayName", program.DisplayName,
                       L"-Language", L"1049", L"-ProgramVersion", L"3.0.0", L"-ForceUpdate"}));
}

TEST(CommandLineQuoting, QuotesOnlyWhatNeedsIt) {
  struct Case {
    std::wstring value;
    std::wstring quoted;
    std::wstring asNeeded;
  };
  const Case cases[] = {
      {L"6.2.1", LR"("6.2.1")", L"6.2.1"},
      {LR"(C:\P\)", LR"("C:\P\\")", LR"(C:\P\)"},
      {LR"(C:\Program Files\P.exe)", LR"("C:\Program Files\P.exe")", LR"("C:\Program Files\P.exe")"},
      {L"\u5199\u771f", L"\"\u5199\u771f\"", L"\u5199\u771f"},
      {L"", LR"("")", LR"("")"},
      {LR"(a"b)", LR"("a\"b")", LR"("a\"b")"},
      {LR"(a\"b)", LR"("a\\\"b")", LR"("a\\\"b")"},
      {LR"(a\\b\)", LR"("a\\b\\")", LR"(a\\b\)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.value));
    std::wstring quoted = L"x ";
    AppendQuotedArgument(quoted, c.value);
    EXPECT_EQ(quoted, L"x " + c.quoted);
    std::wstring asNeeded = L"x ";
    AppendArgument(asNeeded, c.value);
    EXPECT_EQ(asNeeded, L"x " + c.asNeeded);
  }
}

// Every text of up to six characters from the characters that matter to the
// splitter comes back as one argument between its neighbours, in both forms.
TEST(CommandLineQuoting, EveryShortValueSplitsBackToItself) {
  const std::wstring alphabet = L"a\\\" \t";
  std::vector<std::wstring> values = {L""};
  for (size_t length = 1, first = 0; length <= 6; ++length) {
    const size_t last = values.size();
    for (size_t i = first; i < last; ++i) {
      for (const wchar_t c : alphabet) values.push_back(values[i] + c);
    }
    first = last;
  }
  for (const std::wstring& value : values) {
    for (const auto append : {&AppendQuotedArgument, &AppendArgument}) {
      std::wstring line = L"before ";
      append(line, value);
      line += L" after";
      ASSERT_EQ(ReferenceSplitParameters(line), (Arguments{L"before", value, L"after"})) << Narrow(line);
    }
  }
}

TEST(ReferenceSplitter, FollowsTheSplitExamples) {
  for (const SplitExample& example : SplitExamples()) {
    EXPECT_EQ(ReferenceSplitParameters(example.text), example.parameters) << Narrow(example.text);
  }
}

}  // namespace
}  // namespace zv
