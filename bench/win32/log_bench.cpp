// zv_log_bench: lines per second through the client's log next to a bare loop
// that writes the same bytes the way the log must at the least (one WriteFile
// per line on a write-through handle, then FlushFileBuffers), in the same run.
//
//   zv_log_bench.exe [lines per round] [rounds]      (defaults 2000 and 7)
//
// Each round logs the lines with LogInfo (format, arguments, line layout,
// single-byte conversion, lock, append, flush), takes the bytes those lines
// added to the log file, and writes exactly those bytes line by line to a
// second file with the bare loop; the order of the two flips every round.
// Prints each round's rates, the medians and their ratio (client / bare).
// Both files are deleted at the end. Exit code 0, 1 for a usage error, 2 when
// the log file cannot be opened or read.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "log/Log.h"
#include "log/LogApi.h"
#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32Platform.h"

namespace {

// A file handle held as null when CreateFileW failed.
using UniqueFileHandle = zv::win32::UniqueHandle<HANDLE, &zv::win32::CloseFileHandle>;

UniqueFileHandle OpenFile(const std::wstring& path, DWORD access, DWORD share, DWORD disposition, DWORD flags) {
  const HANDLE handle = ::CreateFileW(path.c_str(), access, share, nullptr, disposition, flags, nullptr);
  return UniqueFileHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

LARGE_INTEGER Now() {
  LARGE_INTEGER now;
  ::QueryPerformanceCounter(&now);
  return now;
}

long long FileBytes(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The bytes of the file from offset on.
bool ReadTail(const std::wstring& path, long long offset, std::string& bytes) {
  const UniqueFileHandle file =
      OpenFile(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
  if (!file) return false;
  LARGE_INTEGER position;
  position.QuadPart = offset;
  if (!::SetFilePointerEx(file.get(), position, nullptr, FILE_BEGIN)) return false;
  bytes.clear();
  char buffer[65536];
  DWORD read = 0;
  while (::ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
  return true;
}

// The bytes split after each line feed: one entry per line, its CR LF included.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    end = end == std::string::npos ? bytes.size() : end + 1;
    lines.push_back(bytes.substr(start, end - start));
    start = end;
  }
  return lines;
}

// The client: one LogInfo per line, as the program writes its progress lines.
double ClientRound(int lines) {
  const LARGE_INTEGER start = Now();
  for (int i = 0; i < lines; ++i) {
    zv::LogInfo(L"Benchmark line %d: url to Webserver: %s", i, L"http://127.0.0.1:8080/Solvane/ZVSVWebservice.asmx/QuickCheck");
  }
  return Seconds(start, Now());
}

// The bare loop: the same bytes, one write-through WriteFile and one flush per line.
double BareRound(const std::wstring& path, const std::vector<std::string>& lines) {
  const UniqueFileHandle file = OpenFile(path, FILE_APPEND_DATA, FILE_SHARE_READ, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_WRITE_THROUGH);
  if (!file) return -1;
  const LARGE_INTEGER start = Now();
  for (const std::string& line : lines) {
    DWORD written = 0;
    if (!::WriteFile(file.get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr)) return -1;
    ::FlushFileBuffers(file.get());
  }
  return Seconds(start, Now());
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc > 3) {
    std::fprintf(stderr, "usage: zv_log_bench [lines per round] [rounds]\n");
    return 1;
  }
  const int lines = argc > 1 ? std::wcstol(argv[1], nullptr, 10) : 2000;
  const int rounds = argc > 2 ? std::wcstol(argv[2], nullptr, 10) : 7;
  if (lines <= 0 || rounds <= 0) {
    std::fprintf(stderr, "usage: zv_log_bench [lines per round] [rounds]\n");
    return 1;
  }

  zv::win32::Win32Platform platform;
  zv::AttachLog(&platform.Get());
  zv::OpenLog(L"LogBench");
  const std::wstring logPath = zv::GetLog().Path();
  if (!zv::GetLog().IsOpen()) {
    std::fprintf(stderr, "zv_log_bench: the log file cannot be opened\n");
    return 2;
  }
  wchar_t temp[MAX_PATH + 1] = {};
  ::GetTempPathW(MAX_PATH + 1, temp);
  const std::wstring barePath = std::wstring(temp) + L"zv_log_bench_bare.log";
  ::DeleteFileW(barePath.c_str());

  std::vector<double> clientRates;
  std::vector<double> bareRates;
  std::string bytes;
  int status = 0;
  for (int round = 0; round < rounds && status == 0; ++round) {
    // The client goes first in even rounds; the bare loop needs the client's
    // bytes, so in odd rounds it writes those of the round before.
    std::vector<std::string> written;
    double clientSeconds = 0;
    double bareSeconds = 0;
    auto runClient = [&]() -> bool {
      const long long before = FileBytes(logPath);
      clientSeconds = ClientRound(lines);
      if (before < 0 || !ReadTail(logPath, before, bytes)) return false;
      written = SplitLines(bytes);
      return static_cast<int>(written.size()) == lines;
    };
    if (round % 2 == 0 || bytes.empty()) {
      if (!runClient()) status = 2;
      if (status == 0) bareSeconds = BareRound(barePath, written);
    } else {
      bareSeconds = BareRound(barePath, SplitLines(bytes));
      if (!runClient()) status = 2;
    }
    if (status != 0 || bareSeconds < 0) {
      std::fprintf(stderr, "zv_log_bench: round %d: the lines could not be read back or written\n", round + 1);
      status = 2;
      break;
    }
    clientRates.push_back(lines / clientSeconds);
    bareRates.push_back(lines / bareSeconds);
    std::printf("round %d: client %.0f lines/s, bare %.0f lines/s (%zu bytes per round)\n", round + 1,
                clientRates.back(), bareRates.back(), bytes.size());
  }

  zv::GetLog().Close();
  ::DeleteFileW(logPath.c_str());
  ::DeleteFileW(barePath.c_str());
  if (status != 0) return status;
  const double client = Median(clientRates);
  const double bare = Median(bareRates);
  std::printf("median of %d rounds of %d lines: client %.0f lines/s, bare WriteFile+FlushFileBuffers %.0f lines/s, "
              "ratio %.2f (goal >= 0.90)\n",
              rounds, lines, client, bare, client / bare);
  return 0;
}
