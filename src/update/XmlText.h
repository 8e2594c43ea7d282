#pragma once
// The single-byte text of the XML documents exchanged with the update web
// service: printing a document, the conversions between the documents'
// single-byte text and the program's wide text, and the small steps every
// document builder shares.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sys/TextEdit.h"

class TiXmlDocument;
class TiXmlElement;

namespace zv {

// Results of reading a document text.
constexpr int32_t kDocumentRead = 0;
constexpr int32_t kDocumentNotXml = 10;  // not well-formed XML (an empty text included)
constexpr int32_t kDocumentNoRoot = 11;  // well-formed, but without a root element

// The longest single-byte text a document element takes: the fixed buffers of
// 264 bytes the texts are built in, less their terminating zero.
constexpr size_t kDocumentTextBytes = 263;

// The document as TiXmlPrinter prints it with its defaults: no declaration
// unless the document has one, four blanks of indentation per level, "\n"
// after every line, an element with a single text on one line, an element
// without children as "<Name />".
std::string PrintDocument(const TiXmlDocument& document);

// The deepest element nesting a document text may have. TinyXML parses
// nested elements recursively, so a text of a few hundred kilobytes of open
// tags would exhaust the thread's stack; the service's documents are two or
// three levels deep.
constexpr size_t kMaxDocumentDepth = 256;

// Parses the single-byte text into the empty document, one byte per
// character (TinyXML's legacy encoding, whatever a declaration says), so
// bytes 0x80-0xFF stay as they are and a character reference below 256
// becomes its byte. Returns kDocumentRead, kDocumentNotXml (also for elements
// nested deeper than kMaxDocumentDepth, which are not parsed at all) or
// kDocumentNoRoot.
int32_t ParseDocument(const std::string& text, TiXmlDocument& document);

// ToNarrowText of the text (Latin-1 bytes, or the ASCII name when the text
// holds a character above U+00FF), cut to at most maxBytes bytes.
std::string ToBoundedNarrowText(const std::wstring& text, size_t maxBytes = kDocumentTextBytes);

// Creates the document's root element.
TiXmlElement& AddRootElement(TiXmlDocument& document, const char* name);
// Appends a child element without children ("<Name />" when printed).
TiXmlElement& AddEmptyElement(TiXmlElement& parent, const char* name);
// Appends a child element holding one text node, even an empty one
// ("<Name></Name>" when printed).
TiXmlElement& AddTextElement(TiXmlElement& parent, const char* name, const std::string& text);

}  // namespace zv
