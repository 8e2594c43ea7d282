/*
 * Table-driven tests for the text helpers. MakeAsciiName keeps a fixed set of ASCII characters,
 * drops other units up to U+00FF, and turns each UTF-16 unit above U+00FF into a "~" sequence that
 * it appends to its output. ToNarrowText narrows to Latin-1 unless some unit exceeds U+00FF.
 * DoubleAmpersands doubles each "&". The UTF-16 unit conversions round-trip, lone surrogates
 * included.
 */
#include "settings/TextConversions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zv {
namespace {

// One input with its expected ASCII name; label identifies the case when an expectation fails.
struct AsciiCase {
  const char* label;
  std::wstring text;
  std::wstring expected;
};

TEST(TextConversionsTest, MakeAsciiNameKeepsDropsAndEncodes) {
  const std::vector<AsciiCase> cases = {
      {"punctuation dropped", L"P-1_2", L"P12"},
      {"latin-1 letter dropped", L"D\u00E9frag", L"Dfrag"},
      {"kept set", L"Ab. 9 z", L"Ab. 9 z"},
      {"controls and U+00FF dropped", L"a\tb\u00FFc\u0080", L"abc"},
      {"first above U+00FF", L"\u0100", L"~1W"},
      {"hiragana o", L"\u304A", L"~48M"},
      {"largest single unit", L"\uFFFF", L"~257P"},
      // Counted as its two surrogates whatever the width of wchar_t.
      {"above U+FFFF", L"x\U0001F600y", L"x~217D~222Wy"},
      {"empty", L"", L""},
  };
  // Each case gets a fresh empty output, because MakeAsciiName appends to what the output already
  // holds, as the next test shows.
  for (const auto& c : cases) {
    std::wstring out;
    MakeAsciiName(c.text, out);
    EXPECT_EQ(out, c.expected) << c.label;
  }
}

TEST(TextConversionsTest, MakeAsciiNameAppendsToOutput) {
  std::wstring out = L"Pre ";
  // The returned reference is the output object itself, not a copy, so the result can be used
  // directly in a further expression.
  std::wstring& result = MakeAsciiName(L"P-1", out);
  EXPECT_EQ(&result, &out);
  EXPECT_EQ(out, L"Pre P1");
}

TEST(TextConversionsTest, ToNarrowTextUsesLatin1OrFallsBackForTheWholeText) {
  const std::vector<std::pair<std::wstring, std::string>> cases = {
      {L"", ""},
      {L"Zarvo 9.3", "Zarvo 9.3"},
      {L"Caf\u00E9 & Co", "Caf\xE9 & Co"},
      {L"\u00FF", "\xFF"},
      // One unit above U+00FF sends the whole text through MakeAsciiName,
      // which also drops the characters Latin-1 would have kept.
      {L"D\u00E9frag \u2764", "Dfrag ~39W"},
      {L"\u0100", "~1W"},
      {L"a\U0001F600", "a~217D~222W"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(ToNarrowText(text), expected);
  }
}

TEST(TextConversionsTest, DoubleAmpersands) {
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"", L""},
      {L"Zarvo", L"Zarvo"},
      {L"Tom & Jerry", L"Tom && Jerry"},
      {L"&&", L"&&&&"},
      {L"&a&", L"&&a&&"},
  };
  for (const auto& [text, expected] : cases) {
    EXPECT_EQ(DoubleAmpersands(text), expected);
  }
}

TEST(TextConversionsTest, Utf16UnitsRoundTrip) {
  // U+1F600 becomes the surrogate pair D83D DE00 even where a wchar_t holds it as one unit, and
  // the reverse conversion rebuilds the original wide text.
  const std::u16string units = ToUtf16Units(L"a\U0001F600\u00E9");
  EXPECT_EQ(units, (std::u16string{u'a', 0xD83D, 0xDE00, 0x00E9}));
  EXPECT_EQ(FromUtf16Units(units), L"a\U0001F600\u00E9");

  // A lone surrogate survives the round trip unchanged.
  const std::u16string lone = {0xD800, u'x', 0xDC00};
  EXPECT_EQ(ToUtf16Units(FromUtf16Units(lone)), lone);
}

}  // namespace
}  // namespace zv
