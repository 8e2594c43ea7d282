// Version texts, version-resource lookups, file dates and size texts.
#include "sys/VersionUtils.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "fakes/FakePlatform.h"

namespace zv {
namespace {

TEST(SysSplitVersion, SplitsAtTheFirstTwoDots) {
  struct Case {
    std::wstring version;
    bool result;
    std::wstring major, minor, rest;  // "?" = left as it was
  };
  const std::vector<Case> cases = {
      {L"9.3.4", true, L"9", L"3", L"4"},
      {L"10.0.1234.5", true, L"10", L"0", L"1234.5"},
      {L"1..", true, L"1", L"", L""},
      {L"..", true, L"", L"", L""},
      {L"6.2", false, L"6", L"?", L"?"},
      {L"2016", false, L"?", L"?", L"?"},
      {L"", false, L"?", L"?", L"?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version.begin(), c.version.end()));
    std::wstring major = L"?", minor = L"?", rest = L"?";
    EXPECT_EQ(SplitVersion(c.version, major, minor, rest), c.result);
    EXPECT_EQ(major, c.major);
    EXPECT_EQ(minor, c.minor);
    EXPECT_EQ(rest, c.rest);
  }
}

constexpr wchar_t kFile[] = L"C:\\Programs\\Tool\\Tool.exe";

TEST(SysGetVersionString, JoinsTheTranslationsAndTrims) {
  using Translations = std::vector<std::pair<uint16_t, uint16_t>>;
  const std::wstring english = L"\\StringFileInfo\\040904b0\\";
  const std::wstring german = L"\\StringFileInfo\\040704e4\\";
  struct Case {
    const char* name;
    Translations translations;
    std::map<std::wstring, std::wstring> strings;
    std::wstring valueName;
    bool result;
    std::wstring value;
  };
  const std::wstring longName(24, L'N');  // query of 49 characters: the longest that is asked
  const std::wstring tooLong(25, L'N');   // 50 characters: never asked
  const std::vector<Case> cases = {
      {"one translation", {{0x409, 1200}}, {{english + L"ProductVersion", L"9.3.4"}}, L"ProductVersion", true,
       L"9.3.4"},
      {"only the second holds it", {{0x409, 1200}, {0x407, 1252}}, {{german + L"ProductVersion", L"2.0"}},
       L"ProductVersion", true, L"/ 2.0"},
      {"only the first holds it", {{0x409, 1200}, {0x407, 1252}}, {{english + L"ProductVersion", L"1.0"}},
       L"ProductVersion", true, L"1.0 / "},
      {"both hold it", {{0x409, 1200}, {0x407, 1252}},
       {{english + L"ProductVersion", L"1.0"}, {german + L"ProductVersion", L"2.0 "}}, L"ProductVersion", true,
       L"1.0 / 2.0"},
      {"white space at both ends", {{0x409, 1200}}, {{english + L"Comments", L" \t version 7\r\n"}},
       L"Comments", true, L"version 7"},
      {"found in neither", {{0x409, 1200}, {0x407, 1252}}, {}, L"ProductVersion", false, L" / "},
      {"no translations", {}, {{english + L"ProductVersion", L"1.0"}}, L"ProductVersion", false, L""},
      {"lower-case hexadecimal block", {{0x0C0A, 0x04E4}}, {{L"\\StringFileInfo\\0c0a04e4\\ProductName", L"X"}},
       L"ProductName", true, L"X"},
      {"longest query asked", {{0x409, 1200}}, {{english + longName, L"long"}}, longName, true, L"long"},
      {"longer query never asked", {{0x409, 1200}}, {{english + tooLong, L"long"}}, tooLong, false, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakes::FakePlatform fake;
    fake.files.SetVersionResource(kFile, {c.translations, c.strings});
    std::wstring value = L"stale";
    EXPECT_EQ(GetVersionString(fake.platform, value, kFile, c.valueName), c.result);
    EXPECT_EQ(value, c.value);
  }
}

TEST(SysGetVersionString, FileWithoutVersionResourceGivesEmptyFalse) {
  fakes::FakePlatform fake;
  fake.files.AddFile(L"C:\\Programs\\Tool\\readme.txt", "text");
  for (const std::wstring path : {L"C:\\Programs\\Tool\\readme.txt", L"C:\\Programs\\Tool\\missing.exe"}) {
    std::wstring value = L"stale";
    EXPECT_FALSE(GetVersionString(fake.platform, value, path, L"ProductVersion"));
    EXPECT_EQ(value, L"");
  }
}

TEST(SysGetFileDateText, WritesTheLastAccessDateAsEightDigits) {
  fakes::FakePlatform fake;
  fake.files.AddFile(kFile, "MZ");
  struct Case {
    platform::LocalDate date;
    std::wstring text;
  };
  for (const Case& c : std::vector<Case>{{{2026, 12, 7}, L"20261207"}, {{2027, 1, 5}, L"20270105"},
                                         {{1999, 10, 31}, L"19991031"}}) {
    fake.files.SetLastAccessDate(kFile, c.date);
    std::wstring text;
    EXPECT_TRUE(GetFileDateText(fake.platform, kFile, text));
    EXPECT_EQ(text, c.text);
  }
}

TEST(SysGetFileDateText, UnreadableFileGivesFalse) {
  fakes::FakePlatform fake;
  std::wstring text = L"kept";
  EXPECT_FALSE(GetFileDateText(fake.platform, L"C:\\nowhere\\file.dll", text));
  EXPECT_EQ(text, L"kept");
}

TEST(SysFormatSizeText, UsesSinglePrecisionThresholds) {
  struct Case {
    uint32_t count;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {0, L"0 Bytes"},
      {1, L"1 Bytes"},
      {1023, L"1023 Bytes"},
      {1024, L"1.00 KB"},
      {1536, L"1.50 KB"},
      {1048575, L"1024.00 KB"},    // exact in single precision: stays below 1 MB
      {1048576, L"1.00 MB"},
      {1572864, L"1.50 MB"},
      {1073741823, L"1.00 GB"},    // rounds up to 2^30
      {1073741824, L"1.00 GB"},
      {1610612736, L"1.50 GB"},
      {4294967295u, L"4.00 GB"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatSizeText(c.count), c.text) << c.count;
  }
}

}  // namespace
}  // namespace zv
