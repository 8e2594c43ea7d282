#include "AnswerDocument.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

namespace zv::server {
namespace {

// What the client does with a response: parse the envelope, take the root
// element's text (its first child when that is a text node).
std::string Unwrap(const std::string& response) {
  TiXmlDocument envelope;
  envelope.Parse(response.c_str());
  EXPECT_FALSE(envelope.Error()) << envelope.ErrorDesc();
  const TiXmlElement* root = envelope.RootElement();
  if (root == nullptr) return "<no root>";
  const char* text = root->GetText();
  return text != nullptr ? text : "";
}

// The client's reading of the answer: the text of the first child element of
// that name, when it has a text child.
std::string AnswerValue(const std::string& answer, const char* name) {
  TiXmlDocument document;
  document.Parse(answer.c_str());
  const TiXmlElement* root = document.RootElement();
  const TiXmlElement* element = root != nullptr ? root->FirstChildElement(name) : nullptr;
  const char* text = element != nullptr ? element->GetText() : nullptr;
  return text != nullptr ? text : "<absent>";
}

TEST(AnswerDocumentTest, PrintsTheAnswerDocument) {
  EXPECT_EQ(PrintAnswerDocument({}), "<QuickCheckResponse />\n");
  EXPECT_EQ(PrintAnswerDocument({{"MaxUpdateableProductVersionExistingOnServer", "6.3.0"}, {"ErrorMessage", "", false}}),
            "<QuickCheckResponse>\n"
            "    <MaxUpdateableProductVersionExistingOnServer>6.3.0</MaxUpdateableProductVersionExistingOnServer>\n"
            "    <ErrorMessage />\n"
            "</QuickCheckResponse>\n");
}

TEST(AnswerDocumentTest, EnvelopeUnwrapsBackToTheAnswer) {
  const std::vector<std::vector<AnswerElement>> answers = {
      {},
      {{"MaxUpdateableProductVersionExistingOnServer", "6.3.0"},
       {"MajorUpgradeProductVersion", "12"},
       {"SolvaneWorkerUrl", "https://h.example/Solvane/ZVSolvaneWorker.exe?a=1&b=<2>"},
       {"AdViewerUrl", "http://127.0.0.1:8080/Solvane/ZVAdViewer.exe"}},
      {{"ErrorMessage", "Wartung & \"Pflege\" l\xC3\xA4uft"}},
  };
  for (const auto& elements : answers) {
    const std::string answer = PrintAnswerDocument(elements);
    const std::string response = WrapInEnvelope(answer);
    EXPECT_EQ(response.rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<string xmlns=\"", 0), 0u);
    EXPECT_EQ(response.find('<', 60), response.find("</string>")) << "only escaped markup inside the envelope";
    // TinyXML condenses the answer's line breaks and indentation as the
    // client reads it; the elements and their texts come through unchanged.
    const std::string unwrapped = Unwrap(response);
    for (const auto& element : elements) EXPECT_EQ(AnswerValue(unwrapped, element.name.c_str()), element.text);
    if (elements.empty()) {
      EXPECT_EQ(unwrapped, "<QuickCheckResponse />");
    }
  }
}

TEST(AnswerDocumentTest, EscapesMarkupOnly) {
  EXPECT_EQ(EscapeXmlText("a<b>&c \"d\" 'e' \xC3\xBC"), "a&lt;b&gt;&amp;c \"d\" 'e' \xC3\xBC");
  EXPECT_EQ(WrapInEnvelope("true", "boolean"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<boolean xmlns=\"http://zarvo.example/Solvane/\">true</boolean>");
}

TEST(AnswerDocumentTest, SubstitutesEveryPlaceholder) {
  EXPECT_TRUE(HasPlaceholders("x{base}y"));
  EXPECT_TRUE(HasPlaceholders("{host}"));
  EXPECT_FALSE(HasPlaceholders("{Base} {hosts"));
  EXPECT_EQ(SubstitutePlaceholders("{base}W.exe {base}A.exe {host}", "http://h:1/S/", "h:1"),
            "http://h:1/S/W.exe http://h:1/S/A.exe h:1");
  // A value holding a placeholder's name is not substituted again.
  EXPECT_EQ(SubstitutePlaceholders("{base}", "{base}", ""), "{base}");
}

}  // namespace
}  // namespace zv::server
