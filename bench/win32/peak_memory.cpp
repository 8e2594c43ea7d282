// zv_peak_memory: starts a program, waits for it and prints the largest
// working set it had (PeakWorkingSetSize of GetProcessMemoryInfo) and its
// exit code. The peak is read every millisecond while the program runs, since
// a process that has ended has no counters left to read.
//
//   zv_peak_memory.exe PROGRAM [ARGUMENTS...]
// Prints "peak_working_set_bytes <n>" and "exit_code <n>". Exit code 0, 1 for
// a usage error, 2 when the program cannot be started or no counter was read.
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <string>

#include "platform/win32/UniqueHandle.h"

namespace {

// One argument quoted so that CommandLineToArgvW gives it back unchanged.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(backslashes * 2, L'\\');
  return quoted + L"\"";
}

SIZE_T PeakWorkingSet(HANDLE process) {
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  return ::GetProcessMemoryInfo(process, &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: zv_peak_memory PROGRAM [ARGUMENTS...]\n");
    return 1;
  }
  std::wstring commandLine = Quoted(argv[1]);
  for (int i = 2; i < argc; ++i) commandLine += L" " + Quoted(argv[i]);

  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info = {};
  if (!::CreateProcessW(argv[1], commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
    std::fprintf(stderr, "zv_peak_memory: cannot start the program (error %lu)\n", ::GetLastError());
    return 2;
  }
  const zv::win32::UniqueKernelHandle process(info.hProcess);
  const zv::win32::UniqueKernelHandle thread(info.hThread);

  SIZE_T peak = 0;
  for (;;) {
    const SIZE_T now = PeakWorkingSet(process.get());
    if (now > peak) peak = now;
    if (::WaitForSingleObject(process.get(), 1) != WAIT_TIMEOUT) break;
  }
  const SIZE_T last = PeakWorkingSet(process.get());
  if (last > peak) peak = last;
  DWORD exitCode = 0;
  ::GetExitCodeProcess(process.get(), &exitCode);
  if (peak == 0) {
    std::fprintf(stderr, "zv_peak_memory: no memory counter could be read\n");
    return 2;
  }
  std::printf("peak_working_set_bytes %lu\nexit_code %ld\n", static_cast<unsigned long>(peak),
              static_cast<long>(exitCode));
  return 0;
}
