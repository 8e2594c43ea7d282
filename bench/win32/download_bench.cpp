// zv_download_bench: times the client's download path. Downloads one URL a
// number of times and prints each run's wall time, either
//   client:  with DownloadFile (the Win32 platform: COM for the thread, the
//            cache entry removed, URLDownloadToFileW into a temporary file
//            with the progress callback, the move into place), or
//   service: with the bare service (DeleteUrlCacheEntryW, URLDownloadToFileW
//            straight to the file, no callback), to tell the client's own
//            cost from the service's.
//
//   zv_download_bench.exe <client|service> <url> <folder\> <file name> <runs> <expected bytes>
// Prints "run <i> <milliseconds> ms" per run. The file and the URL's cache
// entry are deleted at the end. Exit code: 0 when every run put a file of the
// expected size in place, 1 for a usage error, 2 when a download failed or
// the file has another size.
#include <windows.h>
#include <urlmon.h>
#include <wininet.h>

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

bool BareDownload(const std::wstring& url, const std::wstring& path) {
  if (FAILED(::CoInitialize(nullptr))) return false;
  ::DeleteUrlCacheEntryW(url.c_str());
  const HRESULT result = ::URLDownloadToFileW(nullptr, url.c_str(), path.c_str(), 0, nullptr);
  ::CoUninitialize();
  return result == S_OK;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 7) {
    std::fprintf(stderr,
                 "usage: zv_download_bench <client|service> <url> <folder\\> <file name> <runs> <expected bytes>\n");
    return 1;
  }
  const std::wstring mode = argv[1];
  const std::wstring url = argv[2];
  const std::wstring folder = argv[3];
  const std::wstring name = argv[4];
  const int runs = std::wcstol(argv[5], nullptr, 10);
  const long long expected = std::wcstoll(argv[6], nullptr, 10);
  if ((mode != L"client" && mode != L"service") || runs <= 0 || expected < 0) return 1;

  zv::win32::Win32Platform windows;
  const std::wstring path = folder + name;
  int exitCode = 0;
  for (int run = 1; run <= runs && exitCode == 0; ++run) {
    ::DeleteFileW(path.c_str());
    LARGE_INTEGER start;
    LARGE_INTEGER end;
    ::QueryPerformanceCounter(&start);
    const bool done =
        mode == L"client" ? zv::DownloadFile(windows.Get(), url, folder, name, true) : BareDownload(url, path);
    ::QueryPerformanceCounter(&end);
    const long long bytes = FileBytes(path);
    if (!done || bytes != expected) {
      std::printf("run %d failed: %s, %lld bytes\n", run, done ? "downloaded" : "not downloaded", bytes);
      exitCode = 2;
    } else {
      std::printf("run %d %.1f ms\n", run, Milliseconds(start, end));
    }
    std::fflush(stdout);
  }
  ::DeleteFileW(path.c_str());
  // Each download leaves the body in the Internet cache too; take it out.
  windows.Get().downloads.DeleteCacheEntry(url);
  return exitCode;
}
