#pragma once
// Pure pieces of the log: the line layout, the file-name stamp and the
// single-byte conversion. Kept apart from CLog so they can be tested alone.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Clock.h"

namespace zv {

constexpr size_t kLogMessageChars = 12288;   // formatted message, terminator included
constexpr size_t kLogTextPartChars = 4096;   // stored text part, terminator included
constexpr size_t kLogSourceChars = 20;       // source name field, terminator included
constexpr size_t kLogLineBytes = 8191;       // converted line without its CR LF
constexpr size_t kLogPathChars = 260;        // expanded file path, terminator included

// "DD.MM.YYYY hh:mm:ss:mmm" of a local time.
std::wstring FormatLogTime(const platform::SystemTime& local);

// The text part: "[08<thread id hex>] " and the message when the prefix is on,
// with one trailing line feed removed, cut to the text-part limit.
std::wstring MakeLogTextPart(const std::wstring& message, bool threadPrefix, uint32_t threadId);

// The whole line without its line end.
std::wstring FormatLogLine(const platform::SystemTime& local, int32_t level,
                           const std::wstring& source, const std::wstring& textPart);

// The system's conversion of wide text to its ANSI code page
// (Machine::ToAnsiCodePage): characters the code page lacks become '?'.
using AnsiConversion = std::function<std::string(const std::wstring&)>;

// Wide text to the log file's single-byte form with the system's ANSI code
// page, so a Japanese name stays readable on a Japanese system. At most
// kLogLineBytes bytes: a longer line is cut before a whole character, never
// inside a double-byte one.
std::string ToLogBytes(const std::wstring& line, const AnsiConversion& toAnsi);

// The same with Latin-1 as the code page: U+0000..U+00FF become the byte of
// the same value, anything above becomes '?'.
std::string ToLogBytes(const std::wstring& line);

// "%Y%m%d%H%M%S" of a UTC moment given in seconds since 1970.
std::wstring FormatUtcStamp(int64_t unixTime);

// The file-name stamp: the UTC time, one hour later while daylight-saving
// time is in force (the local time is taken as standard time).
std::wstring MakeLogFileStamp(platform::Clock& clock);

// The file-name template "<folder>%D_<name>.log". Characters a file name
// cannot hold (path separators, ':' that would name an NTFS stream, wildcards,
// control characters) become '_', so a program name never leads the log out
// of its folder. A "%" of the folder or the name is written "%%", so only the
// template's own "%D" is a placeholder.
std::wstring MakeLogPathTemplate(const std::wstring& folder, const std::wstring& programName);

// Replaces every "%D" by the stamp, every "%P" by the process id and every
// "%%" by "%", in one pass; the result is cut to kLogPathChars - 1 characters.
std::wstring ExpandLogPathTemplate(const std::wstring& pathTemplate, const std::wstring& stamp,
                                   uint32_t processId);

}  // namespace zv
