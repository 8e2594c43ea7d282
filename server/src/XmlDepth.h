#pragma once
// A check of how deeply a document's elements nest, made before TinyXML
// parses it: TinyXML parses nested elements recursively, so a request or a
// catalogue of a few hundred kilobytes of open tags would exhaust the
// thread's stack and end the service.
#include <cstddef>
#include <string_view>

namespace zv::server {

// The deepest nesting a request document or the catalogue may have. Request
// documents are two levels deep and the catalogue five or six; 256 levels
// keep TinyXML's recursion far from any thread's stack limit.
constexpr size_t kMaxXmlDepth = 256;

// True when elements nest deeper than limit. Counts as TinyXML reads the
// text: comments, CDATA sections and "<?"/"<!" markup open nothing, "</"
// closes, "<x/>" is empty, a '>' inside a quoted attribute value does not
// end its tag, and anything else after '<' opens an element, so the count is
// never below the depth TinyXML's recursion would reach.
bool NestsDeeperThan(std::string_view text, size_t limit);

}  // namespace zv::server
