#include "FormCodec.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zv::server {
namespace {

std::u16string U16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

struct LevelCase {
  const char* label;
  std::string encoded;
  std::u16string decoded;
};

TEST(FormCodecTest, DecodesOneLevel) {
  const std::vector<LevelCase> cases = {
      {"letters and digits stay", "Abc019", u"Abc019"},
      {"plus is a blank", "a+b", u"a b"},
      {"escaped plus is a plus", "a%2bb", u"a+b"},
      {"upper-case hex", "%2B%3C", u"+<"},
      {"percent sign", "%25", u"%"},
      {"line feed before a letter stays two digits", "%0aA", u"\nA"},
      {"tab before a hex digit stays two digits", "%09a", u"\ta"},
      {"carriage return before a hex digit stays two digits", "%0da", u"\ra"},
      {"Latin-1 unit", "B%fcro", u"B\u00FCro"},
      {"four digits after a blank's value", "%20ac", u"\u20AC"},
      {"four digits after a letter's value", "%4e2d", u"\u4E2D"},
      {"four digits after a digit's value", "%30bd", u"\u30BD"},
      {"three digits after a control value", "%192", u"\u0192"},
      {"four digits then more text", "%20acX", u"\u20ACX"},
      {"an upper-case letter ends a longer escape", "%100E", u"\u0100E"},
      {"blank's value with nothing after is a blank", "a%20", u"a "},
      {"printable two digits win over a longer escape", "1%2e0", u"1.0"},
      {"the ambiguous U+2122 reads as ! 2 2", "%2122", u"!22"},
      {"empty", "", u""},
  };
  for (const auto& c : cases) {
    const Decoded<std::u16string> result = DecodeFormLevel(U16(c.encoded));
    EXPECT_TRUE(result.ok()) << c.label << ": " << result.error;
    EXPECT_EQ(result.text, c.decoded) << c.label;
  }
}

TEST(FormCodecTest, RejectsBadEscapes) {
  const std::vector<std::string> bad = {"%", "a%2", "%zz", "%2g", "abc%", "%%41", "%-1"};
  for (const auto& text : bad) {
    const Decoded<std::u16string> result = DecodeFormLevel(U16(text));
    EXPECT_FALSE(result.ok()) << text;
    EXPECT_NE(result.error.find("bad percent escape"), std::string::npos) << text;
  }
}

TEST(FormCodecTest, EncodesLikeTheClient) {
  const std::vector<std::pair<std::u16string, std::string>> cases = {
      {u"1.0 beta", "1%2e0+beta"},
      {u"\u20AC", "%20ac"},
      {u"\u0192", "%192"},
      {u"-._~\n", "%2d%2e%5f%7e%0a"},
      {u"a b<c", "a+b%3cc"},
  };
  for (const auto& [text, encoded] : cases) EXPECT_EQ(EncodeFormLevel(text), encoded);
  // Twice, as the value travels.
  EXPECT_EQ(EncodeDoubleFormValue("a b<c"), "a%2bb%253cc");
}

TEST(FormCodecTest, DoubleEncodingRoundTrips) {
  const std::vector<std::string> documents = {
      "a b<c",
      "<QuickCheck>\n    <ProgramName>B\xC3\xBCro 7</ProgramName>\n</QuickCheck>\n",
      "100% + 50% = 150%",
      "&amp; &#xFC; \"quoted\" 'single'",
      "price \xE2\x82\xAC 5, f\xC6\x92",  // U+20AC and U+0192: three and four hex digits
      "\xE4\xB8\xAD \xE3\x82\xBD\xE3\x83\xAB",     // U+4E2D, U+30BD, U+30EB: a letter's or digit's value first
      "",
  };
  for (const auto& document : documents) {
    const Decoded<std::string> decoded = DecodeDoubleEncodedValue(EncodeDoubleFormValue(document));
    EXPECT_TRUE(decoded.ok()) << document << ": " << decoded.error;
    EXPECT_EQ(decoded.text, document);
  }
}

TEST(FormCodecTest, DoubleDecodingTreatsPlusAsBlankAtEachLevel) {
  // '+' in the body is a blank after the first decoding, %2b after the second.
  EXPECT_EQ(DecodeDoubleEncodedValue("a%2bb").text, "a b");
  EXPECT_EQ(DecodeDoubleEncodedValue("a%252bb").text, "a+b");
  EXPECT_EQ(DecodeDoubleEncodedValue("a+b").text, "a b");
}

TEST(FormCodecTest, DoubleDecodingRejectsWhatTheClientNeverSends) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"%25", "bad percent escape at offset 0 (second decoding)"},
      {"%2", "bad percent escape at offset 0 (first decoding)"},
      {"abc\xFC", "form value is not ASCII"},
      {"%2500", "NUL character in document"},
  };
  for (const auto& [value, error] : cases) {
    const Decoded<std::string> decoded = DecodeDoubleEncodedValue(value);
    EXPECT_EQ(decoded.error, error) << value;
    EXPECT_TRUE(decoded.text.empty()) << value;
  }
}

TEST(FormCodecTest, ConvertsUnitsToUtf8) {
  const std::vector<std::pair<std::u16string, std::string>> good = {
      {u"B\u00FCro", "B\xC3\xBCro"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"x\U0001F600y", "x\xF0\x9F\x98\x80y"},
  };
  for (const auto& [units, utf8] : good) {
    const Decoded<std::string> decoded = Utf16ToUtf8(units);
    EXPECT_TRUE(decoded.ok()) << utf8;
    EXPECT_EQ(decoded.text, utf8);
  }
  const std::vector<std::u16string> bad = {u"a\xD800", u"\xDC00" u"b", std::u16string(u"a\0b", 3)};
  for (const auto& units : bad) EXPECT_FALSE(Utf16ToUtf8(units).ok());
}

TEST(FormCodecTest, FindsTheFirstFieldOfThatName) {
  struct Case {
    const char* body;
    const char* name;
    const char* value;  // nullptr: missing
  };
  const std::vector<Case> cases = {
      {"QuickCheckXML=abc", "QuickCheckXML", "abc"},
      {"a=1&QuickCheckXML=x%25y&b=2", "QuickCheckXML", "x%25y"},
      {"QuickCheckXML=1&QuickCheckXML=2", "QuickCheckXML", "1"},
      {"QuickCheckXML=", "QuickCheckXML", ""},
      {"QuickCheckXML", "QuickCheckXML", nullptr},
      {"quickcheckxml=abc", "QuickCheckXML", nullptr},
      {"XQuickCheckXML=abc", "QuickCheckXML", nullptr},
      {"", "QuickCheckXML", nullptr},
      {"&&=&", "QuickCheckXML", nullptr},
  };
  for (const auto& c : cases) {
    const auto value = FindFormField(c.body, c.name);
    if (c.value == nullptr) {
      EXPECT_FALSE(value.has_value()) << c.body;
    } else {
      ASSERT_TRUE(value.has_value()) << c.body;
      EXPECT_EQ(*value, c.value) << c.body;
    }
  }
}

}  // namespace
}  // namespace zv::server
