#pragma once
// The answers of the service: the QuickCheck answer document, the envelope an
// .asmx service wraps every answer in, and the placeholders that make a
// catalogue independent of the address the service listens on.
#include <string>
#include <string_view>
#include <vector>

namespace zv::server {

// One child of the answer document, copied from the catalogue.
struct AnswerElement {
  std::string name;
  std::string text;
  bool hasText = true;  // false: printed as an empty element "<Name />"
};

constexpr std::string_view kAnswerRoot = "QuickCheckResponse";
constexpr std::string_view kEnvelopeNamespace = "http://zarvo.example/Solvane/";

// The answer document printed with TinyXML's printer (four blanks of
// indentation, "\n" after each line): root QuickCheckResponse holding the
// elements in their order.
std::string PrintAnswerDocument(const std::vector<AnswerElement>& elements);

// Text escaped for an XML element: &, < and > as entities.
std::string EscapeXmlText(std::string_view text);

// The whole HTTP body of an answer: the XML declaration, a line break and one
// element `rootName` in the service's namespace whose text is `content`,
// escaped.
std::string WrapInEnvelope(std::string_view content, std::string_view rootName = "string");

// Replaces every "{base}" with `base` and every "{host}" with `host`. The
// values go into XML text unescaped: the caller passes only URL characters
// that need no escaping.
std::string SubstitutePlaceholders(std::string text, std::string_view base, std::string_view host);
bool HasPlaceholders(std::string_view text);

}  // namespace zv::server
