// zvworker: the sample worker the tests hand off to in place of a product's
// installer. Not part of the product. It has no console and no window.
//
// Environment:
//   ZV_WORKER_REPORT    Windows path of a report to write (UTF-8, lines end
//                       with "\n"), one item per line:
//                         cmdline=<GetCommandLineW()>
//                         argc=<n>
//                         argv[i]=<value>   for each argument as
//                                           CommandLineToArgvW splits the
//                                           command line (argv[0] is the
//                                           program)
//                       Values are written as they are: a value holding a line
//                       break spans lines. The report is written under a
//                       temporary name next to it and moved into place, so a
//                       reader sees either no report or a whole one. Unset: no
//                       report.
//   ZV_WORKER_SLEEP_MS  milliseconds to wait after the report is in place
//                       (decimal; unset or not a number: no wait).
//   ZV_WORKER_EXIT      exit code, decimal, may be negative (-1 exits with
//                       0xFFFFFFFF); unset or not a 32-bit number: 0.
// A report that cannot be written leaves no file under the report's name; the
// exit code is still the one asked for.
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <cerrno>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>

#include "platform/win32/UniqueHandle.h"

namespace {

using zv::win32::UniqueHandle;

void CloseFile(HANDLE file) { ::CloseHandle(file); }
void FreeArgv(LPWSTR* argv) { ::LocalFree(argv); }
using UniqueFile = UniqueHandle<HANDLE, &CloseFile>;  // null when CreateFileW failed
using UniqueArgv = UniqueHandle<LPWSTR*, &FreeArgv>;

std::optional<std::wstring> Environment(const wchar_t* name) {
  const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return std::nullopt;
  std::wstring value(size, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(name, value.data(), size);
  if (length == 0 || length >= size) return std::nullopt;
  value.resize(length);
  return value;
}

// A whole decimal number (optional sign) in [low, high]; nothing else.
std::optional<int64_t> ParseDecimal(const std::optional<std::wstring>& text, int64_t low, int64_t high) {
  if (!text || text->empty()) return std::nullopt;
  errno = 0;
  wchar_t* end = nullptr;
  const long long value = std::wcstoll(text->c_str(), &end, 10);
  if (errno != 0 || end == text->c_str() || *end != L'\0' || value < low || value > high) return std::nullopt;
  return value;
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size =
      ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string result(static_cast<size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(), size, nullptr, nullptr);
  return result;
}

std::wstring ReportText() {
  const wchar_t* commandLine = ::GetCommandLineW();
  std::wstring text = L"cmdline=" + std::wstring(commandLine) + L"\n";
  int argc = 0;
  UniqueArgv argv(::CommandLineToArgvW(commandLine, &argc));
  if (!argv) argc = 0;
  text += L"argc=" + std::to_wstring(argc) + L"\n";
  for (int i = 0; i < argc; ++i) {
    text += L"argv[" + std::to_wstring(i) + L"]=" + argv.get()[i] + L"\n";
  }
  return text;
}

// Writes the whole report under a temporary name and moves it into place.
bool WriteReport(const std::wstring& path, const std::string& bytes) {
  const std::wstring temporary = path + L".zvworker-" + std::to_wstring(::GetCurrentProcessId()) + L".tmp";
  {
    const HANDLE created =
        ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    UniqueFile file(created == INVALID_HANDLE_VALUE ? nullptr : created);
    if (!file) return false;
    DWORD written = 0;
    const bool whole = ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                       written == bytes.size() && ::FlushFileBuffers(file.get());
    if (!whole) {
      file.reset();
      ::DeleteFileW(temporary.c_str());
      return false;
    }
  }
  if (!::MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ::DeleteFileW(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  if (const auto reportPath = Environment(L"ZV_WORKER_REPORT"); reportPath && !reportPath->empty()) {
    if (!WriteReport(*reportPath, Utf8(ReportText()))) {
      ::OutputDebugStringW((L"zvworker: cannot write the report " + *reportPath + L"\n").c_str());
    }
  }
  if (const auto sleep = ParseDecimal(Environment(L"ZV_WORKER_SLEEP_MS"), 0, INFINITE - 1)) {
    ::Sleep(static_cast<DWORD>(*sleep));
  }
  const auto exitCode = ParseDecimal(Environment(L"ZV_WORKER_EXIT"), INT32_MIN, UINT32_MAX);
  ::ExitProcess(exitCode ? static_cast<UINT>(static_cast<uint32_t>(*exitCode)) : 0u);
}
