// The text conversions where wchar_t is a UTF-16 unit: a character above
// U+FFFF arrives as two surrogates and must give the same results as the
// native build, where it is one wchar_t.
#include <gtest/gtest.h>

#include <string>

#include "settings/TextConversions.h"

namespace zv {
namespace {

TEST(TextConversionsWin32Test, CharacterAboveFfffCountsAsTwoSurrogateUnits) {
  const std::wstring text = L"x\U0001F600y";
  ASSERT_EQ(text.size(), 4u);
  std::wstring ascii;
  EXPECT_EQ(MakeAsciiName(text, ascii), L"x~217D~222Wy");
  EXPECT_EQ(ToNarrowText(text), "x~217D~222Wy");
  EXPECT_EQ(ToUtf16Units(text), (std::u16string{u'x', 0xD83D, 0xDE00, u'y'}));
  EXPECT_EQ(FromUtf16Units(ToUtf16Units(text)), text);
  EXPECT_EQ(ToNarrowText(L"Caf\u00E9"), "Caf\xE9");
}

}  // namespace
}  // namespace zv
