#include "product/FileLookup.h"

#include <algorithm>
#include <string>
#include <vector>

#include "product/ProductNames.h"
#include "sys/FileUtils.h"
#include "sys/TextNumbers.h"
#include "sys/VersionUtils.h"
#include "update/XmlText.h"

namespace zv {
namespace {

constexpr wchar_t kVersionInfoFile[] = L"VersionInfo.txt";
constexpr wchar_t kInstallDateFile[] = L"zvsolvane.exe";
constexpr size_t kVersionInfoLines = 4;
// Four lines of a product's name, version, language and code fit easily; a
// larger file is read only this far, and a line cut by the limit is not read.
constexpr size_t kVersionInfoMaxBytes = 64 * 1024;

// Up to four lines of single-byte text. A line ends at a line feed (a
// carriage return before it is dropped, as text-mode reading does) or at the
// end of the file; it is cut at a zero byte, as a C string would be.
std::vector<std::string> FirstLines(const std::string& bytes, bool cutByLimit) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (lines.size() < kVersionInfoLines && start < bytes.size()) {
    const size_t end = bytes.find('\n', start);
    if (end == std::string::npos && cutByLimit) break;
    std::string line = bytes.substr(start, (end == std::string::npos ? bytes.size() : end) - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line.erase(std::min(line.find('\0'), line.size()));
    lines.push_back(std::move(line));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace

bool ReadFromOwnVersionResource(const platform::Platform& platform, ProgramInfo& record) {
  // The full path of the running program: its own file, wherever the
  // version-resource search would otherwise look for a bare file name.
  const std::wstring self = platform.processes.ModuleFileName();
  if (self.empty()) return false;
  std::wstring name;
  if (!GetVersionString(platform, name, self, L"ProductName")) return false;
  record.ProgramName = name;
  if (record.ProgramName == kClientProductName) {
    record.ProgramName.clear();
    record.DisplayName.clear();
    record.IsStubExe = 0;
    return false;
  }
  record.DisplayName = record.ProgramName;
  record.IsStubExe = 1;
  SetLabel(record);

  std::wstring version;
  const bool haveVersion = GetVersionString(platform, version, self, L"ProductVersion");
  if (haveVersion) record.ProgramVersionNumber = version;
  std::wstring language;
  const bool haveLanguage = GetVersionString(platform, language, self, L"Comments");
  if (haveLanguage) record.ProgramLanguage = ParseLeadingInt(language);
  return haveVersion && haveLanguage;
}

bool ReadFromVersionInfoFile(const platform::Platform& platform, ProgramInfo& record) {
  if (record.InstalledLocation.empty()) return false;
  const std::optional<std::string> bytes =
      platform.files.ReadFileBytes(record.InstalledLocation + kVersionInfoFile, kVersionInfoMaxBytes + 1);
  if (!bytes) return false;
  const bool cutByLimit = bytes->size() > kVersionInfoMaxBytes;
  const std::vector<std::string> lines =
      FirstLines(cutByLimit ? bytes->substr(0, kVersionInfoMaxBytes) : *bytes, cutByLimit);

  if (lines.size() > 0) {
    record.ProgramName = WidenAnsi(lines[0]);
    record.DisplayName = record.ProgramName;
    SetLabel(record);
  }
  if (lines.size() > 1) record.ProgramVersionNumber = WidenAnsi(lines[1]);
  if (lines.size() > 2) record.ProgramLanguage = ParseLeadingInt(lines[2]);
  if (lines.size() > 3) record.ProductGuid = WidenAnsi(lines[3]);
  return lines.size() == kVersionInfoLines;
}

void FillInstallDateFromFiles(const platform::Platform& platform, ProgramInfo& record) {
  std::wstring date;
  if (GetFileDateText(platform, record.InstalledLocation + kInstallDateFile, date)) {
    record.ProgramInstallDate = date;
    return;
  }
  std::wstring self;
  if (GetModuleFileNameOnly(platform, self) &&
      GetFileDateText(platform, record.InstalledLocation + self, date)) {
    record.ProgramInstallDate = date;
  }
}

}  // namespace zv
