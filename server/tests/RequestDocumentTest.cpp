#include "RequestDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "XmlDepth.h"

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
      // A lead byte at the very end announced a second byte past the text:
      // the reader read beyond the buffer (found by the fuzzer).
      {"<QuickCheck>\xff<\xc9>A<2</heck>\xc9", "document is not well-formed UTF-8"},
      {"<QuickCheck>\xe2\x82</QuickCheck>", "document is not well-formed UTF-8"},
      {"<QuickCheck>\xc0\xaf</QuickCheck>", "document is not well-formed UTF-8"},     // overlong '/'
      {"<QuickCheck>\xed\xa0\x80</QuickCheck>", "document is not well-formed UTF-8"},  // a surrogate
  };
  for (const auto& c : cases) {
    const RequestDocument document = ParseRequestDocument(c.text, "QuickCheck");
    EXPECT_EQ(document.error, c.error) << c.text;
  }
}

// The nesting of `depth` elements <a>, closed: "<a><a></a></a>" for 2.
std::string ClosedNesting(size_t depth) {
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += "<a>";
  for (size_t i = 0; i < depth; ++i) text += "</a>";
  return text;
}

TEST(RequestDocumentTest, ReadsWellFormedUtf8OfEveryLength) {
  const RequestDocument document =
      ParseRequestDocument("<QuickCheck><Name>\x41\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80</Name></QuickCheck>", "QuickCheck");
  ASSERT_TRUE(document.ok()) << document.error;
  ASSERT_NE(document.Find("Name"), nullptr);
  EXPECT_EQ(*document.Find("Name"), "\x41\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
}

TEST(RequestDocumentTest, RefusesDocumentsNestedTooDeepWithoutParsingThem) {
  const std::vector<std::string> tooDeep = {
      test::OpenTags("<QuickCheck>", 50'000),  // exhausts TinyXML's recursion when parsed
      "<QuickCheck>" + ClosedNesting(kMaxXmlDepth) + "</QuickCheck>",
  };
  for (const auto& text : tooDeep) {
    const RequestDocument document = ParseRequestDocument(text, "QuickCheck");
    EXPECT_EQ(document.error, "document nests elements deeper than 256 levels") << text.substr(0, 40);
  }
  const RequestDocument deepest =
      ParseRequestDocument("<QuickCheck>" + ClosedNesting(kMaxXmlDepth - 1) + "</QuickCheck>", "QuickCheck");
  EXPECT_TRUE(deepest.ok()) << deepest.error;
}

TEST(XmlDepthTest, CountsOnlyWhatOpensAnElement) {
  struct Case {
    const char* label;
    std::string text;
    size_t limit;
    bool tooDeep;
  };
  const std::vector<Case> cases = {
      {"two levels within two", "<a><b>x</b></a>", 2, false},
      {"three levels over two", "<a><b><c/></b></a>", 1, true},
      {"an empty element opens nothing", "<a><b/><b /><b x='1'/></a>", 1, false},
      {"siblings do not add up", "<a><b></b><b></b><b></b></a>", 2, false},
      {"comment", "<a><!-- <b><c><d> --></a>", 1, false},
      {"CDATA", "<a><![CDATA[<b><c><d>]]></a>", 1, false},
      {"declaration and DOCTYPE", "<?xml version='1.0'?><!DOCTYPE a><a/>", 0, false},
      {"quoted '>' does not end the tag", "<a x='>'><b y=\"/>\"></b></a>", 2, false},
      {"quoted '/>' is not an empty tag", "<a x='/>'>", 0, true},
      {"an unclosed tag at the end counts", "<a><b", 1, true},
      {"stray closing tags do not go below zero", "</a></a><a><b>", 1, true},
      {"no markup", "just text > and more", 0, false},
  };
  for (const auto& c : cases) EXPECT_EQ(NestsDeeperThan(c.text, c.limit), c.tooDeep) << c.label;
}

}  // namespace
}  // namespace zv::server
