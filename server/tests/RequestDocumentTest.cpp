#include "RequestDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"

namespace zv::server {
namespace {

TEST(RequestDocumentTest, ReadsTheFieldsInOrder) {
  const RequestDocument document =
      ParseRequestDocument(test::QuickCheckDocument("B\xC3\xBCro 7", "6.2.1"), "QuickCheck");
  ASSERT_TRUE(document.ok()) << document.error;
  ASSERT_EQ(document.fields.size(), 13u);
  EXPECT_EQ(document.fields.front(), Field("Version", "9.3.4"));
  EXPECT_EQ(document.fields[2], Field("SolvaneWorkerVersion", ""));
  EXPECT_EQ(*document.Find("ProgramName"), "B\xC3\xBCro 7");
  EXPECT_EQ(*document.Find("AffiliateId"), "");
  EXPECT_EQ(document.Find("ErrorMessage"), nullptr);
}

TEST(RequestDocumentTest, ResolvesEntitiesAndKeepsTheFirstOfARepeatedElement) {
  const RequestDocument document = ParseRequestDocument(
      "<UpdateStatus><Status>-1</Status><Status>3</Status><MAC>a &amp; b &lt;&#x41;&gt;</MAC></UpdateStatus>",
      "UpdateStatus");
  ASSERT_TRUE(document.ok()) << document.error;
  EXPECT_EQ(document.fields, (std::vector<Field>{{"Status", "-1"}, {"MAC", "a & b <A>"}}));
}

TEST(RequestDocumentTest, RejectsWhatIsNotTheExpectedDocument) {
  struct Case {
    const char* text;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"", "document is not well-formed XML: Error document empty."},
      {"hello", "document is not well-formed XML: Error document empty."},
      {"<!-- only a comment -->", "document has no root element"},
      {"<QuickCheck><Version>", "document is not well-formed XML: Error reading Element value."},
      {"<QuickCheck></Quick>", "document is not well-formed XML: Error reading end tag."},
      {"<UpdateStatus />", "root element is UpdateStatus, expected QuickCheck"},
      {"<quickcheck />", "root element is quickcheck, expected QuickCheck"},
  };
  for (const auto& c : cases) {
    const RequestDocument document = ParseRequestDocument(c.text, "QuickCheck");
    EXPECT_EQ(document.error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace zv::server
