#pragma once
// Turning a fuzzer's bytes into the texts the parsers take.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "settings/TextConversions.h"

namespace zv::fuzz {

// Bytes as single-byte text.
inline std::string Bytes(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

// Bytes taken as UTF-16LE units (a trailing odd byte dropped), as wide text:
// lone surrogates and every other unit included, as the system may hand them over.
inline std::wstring WideText(const uint8_t* data, size_t size) {
  std::u16string units;
  for (size_t i = 0; i + 1 < size; i += 2) units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  return FromUtf16Units(units);
}

// The wide text split at every line feed (the text after the last one is the last piece).
inline std::vector<std::wstring> SplitLines(const std::wstring& text) {
  std::vector<std::wstring> lines(1);
  for (wchar_t c : text) {
    if (c == L'\n') {
      lines.emplace_back();
    } else {
      lines.back().push_back(c);
    }
  }
  return lines;
}

// Stops the run with the fuzzer's crash report when a property does not hold.
#define ZV_FUZZ_CHECK(condition)                                                          \
  do {                                                                                    \
    if (!(condition)) {                                                                   \
      std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)

}  // namespace zv::fuzz
