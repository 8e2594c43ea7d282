#include "sys/TextNumbers.h"

#include <limits>

namespace zv {
namespace {

template <typename Char>
int32_t ParseLeading(std::basic_string_view<Char> text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  const int64_t limit = negative ? -int64_t{std::numeric_limits<int32_t>::min()}
                                 : int64_t{std::numeric_limits<int32_t>::max()};
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > limit) {
      value = limit;
      // Keep reading digits so the clamp holds whatever follows.
    }
  }
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

int32_t ParseLeadingInt(std::wstring_view text) { return ParseLeading(text); }
int32_t ParseLeadingInt(std::string_view text) { return ParseLeading(text); }

}  // namespace zv
