#pragma once
// The calling product's description. Plain value type; copying copies every
// field and the file list.
#include <cstdint>
#include <string>
#include <vector>

namespace zv {

struct ProgramInfo {
  std::wstring ProgramName;           // internal name: registry keys, log file
  std::wstring DisplayName;           // name shown to the user
  std::wstring ProductTitle;          // display name with its edition wording completed
  std::wstring DisplayNameLabel;      // display name with every "&" doubled
  std::wstring ProgramVersionNumber;  // installed version, dotted
  std::wstring ProgramInstallDate;    // as the product or its installer states it
  std::wstring InstalledLocation;     // installation folder, ending in one backslash
  std::wstring ProductGuid;           // installer product code
  std::vector<std::wstring> FileList; // files named by the product, for the worker
  int32_t ProgramLanguage = 0;        // Windows language id; 0 = system default
  int32_t IsStubExe = 0;              // this run is a stub run
  std::wstring AffiliateId;           // partner identifier

  bool operator==(const ProgramInfo& other) const;
  bool operator!=(const ProgramInfo& other) const { return !(*this == other); }
};

// The fields start-up copies from the command line into a fresh record: all
// but ProductTitle.
ProgramInfo CopyCommandLineFields(const ProgramInfo& fromCommandLine);

}  // namespace zv
