#include "update/WorkerCommandLine.h"

#include <vector>

#include "app/OptionNames.h"
#include "sys/CommandLineQuoting.h"

namespace zv {
namespace {

constexpr wchar_t kOptForceUpdate[] = L"ForceUpdate";

void AppendSwitch(std::wstring& line, const wchar_t* name) {
  line += L'-';
  line += name;
  line += L' ';
}

// The part of a value a command line can carry: the text before its first
// NUL. The piece conditions look at this part, so a value that is empty
// there gets no piece, and the folder gets its backslash after it.
std::wstring Carried(const std::wstring& value) { return value.substr(0, value.find(L'\0')); }

// -Name "value" , always written.
void AppendQuotedPiece(std::wstring& line, const wchar_t* name, const std::wstring& value) {
  AppendSwitch(line, name);
  AppendQuotedArgument(line, value);
  line += L' ';
}

// -Name "value" , left out for an empty value.
void AppendQuotedOption(std::wstring& line, const wchar_t* name, const std::wstring& value) {
  const std::wstring carried = Carried(value);
  if (!carried.empty()) AppendQuotedPiece(line, name, carried);
}

// -Name value , quoted only when the value needs it; left out when empty.
void AppendPlainOption(std::wstring& line, const wchar_t* name, const std::wstring& value) {
  const std::wstring carried = Carried(value);
  if (carried.empty()) return;
  AppendSwitch(line, name);
  AppendArgument(line, carried);
  line += L' ';
}

// -Name number , left out for 0.
void AppendNumberOption(std::wstring& line, const wchar_t* name, int32_t number) {
  if (number == 0) return;
  AppendSwitch(line, name);
  line += std::to_wstring(number);
  line += L' ';
}

// The words of a text in which each word is followed by one blank; a word
// left without its blank at the end counts as well.
std::vector<std::wstring> SplitAtBlanks(const std::wstring& text) {
  std::vector<std::wstring> words;
  size_t start = 0;
  for (size_t blank = text.find(L' '); blank != std::wstring::npos; blank = text.find(L' ', start)) {
    words.push_back(text.substr(start, blank - start));
    start = blank + 1;
  }
  if (start < text.size()) words.push_back(text.substr(start));
  return words;
}

// The parser's own words as long as they still make up the text; a text set
// or changed by other means is taken at its blanks.
std::vector<std::wstring> PassThroughWords(const CmdLineInfo& commandLine) {
  std::wstring joined;
  for (const std::wstring& word : commandLine.mPassThroughWords) joined += word + L' ';
  if (joined == commandLine.mPassThroughFlags) return commandLine.mPassThroughWords;
  return SplitAtBlanks(commandLine.mPassThroughFlags);
}

// Every item followed by ";", as the worker reads the list; empty only for an
// empty list.
std::wstring JoinFileList(const std::vector<std::wstring>& items) {
  std::wstring list;
  for (const std::wstring& item : items) list += item + L';';
  return list;
}

}  // namespace

std::wstring BuildWorkerCommandLine(const CmdLineInfo& commandLine, const ProgramInfo& program) {
  std::wstring line;
  // An empty word stays an argument ("") so the worker counts its
  // parameters as the client did.
  for (const std::wstring& word : PassThroughWords(commandLine)) {
    AppendArgument(line, word);
    line += L' ';
  }
  if (program.IsStubExe) AppendSwitch(line, kOptIsStubExe);
  AppendQuotedOption(line, kOptProgramName, program.ProgramName);
  AppendQuotedOption(line, kOptDisplayName, program.DisplayName);
  AppendPlainOption(line, kOptProgramVersion, program.ProgramVersionNumber);
  AppendPlainOption(line, kOptInstallDate, program.ProgramInstallDate);
  // The folder form ends in one backslash, which quoting doubles before the
  // closing quote: "D:\P\\" reaches the worker as D:\P\ .
  AppendQuotedOption(line, kOptInstalledLocation, NormalizeFolder(Carried(program.InstalledLocation)));
  AppendQuotedOption(line, kOptFileList, JoinFileList(program.FileList));
  AppendNumberOption(line, kOptLanguage, program.ProgramLanguage);
  AppendQuotedOption(line, kOptAffiliateId, program.AffiliateId);
  AppendNumberOption(line, kOptUpdateIntervalInHours, commandLine.mUpdateIntervalInHours);
  AppendQuotedOption(line, kOptWindowRec, commandLine.mWindowRec);
  AppendQuotedOption(line, kOptWindowCaption, commandLine.mWindowCaption);
  if (commandLine.mIsUpdateFromVersionV1) AppendSwitch(line, kOptUpdateFromVersionV1);
  return line;
}

std::wstring BuildStubCommandLine(const ProgramInfo& program, int32_t majorVersion) {
  std::wstring line;
  AppendSwitch(line, kOptIsStubExe);
  AppendQuotedPiece(line, kOptProgramName, program.ProgramName);
  AppendQuotedPiece(line, kOptDisplayName, program.DisplayName);
  AppendSwitch(line, kOptLanguage);
  line += std::to_wstring(program.ProgramLanguage);
  line += L' ';
  AppendQuotedPiece(line, kOptProgramVersion, std::to_wstring(majorVersion) + L".0.0");
  line += L'-';
  line += kOptForceUpdate;
  return line;
}

}  // namespace zv
