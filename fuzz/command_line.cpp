// The command line: any words (the input as UTF-16LE text, one word per
// line) through the parser over the fake platform, whose file system has a
// folder, a file and a folder that refuses to be made, so the first word's
// folder handling is reached with every outcome.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "app/CmdLineInfo.h"
#include "fakes/FakePlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zv::fakes::FakePlatform fake;
  fake.processes.SetModuleFileName(L"C:\\Program Files (x86)\\Zarvo\\Zarvo Solvane\\ZVSolvane.exe");
  fake.files.AddDirectory(L"C:\\Legacy\\Photo");
  fake.files.AddFile(L"C:\\Legacy\\setup.log");
  fake.files.FailCreateDirectory(L"C:\\Locked", 5);

  const std::vector<std::wstring> words = zv::fuzz::SplitLines(zv::fuzz::WideText(data, size));
  zv::CmdLineInfo info(fake.platform);
  info.ParseParameters(words);

  // The pass-through words, joined, are the pass-through text.
  std::wstring joined;
  for (const std::wstring& word : info.mPassThroughWords) joined += word + L' ';
  ZV_FUZZ_CHECK(joined == info.mPassThroughFlags);
  ZV_FUZZ_CHECK(info.mPassThroughWords.size() <= words.size());
  // A folder is always kept with exactly one trailing backslash.
  const std::wstring& folder = info.mProgramInfo.InstalledLocation;
  if (!folder.empty()) {
    ZV_FUZZ_CHECK(folder.back() == L'\\');
    ZV_FUZZ_CHECK(folder.size() == 1 || folder[folder.size() - 2] != L'\\');
  }
  // Only an existing folder as the first word makes a version-1 run of its own.
  if (info.mIsUpdateFromVersionV1 != 0 && !words.empty()) {
    bool switched = false;
    for (const std::wstring& word : info.mPassThroughWords) switched = switched || word == L"UpdateFromVersionV1";
    ZV_FUZZ_CHECK(switched || fake.files.DirectoryExists(info.mPassThroughWords.front()));
  }
  return 0;
}
