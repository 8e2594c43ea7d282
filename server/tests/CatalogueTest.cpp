#include "Catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RequestDocument.h"
#include "TestSupport.h"

namespace zv::server {
namespace {

constexpr const char* kCatalogue = R"(<?xml version="1.0" encoding="utf-8"?>
<Catalogue>
  <Product name="Photo Tool">
    <Version match="6.2.1">
      <MaxUpdateableProductVersionExistingOnServer>6.3.0</MaxUpdateableProductVersionExistingOnServer>
    </Version>
    <Version match="6.2.*"><MaxUpdateableProductVersionExistingOnServer>6.2.9</MaxUpdateableProductVersionExistingOnServer></Version>
    <Version match="6.*"><MaxUpdateableProductVersionExistingOnServer>6.9</MaxUpdateableProductVersionExistingOnServer></Version>
    <Version match="*" fault="status:503"><ErrorMessage>unknown version</ErrorMessage></Version>
  </Product>
  <Product name="B&#xFC;ro 7">
    <Version match="7.0"><MajorUpgradeProductVersion>8</MajorUpgradeProductVersion></Version>
  </Product>
  <Product name="Odd">
    <Version match="1"><ErrorMessage/><adViewerUrl>x</adViewerUrl><SolvaneWorkerUrl>{base}W.exe</SolvaneWorkerUrl></Version>
  </Product>
  <Machine guid="guid-special"><SolvaneWorkerUrl>special</SolvaneWorkerUrl></Machine>
  <Machine guid="*"><SolvaneWorkerUrl>{base}ZVSolvaneWorker.exe</SolvaneWorkerUrl></Machine>
</Catalogue>
)";

std::shared_ptr<const Catalogue> Sample() {
  std::string error;
  auto catalogue = Catalogue::Parse(kCatalogue, "test.xml", error);
  EXPECT_TRUE(catalogue) << error;
  return catalogue;
}

// The answer elements as "Name=text" lines, "Name" for an element without text.
std::string Describe(const CatalogueEntry& entry) {
  std::string out;
  for (const auto& element : entry.elements) {
    out += element.name + (element.hasText ? "=" + element.text : "") + ";";
  }
  return out;
}

TEST(CatalogueTest, MatchesPatterns) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"6.2.1", "6.2.1", true}, {"6.2.1", "6.2.10", false}, {"6.2.*", "6.2.10", true}, {"6.*", "6", false},
      {"*", "", true},          {"*", "anything", true},    {"", "", true},           {"6.2.1", "6.2.1 ", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchPattern(c.pattern, c.text).has_value(), c.matches) << c.pattern;
  // An exact match beats every prefix, a longer prefix a shorter one.
  EXPECT_GT(*MatchPattern("6.2.1", "6.2.1"), *MatchPattern("6.2.*", "6.2.1"));
  EXPECT_GT(*MatchPattern("6.2.*", "6.2.1"), *MatchPattern("6.*", "6.2.1"));
  EXPECT_GT(*MatchPattern("6.*", "6.2.1"), *MatchPattern("*", "6.2.1"));
}

TEST(CatalogueTest, LooksUpTheMostSpecificEntry) {
  const auto catalogue = Sample();
  ASSERT_TRUE(catalogue);
  struct Case {
    const char* label;
    std::string document;
    const char* answer;
  };
  const std::vector<Case> cases = {
      {"exact version", test::QuickCheckDocument("Photo Tool", "6.2.1"),
       "MaxUpdateableProductVersionExistingOnServer=6.3.0;"},
      {"longer prefix", test::QuickCheckDocument("Photo Tool", "6.2.7"),
       "MaxUpdateableProductVersionExistingOnServer=6.2.9;"},
      {"shorter prefix", test::QuickCheckDocument("Photo Tool", "6.5"),
       "MaxUpdateableProductVersionExistingOnServer=6.9;"},
      {"default entry", test::QuickCheckDocument("Photo Tool", "5.0"), "ErrorMessage=unknown version;"},
      {"non-ASCII name", test::QuickCheckDocument("B\xC3\xBCro 7", "7.0"), "MajorUpgradeProductVersion=8;"},
      {"version without match", test::QuickCheckDocument("B\xC3\xBCro 7", "7.1"), ""},
      {"names are case-sensitive", test::QuickCheckDocument("photo tool", "6.2.1"), ""},
      {"unknown product", test::QuickCheckDocument("Nothing", "1.0"), ""},
      {"odd elements kept as written", test::QuickCheckDocument("Odd", "1"),
       "ErrorMessage;adViewerUrl=x;SolvaneWorkerUrl={base}W.exe;"},
      {"machine by GUID", test::MachineOnlyDocument("guid-special"), "SolvaneWorkerUrl=special;"},
      {"machine default", test::MachineOnlyDocument("other"), "SolvaneWorkerUrl={base}ZVSolvaneWorker.exe;"},
      {"no MachineGuid at all", "<QuickCheck><Version>9.3.4</Version></QuickCheck>",
       "SolvaneWorkerUrl={base}ZVSolvaneWorker.exe;"},
  };
  for (const auto& c : cases) {
    const RequestDocument request = ParseRequestDocument(c.document, "QuickCheck");
    ASSERT_TRUE(request.ok()) << c.label;
    EXPECT_EQ(Describe(catalogue->Lookup(request)), c.answer) << c.label;
  }
}

TEST(CatalogueTest, KeepsFaultsAndPrecomputesTheAnswer) {
  const auto catalogue = Sample();
  ASSERT_TRUE(catalogue);
  const CatalogueEntry& fallback =
      catalogue->Lookup(ParseRequestDocument(test::QuickCheckDocument("Photo Tool", "1"), "QuickCheck"));
  EXPECT_EQ(fallback.fault.status, 503);
  EXPECT_FALSE(fallback.hasPlaceholders);
  EXPECT_NE(fallback.body.find("&lt;ErrorMessage&gt;unknown version&lt;/ErrorMessage&gt;"), std::string::npos);
  const CatalogueEntry& odd =
      catalogue->Lookup(ParseRequestDocument(test::QuickCheckDocument("Odd", "1"), "QuickCheck"));
  EXPECT_TRUE(odd.hasPlaceholders);
  EXPECT_TRUE(odd.fault.IsEmpty());
}

TEST(CatalogueTest, WithoutAnEntryAnswersWithoutOffers) {
  const Catalogue empty;
  const CatalogueEntry& entry =
      empty.Lookup(ParseRequestDocument(test::QuickCheckDocument("Photo Tool", "6.2.1"), "QuickCheck"));
  EXPECT_TRUE(entry.elements.empty());
  EXPECT_NE(entry.body.find("&lt;QuickCheckResponse /&gt;"), std::string::npos);
}

TEST(CatalogueTest, ReportsMalformedCatalogues) {
  struct Case {
    std::string text;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"<Catalogue>", "c.xml: Error reading Element value."},
      {"<Catalogue>\n<Product name='A'></Catalogue>", "c.xml:2: Error reading end tag."},
      {"<Products/>", "c.xml: the root element must be Catalogue"},
      {"<Catalogue><Item/></Catalogue>", "c.xml:1: unknown element Item (Product or Machine expected)"},
      {"<Catalogue><Product/></Catalogue>", "c.xml:1: Product needs the attribute name"},
      {"<Catalogue>\n<Product name='A'/>\n<Product name='A'/></Catalogue>", "c.xml:3: product \"A\" is given twice"},
      {"<Catalogue><Product name='A'><Entry/></Product></Catalogue>",
       "c.xml:1: unknown element Entry in Product (Version expected)"},
      {"<Catalogue><Product name='A'><Version/></Product></Catalogue>",
       "c.xml:1: Version needs the attribute match"},
      {"<Catalogue>\n<Product name='A'>\n<Version match='1'/>\n<Version match='1'/></Product></Catalogue>",
       "c.xml:4: pattern \"1\" already given on line 3"},
      {"<Catalogue><Machine/></Catalogue>", "c.xml:1: Machine needs the attribute guid"},
      {"<Catalogue><Machine guid='*' fault='slow'/></Catalogue>",
       "c.xml:1: unknown or malformed fault mode \"slow\""},
      {"<Catalogue><Machine guid='*'><A><B/></A></Machine></Catalogue>",
       "c.xml:1: answer element A must hold only text"},
      // Refused before parsing: TinyXML's recursion would run out of stack.
      {test::OpenTags("<Catalogue><Machine guid='*'>", 50'000), "c.xml: elements nest deeper than 256 levels"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Catalogue::Parse(c.text, "c.xml", error)) << c.text.substr(0, 80);
    EXPECT_EQ(error, c.error) << c.text.substr(0, 80);
  }
}

TEST(CatalogueTest, LoadsTheSampleCatalogue) {
  std::string error;
  const auto catalogue = Catalogue::Load(SOLVANE_SERVER_SAMPLE_DIR "/catalogue.xml", error);
  ASSERT_TRUE(catalogue) << error;
  EXPECT_GE(catalogue->ProductCount(), 6u);
  EXPECT_FALSE(Catalogue::Load("/nonexistent/catalogue.xml", error));
  EXPECT_EQ(error, "/nonexistent/catalogue.xml: cannot be read");
}

}  // namespace
}  // namespace zv::server
