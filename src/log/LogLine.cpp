#include "log/LogLine.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "log/LogLevel.h"
#include "sys/CivilTime.h"
#include "sys/TextEdit.h"

namespace zv {
namespace {

}  // namespace

std::wstring FormatLogTime(const platform::SystemTime& t) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%02u.%02u.%04u %02u:%02u:%02u:%03u", t.day, t.month, t.year,
                t.hour, t.minute, t.second, t.milliseconds);
  return WidenAnsi(buffer);
}

std::wstring MakeLogTextPart(const std::wstring& message, bool threadPrefix, uint32_t threadId) {
  std::wstring text;
  if (threadPrefix) {
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, "[08%x] ", threadId);
    text = WidenAnsi(prefix);
  }
  text += message;
  if (!text.empty() && text.back() == L'\n') text.pop_back();
  if (text.size() > kLogTextPartChars - 1) text.resize(kLogTextPartChars - 1);
  return text;
}

std::wstring FormatLogLine(const platform::SystemTime& local, int32_t level,
                           const std::wstring& source, const std::wstring& textPart) {
  std::wstring head = WidenAnsi(LogLevelName(level));
  head += L": ";
  head += source.substr(0, kLogSourceChars - 1);
  if (!source.empty()) head += L":";
  std::wstring time = FormatLogTime(local);
  if (time.size() < 20) time.append(20 - time.size(), L' ');
  return time + L" " + head + textPart;
}

std::string ToLogBytes(const std::wstring& line, const AnsiConversion& toAnsi) {
  // Every character takes at least one byte, so more than kLogLineBytes
  // characters never fit.
  std::wstring kept = line.substr(0, kLogLineBytes);
  std::string bytes = toAnsi(kept);
  while (bytes.size() > kLogLineBytes && !kept.empty()) {
    // A character takes at most three bytes (UTF-8 as the code page); drop
    // at least the characters the excess certainly holds.
    size_t drop = std::max<size_t>(1, (bytes.size() - kLogLineBytes) / 3);
    drop = std::min(drop, kept.size());
    kept.resize(kept.size() - drop);
    // Never half of a surrogate pair (Windows' wide text is UTF-16).
    if (!kept.empty() && static_cast<uint32_t>(kept.back()) >= 0xD800 && static_cast<uint32_t>(kept.back()) <= 0xDBFF) {
      kept.pop_back();
    }
    bytes = toAnsi(kept);
  }
  return bytes;
}

std::string ToLogBytes(const std::wstring& line) {
  return ToLogBytes(line, [](const std::wstring& text) { return NarrowAnsi(text); });
}

std::wstring FormatUtcStamp(int64_t unixTime) {
  const platform::SystemTime t = UtcFromUnix(unixTime);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04u%02u%02u%02u%02u%02u", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return WidenAnsi(buffer);
}

std::wstring MakeLogFileStamp(platform::Clock& clock) {
  int64_t now = clock.UnixNow();
  if (clock.IsDaylightSaving(now)) now += 3600;
  return FormatUtcStamp(now);
}

namespace {
// A "%" of a folder or product name is the text's own, not a placeholder.
std::wstring EscapePercent(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    out += c;
    if (c == L'%') out += L'%';
  }
  return out;
}
}  // namespace

std::wstring MakeLogPathTemplate(const std::wstring& folder, const std::wstring& programName) {
  std::wstring name = programName;
  for (wchar_t& c : name) {
    if (c < 0x20 || std::wcschr(L"\\/:*?\"<>|", c) != nullptr) c = L'_';
  }
  return EscapePercent(folder) + L"%D_" + EscapePercent(name) + L".log";
}

std::wstring ExpandLogPathTemplate(const std::wstring& pathTemplate, const std::wstring& stamp,
                                   uint32_t processId) {
  // One pass: what a placeholder inserts is never read as a placeholder.
  std::wstring path;
  for (size_t i = 0; i < pathTemplate.size(); ++i) {
    const wchar_t next = i + 1 < pathTemplate.size() ? pathTemplate[i + 1] : L'\0';
    if (pathTemplate[i] == L'%' && (next == L'D' || next == L'P' || next == L'%')) {
      path += next == L'D' ? stamp : next == L'P' ? std::to_wstring(processId) : std::wstring(1, L'%');
      ++i;
    } else {
      path += pathTemplate[i];
    }
  }
  if (path.size() > kLogPathChars - 1) path.resize(kLogPathChars - 1);
  return path;
}

}  // namespace zv
