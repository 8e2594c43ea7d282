// The number and version readers: any text through ParseLeadingInt (both
// widths), checked against the C library's strtoll clamped to 32 bits; any
// text split as a version and joined again; any count as a size text.
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "sys/TextNumbers.h"
#include "sys/VersionUtils.h"

namespace {

// atoi's reading, with the clamp the client promises instead of atoi's undefined overflow.
int32_t Reference(const std::string& text) {
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = zv::fuzz::Bytes(data, size);
  // strtoll stops at the first NUL; the parsers see the text up to there the same way.
  const std::string untilNul = bytes.substr(0, bytes.find('\0'));
  const int32_t narrow = zv::ParseLeadingInt(std::string_view(bytes));
  ZV_FUZZ_CHECK(narrow == Reference(untilNul));
  const std::wstring wide(bytes.begin(), bytes.end());
  ZV_FUZZ_CHECK(zv::ParseLeadingInt(std::wstring_view(wide)) == narrow);

  const std::wstring text = zv::fuzz::WideText(data, size);
  std::wstring major = L"m";
  std::wstring minor = L"n";
  std::wstring rest = L"r";
  if (zv::SplitVersion(text, major, minor, rest)) {
    ZV_FUZZ_CHECK(major + L"." + minor + L"." + rest == text);
    ZV_FUZZ_CHECK(major.find(L'.') == std::wstring::npos && minor.find(L'.') == std::wstring::npos);
  } else {
    ZV_FUZZ_CHECK(minor == L"n" && rest == L"r");
  }

  if (size >= 4) {
    const uint32_t count = uint32_t{data[0]} | uint32_t{data[1]} << 8 | uint32_t{data[2]} << 16 |
                           uint32_t{data[3]} << 24;
    const std::wstring sizeText = zv::FormatSizeText(count);
    ZV_FUZZ_CHECK(!sizeText.empty() && sizeText.size() < 32);
    const bool unit = sizeText.size() >= 5 && (sizeText.substr(sizeText.size() - 5) == L"Bytes" ||
                                              sizeText.substr(sizeText.size() - 3) == L" KB" ||
                                              sizeText.substr(sizeText.size() - 3) == L" MB" ||
                                              sizeText.substr(sizeText.size() - 3) == L" GB");
    ZV_FUZZ_CHECK(unit);
  }
  return 0;
}
