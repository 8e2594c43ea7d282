// zv_download_bench: times the client's download path. Downloads one URL with
// DownloadFile (the Win32 platform, URLDownloadToFileW, the temporary file
// and the move into place) a number of times and prints each run's wall time.
//
//   zv_download_bench.exe <url> <folder\> <file name> <runs> <expected bytes>
// Prints "run <i> <milliseconds> ms" per run. The file and the URL's cache
// entry are deleted at the end. Exit code: 0 when every run put a file of the
// expected size in place, 1 for a usage error, 2 when a download failed or
// the file has another size.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "net/FileDownload.h"
#include "platform/win32/Win32Platform.h"

namespace {

double Milliseconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  ::QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

long long FileBytes(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (!::GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: zv_download_bench <url> <folder\\> <file name> <runs> <expected bytes>\n");
    return 1;
  }
  const std::wstring url = argv[1];
  const std::wstring folder = argv[2];
  const std::wstring name = argv[3];
  const int runs = std::wcstol(argv[4], nullptr, 10);
  const long long expected = std::wcstoll(argv[5], nullptr, 10);
  if (runs <= 0 || expected < 0) return 1;

  zv::win32::Win32Platform windows;
  for (int run = 1; run <= runs; ++run) {
    ::DeleteFileW((folder + name).c_str());
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    ::QueryPerformanceCounter(&start);
    const bool done = zv::DownloadFile(windows.Get(), url, folder, name, true);
    ::QueryPerformanceCounter(&end);
    const long long bytes = FileBytes(folder + name);
    if (!done || bytes != expected) {
      windows.Get().downloads.DeleteCacheEntry(url);
      std::printf("run %d failed: %s, %lld bytes\n", run, done ? "downloaded" : "not downloaded", bytes);
      return 2;
    }
    std::printf("run %d %.1f ms\n", run, Milliseconds(start, end));
    std::fflush(stdout);
  }
  ::DeleteFileW((folder + name).c_str());
  // Each download leaves the body in the Internet cache too; take it out.
  windows.Get().downloads.DeleteCacheEntry(url);
  return 0;
}
