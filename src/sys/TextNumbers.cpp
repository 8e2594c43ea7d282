#include "sys/TextNumbers.h"

#include <limits>

namespace zv {
namespace {

template <typename Int, typename Char>
Int ParseLeading(std::basic_string_view<Char> text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Beyond the type's range the number is clamped to its end; the limit on
  // the magnitude is one more for a negative number.
  const uint64_t limit = negative ? uint64_t{0} - static_cast<uint64_t>(std::numeric_limits<Int>::min())
                                  : static_cast<uint64_t>(std::numeric_limits<Int>::max());
  uint64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const auto digit = static_cast<uint64_t>(text[i] - '0');
    // Keep reading digits so the clamp holds whatever follows.
    magnitude = magnitude > (limit - digit) / 10 ? limit : magnitude * 10 + digit;
  }
  if (!negative) return static_cast<Int>(magnitude);
  return magnitude == limit ? std::numeric_limits<Int>::min() : static_cast<Int>(-static_cast<Int>(magnitude));
}

}  // namespace

int32_t ParseLeadingInt(std::wstring_view text) { return ParseLeading<int32_t>(text); }
int32_t ParseLeadingInt(std::string_view text) { return ParseLeading<int32_t>(text); }
int64_t ParseLeadingInt64(std::wstring_view text) { return ParseLeading<int64_t>(text); }

}  // namespace zv
