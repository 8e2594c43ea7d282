#include "sys/VersionUtils.h"

#include <cwchar>

#include "sys/TextEdit.h"

namespace zv {
namespace {

// The lookup path may hold this many characters; a longer one is not queried.
constexpr size_t kMaxQueryChars = 49;

// "\StringFileInfo\<language><code page>\<name>", both numbers as four
// lower-case hexadecimal digits.
std::wstring StringQuery(uint16_t language, uint16_t codePage, const std::wstring& valueName) {
  wchar_t block[9];
  std::swprintf(block, sizeof block / sizeof block[0], L"%04x%04x", static_cast<unsigned>(language),
                static_cast<unsigned>(codePage));
  return L"\\StringFileInfo\\" + std::wstring(block) + L"\\" + valueName;
}

std::wstring FormatQuotient(float count, float divisor, const wchar_t* format) {
  // volatile keeps the quotient in single precision even where the FPU would
  // otherwise carry extra bits into the formatting.
  volatile float quotient = count / divisor;
  wchar_t text[64];
  std::swprintf(text, sizeof text / sizeof text[0], format, static_cast<double>(quotient));
  return text;
}

}  // namespace

bool SplitVersion(const std::wstring& version, std::wstring& major, std::wstring& minor,
                  std::wstring& rest) {
  const size_t first = version.find(L'.');
  if (first == std::wstring::npos) return false;
  major = version.substr(0, first);
  const size_t second = version.find(L'.', first + 1);
  if (second == std::wstring::npos) return false;
  minor = version.substr(first + 1, second - first - 1);
  rest = version.substr(second + 1);
  return true;
}

bool GetVersionString(const platform::Platform& platform, std::wstring& value,
                      const std::wstring& filePath, const std::wstring& valueName) {
  value.clear();
  const std::unique_ptr<platform::VersionResource> resource =
      platform.files.ReadVersionResource(filePath);
  if (!resource) return false;

  bool found = false;
  bool first = true;
  for (const auto& [language, codePage] : resource->Translations()) {
    if (!first) value += L" / ";
    first = false;
    const std::wstring query = StringQuery(language, codePage, valueName);
    if (query.size() > kMaxQueryChars) continue;
    if (const std::optional<std::wstring> text = resource->QueryString(query)) {
      value += *text;
      value = TrimWhiteSpace(value);
      found = true;
    }
  }
  return found;
}

bool GetFileDateText(const platform::Platform& platform, const std::wstring& filePath,
                     std::wstring& text) {
  const std::optional<platform::LocalDate> date = platform.files.LastAccessLocalDate(filePath);
  if (!date) return false;
  wchar_t buffer[40];
  std::swprintf(buffer, sizeof buffer / sizeof buffer[0], L"%d%02d%02d", date->year, date->month,
                date->day);
  text = buffer;
  return true;
}

std::wstring FormatSizeText(uint32_t count) {
  volatile float size = static_cast<float>(count);
  const float value = size;
  if (value >= 1073741824.0f) return FormatQuotient(value, 1073741824.0f, L"%.2f GB");
  if (value >= 1048576.0f) return FormatQuotient(value, 1048576.0f, L"%.2f MB");
  if (value >= 1024.0f) return FormatQuotient(value, 1024.0f, L"%.2f KB");
  return std::to_wstring(count) + L" Bytes";
}

}  // namespace zv
