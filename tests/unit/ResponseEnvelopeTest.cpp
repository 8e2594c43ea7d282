// Taking the answer document out of the web service's envelope.
#include "update/ResponseEnvelope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zv {
namespace {

constexpr wchar_t kDeclaration[] = L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

std::wstring Envelope(const std::wstring& content) {
  return kDeclaration + std::wstring(L"<string xmlns=\"http://zarvo.example/Solvane/\">") + content + L"</string>";
}

// count copies of open followed by count copies of close.
std::wstring Nested(size_t count, const std::wstring& open, const std::wstring& close) {
  std::wstring text;
  for (size_t i = 0; i < count; ++i) text += open;
  for (size_t i = 0; i < count; ++i) text += close;
  return text;
}

TEST(ResponseEnvelopeTest, UnwrapsTheRootElementsText) {
  struct Case {
    const char* label;
    std::wstring response;
    std::string output;
  };
  const std::vector<Case> cases = {
      {"escaped QuickCheck element", Envelope(L"&lt;QuickCheck /&gt;"), "<QuickCheck />"},
      {"escaped document with entities inside",
       Envelope(L"&lt;R&gt;&lt;U&gt;a?b=1&amp;amp;c=2&lt;/U&gt;&lt;/R&gt;"), "<R><U>a?b=1&amp;c=2</U></R>"},
      {"empty root element", kDeclaration + std::wstring(L"<string xmlns=\"http://zarvo.example/\" />"), ""},
      {"root without a declaration", L"<answer>&lt;A/&gt;</answer>", "<A/>"},
      {"root whose first child is an element", L"<answer><inner>x</inner>tail</answer>", ""},
      {"Latin-1 character kept as its byte", Envelope(L"\u00FC&#252;&#xE4;"), "\xFC\xFC\xE4"},
      {"character outside the code page", Envelope(L"a\u3042b"), "a?b"},
      {"CDATA text", L"<s><![CDATA[<A>&</A>]]></s>", "<A>&</A>"},
      {"nested as deep as allowed",
       L"<s>x" + Nested(kMaxDocumentDepth - 1, L"<a>", L"</a>") + L"<!-- <b><c> --><?pi <d>?><e/></s>", "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string output = "left over";
    EXPECT_EQ(UnwrapResponse(c.response, output), kDocumentRead);
    EXPECT_EQ(output, c.output);
  }
}

TEST(ResponseEnvelopeTest, BrokenResponsesLeaveTheOutputAlone) {
  struct Case {
    const char* label;
    std::wstring response;
    int32_t result;
  };
  const std::vector<Case> cases = {
      {"empty", L"", kDocumentNotXml},
      {"white space only", L" \r\n", kDocumentNotXml},
      {"plain text", L"Internal Server Error", kDocumentNotXml},
      {"unclosed root", L"<string>&lt;QuickCheck /&gt;", kDocumentNotXml},
      {"mismatched end tag", L"<string>x</strin>", kDocumentNotXml},
      {"only a comment", L"<!-- maintenance -->", kDocumentNoRoot},
      {"only a declaration", kDeclaration, kDocumentNoRoot},
      {"nested deeper than the parser may recurse", Nested(200000, L"<a>", L""), kDocumentNotXml},
      {"well-formed, but nested deeper than any answer", Nested(kMaxDocumentDepth + 1, L"<a>", L"</a>"),
       kDocumentNotXml},
      {"quoted '>' and \"/>\" do not hide the depth", Nested(200000, L"<a b='/>' c=\"x>\">", L""),
       kDocumentNotXml},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string output = "left over";
    EXPECT_EQ(UnwrapResponse(c.response, output), c.result);
    EXPECT_EQ(output, "left over");
  }
}

}  // namespace
}  // namespace zv
