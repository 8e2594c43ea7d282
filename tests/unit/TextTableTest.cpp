// The table of localised texts and the language rule.
#include "ui/TextTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fakes/FakeMachine.h"

namespace zv {
namespace {

// The language identifiers the table has texts for; LanguageRule shows that any other identifier
// resolves to kEnglish.
constexpr int32_t kGerman = 1031;
constexpr int32_t kJapanese = 1041;
constexpr int32_t kEnglish = 1033;
const int32_t kLanguages[] = {kGerman, kJapanese, kEnglish};

// Text looks up through GetText with a fake machine, whose default locale the language rule reads
// when the language is 0.
class TextTableTest : public ::testing::Test {
 protected:
  std::wstring Text(int32_t language, uint32_t id) { return GetText(language, id, machine); }
  fakes::FakeMachine machine;
};

// The printf conversions of a text, in order ("%s", "%d", ...).
std::vector<std::wstring> Placeholders(const std::wstring& text) {
  std::vector<std::wstring> found;
  // Each "%" starts a two-character conversion. Searching on from i + 2 makes "%%" count as one
  // pair, and a "%" in the last position is ignored because i + 1 < size fails.
  for (size_t i = text.find(L'%'); i != std::wstring::npos && i + 1 < text.size(); i = text.find(L'%', i + 2)) {
    found.push_back(text.substr(i, 2));
  }
  return found;
}

TEST_F(TextTableTest, LanguageRule) {
  struct Case {
    int32_t language;
    uint32_t systemDefault;
    int32_t resolved;
  };
  // A non-zero language is used as given only when it is one of the three, and otherwise becomes
  // kEnglish without consulting the default locale. Language 0 takes the machine's default by the
  // same rule, so a default of 0 or of any unlisted id also gives kEnglish.
  const std::vector<Case> cases = {
      {0, 1031, kGerman},    {0, 1041, kJapanese},  {0, 2055, kEnglish},  {0, 3079, kEnglish},
      {0, 1033, kEnglish},   {0, 0, kEnglish},      {1031, 1041, kGerman}, {1041, 1031, kJapanese},
      {1033, 1031, kEnglish}, {2055, 1031, kEnglish}, {2065, 1041, kEnglish}, {-1, 1031, kEnglish},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.language) + " on " + std::to_string(c.systemDefault));
    machine.SetDefaultLcid(c.systemDefault);
    EXPECT_EQ(ResolveLanguage(c.language, machine), c.resolved);
    // GetText must apply the same rule as ResolveLanguage, so the unresolved id yields the same
    // text as the resolved one.
    EXPECT_EQ(Text(c.language, kTextClose), Text(c.resolved, kTextClose));
  }
  EXPECT_EQ(Text(kGerman, kTextClose), L"Schlie\u00DFen");
  EXPECT_EQ(Text(kEnglish, kTextClose), L"Close");
  EXPECT_EQ(Text(kJapanese, kTextClose), L"\u9589\u3058\u308B");
}

// Entries are compared unit for unit, including trailing blanks, a tab, a typographic apostrophe
// and an embedded line feed.
TEST_F(TextTableTest, EntriesStoredExactly) {
  struct Case {
    int32_t language;
    uint32_t id;
    std::wstring text;
  };
  const std::vector<Case> cases = {
      {kGerman, 33, L"Version:"},
      {kGerman, 4, L"OK"},
      {kJapanese, 4, L"OK"},
      {kEnglish, 7, L"Don\u2019t notify me about this update again."},
      {kEnglish, 14, L"Connecting to server... "},
      {kGerman, 14, L"Verbinde mit dem Server... "},
      {kEnglish, 15, L"Deleting\tcache directory..."},
      {kGerman, 15, L"L\u00F6sche tempor\u00E4res Verzeichnis..."},
      {kEnglish, 16, L"Downloading file \"%s\"..."},
      {kEnglish, 55, L"Remind me again later "},
      {kGerman, 55, L"Sp\u00E4ter erneut erinnern"},
      {kGerman, 56,
       L"Es ist ein m\u00F6glicherweise kostenpflichtiges Upgrade f\u00FCr Ihr Produkt verf\u00FCgbar.\n"
       L"M\u00F6chten Sie es jetzt installieren?"},
      {kGerman, 43, L"\u00C4nderungen in der neuen Version anzeigen"},
      {kEnglish, 63, L"Unknown"},
      {kJapanese, 63, L"\u4E0D\u660E"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(c.language, c.id), c.text) << c.language << " " << c.id;
  }
  EXPECT_NE(Text(kJapanese, 33), Text(kEnglish, 33));
  // The Japanese version label is not copied from English, and its first unit lies above U+00FF.
  EXPECT_GT(static_cast<uint32_t>(Text(kJapanese, 33)[0]), 0xFFu);
}

// For these out-of-range ids the result is a non-null empty string, so building a std::wstring
// from it is defined.
TEST_F(TextTableTest, IdsAbove63GiveTheEmptyText) {
  for (int32_t language : kLanguages) {
    for (uint32_t id : {64u, 65u, 0xFFFFFFFFu}) {
      const wchar_t* text = GetText(language, id, machine);
      ASSERT_NE(text, nullptr);
      EXPECT_EQ(std::wstring(text), L"") << language << " " << id;
    }
  }
}

// Every text in every language must be non-empty and carry the same conversions, in the same
// order, as the English text, so the same arguments fit each language.
TEST_F(TextTableTest, EveryEntryInEveryLanguageKeepsThePlaceholders) {
  for (uint32_t id = 0; id < kTextCount; ++id) {
    SCOPED_TRACE(id);
    const std::vector<std::wstring> english = Placeholders(Text(kEnglish, id));
    for (int32_t language : kLanguages) {
      EXPECT_FALSE(Text(language, id).empty()) << language;
      EXPECT_EQ(Placeholders(Text(language, id)), english) << language;
    }
  }
  // The product version text is pinned to a string conversion followed by an integer conversion.
  EXPECT_EQ(Placeholders(Text(kJapanese, kTextProductVersion)), (std::vector<std::wstring>{L"%s", L"%d"}));
}

TEST_F(TextTableTest, WhichLanguagesShareATextWithEnglish) {
  std::set<uint32_t> germanAsEnglish, japaneseAsEnglish;
  for (uint32_t id = 0; id < kTextCount; ++id) {
    if (Text(kGerman, id) == Text(kEnglish, id)) germanAsEnglish.insert(id);
    if (Text(kJapanese, id) == Text(kEnglish, id)) japaneseAsEnglish.insert(id);
  }
  // Ids whose text is identical in all three languages; German additionally shares ids 33, 50 and
  // 60 with English.
  const std::set<uint32_t> sameEverywhere = {4, 22, 35, 36, 37, 38, 39, 40, 41, 42};
  std::set<uint32_t> germanSame = sameEverywhere;
  germanSame.insert({33, 50, 60});
  EXPECT_EQ(japaneseAsEnglish, sameEverywhere);
  // With the 10 shared ids, 54 ids having their own Japanese text fixes kTextCount at 64, which
  // matches ids from 64 upward giving the empty text.
  EXPECT_EQ(kTextCount - japaneseAsEnglish.size(), 54u);
  EXPECT_EQ(germanAsEnglish, germanSame);
}

TEST_F(TextTableTest, EditionWordsAreDistinctSingleWords) {
  std::vector<std::wstring> words;
  // The range runs from kTextEdition35 to kTextEdition42 inclusive. Each word is checked in both
  // directions against every earlier one, which covers each pair.
  for (uint32_t id = kTextEdition35; id <= kTextEdition42; ++id) {
    const std::wstring word = Text(kEnglish, id);
    EXPECT_EQ(word.find_first_of(L" \t\n"), std::wstring::npos) << id;
    for (const std::wstring& other : words) {
      // A word inside another would be found in a title that names the other.
      EXPECT_EQ(word.find(other), std::wstring::npos) << id;
      EXPECT_EQ(other.find(word), std::wstring::npos) << id;
    }
    words.push_back(word);
  }
}

TEST_F(TextTableTest, TextsThatNameTheClientUseItsNameInTheSameLanguage) {
  // The caption replacement looks for text 50 (or 60) inside these texts.
  for (int32_t language : kLanguages) {
    // kTextProductName and kTextProductNameInMessages must be equal in each language, and each
    // listed text must contain that name verbatim.
    const std::wstring name = Text(language, kTextProductName);
    EXPECT_EQ(Text(language, kTextProductNameInMessages), name);
    for (uint32_t id : {kTextUpdatingClient, kTextEndClientCaption, kTextEndClientQuestion, kTextErrorContactSupport,
                        kTextOtherSessionActive, kTextOtherInstanceRunning}) {
      EXPECT_NE(Text(language, id).find(name), std::wstring::npos) << language << " " << id;
    }
  }
}

}  // namespace
}  // namespace zv
