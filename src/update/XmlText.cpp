#include "update/XmlText.h"

#include <tinyxml.h>

#include <cstdint>
#include <string>

#include "settings/TextConversions.h"

namespace zv {
namespace {

// Index just after the first occurrence of terminator at or after from; the
// text's end when there is none.
size_t SkipPast(const std::string& text, size_t from, const char* terminator) {
  const size_t at = text.find(terminator, from);
  return at == std::string::npos ? text.size() : at + std::char_traits<char>::length(terminator);
}

// True when elements nest deeper than limit. Reads the text as TinyXML does:
// comments (to "-->"), CDATA sections (to "]]>"), declarations and other
// "<?" or "<!" markup (to the next '>') open nothing, "</" closes, a tag
// ending in "/>" is empty, and a '>' inside a quoted attribute value does not
// end its tag. Anything else after '<' counts as an opening tag, so the count
// is never below the depth TinyXML's recursion reaches.
bool NestsDeeperThan(const std::string& text, size_t limit) {
  size_t depth = 0;
  size_t i = text.find('<');
  while (i != std::string::npos) {
    if (text.compare(i, 4, "<!--") == 0) {
      i = SkipPast(text, i, "-->");
    } else if (text.compare(i, 9, "<![CDATA[") == 0) {
      i = SkipPast(text, i, "]]>");
    } else if (text.compare(i, 2, "<?") == 0 || text.compare(i, 2, "<!") == 0) {
      i = SkipPast(text, i, ">");  // declaration, DOCTYPE or other unknown markup
    } else if (text.compare(i, 2, "</") == 0) {
      if (depth > 0) --depth;
      i = SkipPast(text, i, ">");
    } else {
      char quote = 0;
      size_t end = i + 1;
      for (; end < text.size(); ++end) {
        const char c = text[end];
        if (quote != 0) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      if (end >= text.size() || text[end - 1] != '/') {
        if (++depth > limit) return true;
      }
      i = end < text.size() ? end + 1 : end;
    }
    i = text.find('<', i);
  }
  return false;
}

}  // namespace

std::string PrintDocument(const TiXmlDocument& document) {
  TiXmlPrinter printer;
  document.Accept(&printer);
  return std::string(printer.CStr(), printer.Size());
}

int32_t ParseDocument(const std::string& text, TiXmlDocument& document) {
  if (NestsDeeperThan(text, kMaxDocumentDepth)) return kDocumentNotXml;
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
  if (document.Error()) return kDocumentNotXml;
  return document.RootElement() != nullptr ? kDocumentRead : kDocumentNoRoot;
}

std::string ToBoundedNarrowText(const std::wstring& text, size_t maxBytes) {
  std::string narrow = ToNarrowText(text);
  if (narrow.size() > maxBytes) narrow.resize(maxBytes);
  return narrow;
}

TiXmlElement& AddRootElement(TiXmlDocument& document, const char* name) {
  return *document.LinkEndChild(new TiXmlElement(name))->ToElement();
}

TiXmlElement& AddEmptyElement(TiXmlElement& parent, const char* name) {
  // LinkEndChild takes ownership of the new node.
  return *parent.LinkEndChild(new TiXmlElement(name))->ToElement();
}

namespace {

// A text node that keeps every byte of its value, a zero byte too, whether
// TinyXML keeps its strings in std::string or in its own string class.
class WholeText : public TiXmlText {
 public:
  explicit WholeText(const std::string& text) : TiXmlText("") { value.assign(text.data(), text.size()); }
};

}  // namespace

TiXmlElement& AddTextElement(TiXmlElement& parent, const char* name, const std::string& text) {
  TiXmlElement& element = AddEmptyElement(parent, name);
  element.LinkEndChild(new WholeText(text));
  return element;
}

}  // namespace zv
