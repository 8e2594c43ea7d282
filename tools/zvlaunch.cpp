// zvlaunch: starts a program, waits for it and prints its full 32-bit exit
// code as a signed decimal number. A Linux shell sees only the low 8 bits of
// a Wine program's exit code; tests that check a whole code use this.
//
//   zvlaunch.exe <program> [arguments...]
// The program's command line is this program's own command line after the
// first word, passed on unchanged (quotes included). Exit code: 0 when the
// program ran and its code was printed, 1 for a usage error, 2 when it could
// not be started.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

// The rest of the command line after its first word, using the Windows rule
// for the program name: a quoted first word ends at the next quote.
const wchar_t* SkipFirstWord(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line && *line != L'"') ++line;
    if (*line) ++line;
  } else {
    while (*line && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

}  // namespace

int wmain(int argc, wchar_t**) {
  if (argc < 2) {
    std::fputs("usage: zvlaunch.exe <program> [arguments...]\n", stderr);
    return 1;
  }
  const wchar_t* rest = SkipFirstWord(GetCommandLineW());
  const size_t length = std::wcslen(rest);
  wchar_t* commandLine = new wchar_t[length + 1];
  std::wcscpy(commandLine, rest);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process);
  delete[] commandLine;
  if (!started) {
    std::fprintf(stderr, "zvlaunch: cannot start the program (error %lu)\n", GetLastError());
    return 2;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 0;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  std::printf("%ld\n", static_cast<long>(exitCode));
  std::fflush(stdout);
  return 0;
}
