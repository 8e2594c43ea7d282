#include "AnswerDocument.h"

#include <tinyxml.h>

namespace zv::server {
namespace {

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size())) {
    text.replace(pos, what.size(), with);
  }
}

}  // namespace

std::string PrintAnswerDocument(const std::vector<AnswerElement>& elements) {
  TiXmlDocument document;
  auto* root = new TiXmlElement(std::string(kAnswerRoot));
  document.LinkEndChild(root);
  for (const AnswerElement& element : elements) {
    auto* child = new TiXmlElement(element.name);
    root->LinkEndChild(child);
    if (element.hasText) child->LinkEndChild(new TiXmlText(element.text));
  }
  TiXmlPrinter printer;
  document.Accept(&printer);
  return printer.Str();
}

std::string EscapeXmlText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string WrapInEnvelope(std::string_view content, std::string_view rootName) {
  std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<";
  out += rootName;
  out += " xmlns=\"";
  out += kEnvelopeNamespace;
  out += "\">";
  out += EscapeXmlText(content);
  out += "</";
  out += rootName;
  out += '>';
  return out;
}

std::string SubstitutePlaceholders(std::string text, std::string_view base, std::string_view host) {
  ReplaceAll(text, "{base}", base);
  ReplaceAll(text, "{host}", host);
  return text;
}

bool HasPlaceholders(std::string_view text) {
  return text.find("{base}") != std::string_view::npos || text.find("{host}") != std::string_view::npos;
}

}  // namespace zv::server
