#include "RequestDocument.h"

#include "FormCodec.h"

#include <tinyxml.h>

#include <unordered_set>

#include "XmlDepth.h"

namespace zv::server {

const std::string* RequestDocument::Find(std::string_view name) const {
  for (const Field& field : fields) {
    if (field.first == name) return &field.second;
  }
  return nullptr;
}

RequestDocument ParseRequestDocument(const std::string& utf8Text, std::string_view expectedRoot) {
  RequestDocument result;
  if (NestsDeeperThan(utf8Text, kMaxXmlDepth)) {
    result.error = "document nests elements deeper than " + std::to_string(kMaxXmlDepth) + " levels";
    return result;
  }
  // The XML reader trusts the lengths UTF-8 lead bytes announce: a sequence
  // cut off at the end would have it read past the text.
  if (!IsWellFormedUtf8(utf8Text)) {
    result.error = "document is not well-formed UTF-8";
    return result;
  }
  TiXmlDocument document;
  // No row and column tracking: errors are reported without a position, and
  // the parse costs a good part less.
  document.SetTabSize(0);
  document.Parse(utf8Text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) {
    result.error = std::string("document is not well-formed XML: ") + document.ErrorDesc();
    return result;
  }
  const TiXmlElement* root = document.RootElement();
  if (root == nullptr) {
    result.error = "document has no root element";
    return result;
  }
  result.root = root->Value();
  if (result.root != expectedRoot) {
    result.error = "root element is " + result.root + ", expected " + std::string(expectedRoot);
    return result;
  }
  std::unordered_set<std::string> seen;
  for (const TiXmlElement* child = root->FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    std::string name = child->Value();
    if (!seen.insert(name).second) continue;
    const char* text = child->GetText();
    result.fields.emplace_back(std::move(name), text != nullptr ? text : "");
  }
  return result;
}

}  // namespace zv::server
