#pragma once
// Version texts, version resources, file dates and size texts.
#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace zv {

// Splits "major.minor.rest" at its first two dots. True only when both dots
// exist; with one dot only major is set, with none nothing is set.
// "10.0.1234.5" gives 10, 0 and 1234.5.
bool SplitVersion(const std::wstring& version, std::wstring& major, std::wstring& minor,
                  std::wstring& rest);

// The string valueName of the file's version resource, looked up under every
// translation the resource lists, in order. From the second translation on
// " / " is appended before the lookup whether or not anything was found; each
// found value is appended and the whole text trimmed of white space at both
// ends. value is emptied first. True when at least one lookup found the value;
// false when the file has no readable version resource.
bool GetVersionString(const platform::Platform& platform, std::wstring& value,
                      const std::wstring& filePath, const std::wstring& valueName);

// "<year><month><day>" ("%d%02d%02d") of the file's last-access time in local
// time. False when the file's times cannot be read.
bool GetFileDateText(const platform::Platform& platform, const std::wstring& filePath,
                     std::wstring& text);

// A byte count for the progress display: "%d Bytes", "%.2f KB", "%.2f MB" or
// "%.2f GB". The count and the quotient are single-precision values, so a
// count just below a threshold may round up to it (1073741823 is "1.00 GB").
std::wstring FormatSizeText(uint32_t count);

}  // namespace zv
