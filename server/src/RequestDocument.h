#pragma once
// The documents the client posts (QuickCheck, UpdateStatus,
// UpgradeOfferStatus): one root element with a flat list of child elements,
// each holding at most one text.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zv::server {

// One child element of the root: its name and its text ("" when it has none).
using Field = std::pair<std::string, std::string>;

struct RequestDocument {
  std::string root;
  std::vector<Field> fields;  // document order; a repeated name is kept once, the first
  std::string error;          // empty when the document was read

  bool ok() const { return error.empty(); }
  // The text of the field, or nullptr when the document has no such element.
  const std::string* Find(std::string_view name) const;
};

// Reads a UTF-8 document whose root element must be `expectedRoot`. Texts are
// read as TinyXML reads them (entities resolved, runs of white space
// condensed to one blank, leading and trailing blanks dropped). The error
// names what is wrong: nested deeper than kMaxXmlDepth (not parsed at all),
// not well-formed, no root element, another root.
RequestDocument ParseRequestDocument(const std::string& utf8Text, std::string_view expectedRoot);

}  // namespace zv::server
