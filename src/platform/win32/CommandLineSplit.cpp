#include "platform/win32/CommandLineSplit.h"

#include <windows.h>
#include <shellapi.h>

#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {
namespace {
void FreeArgv(LPWSTR* argv) { ::LocalFree(argv); }
using UniqueArgv = UniqueHandle<LPWSTR*, &FreeArgv>;
}  // namespace

std::vector<std::wstring> SplitCommandLineParameters(const std::wstring& commandLine) {
  std::vector<std::wstring> parameters;
  if (commandLine.empty()) return parameters;  // an empty line would yield the program's own path
  int count = 0;
  UniqueArgv argv(::CommandLineToArgvW(commandLine.c_str(), &count));
  if (!argv) return parameters;
  for (int i = 1; i < count; ++i) parameters.emplace_back(argv.get()[i]);
  return parameters;
}

}  // namespace zv::win32
