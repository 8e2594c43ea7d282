#pragma once
// The web service's answer envelope: one root element whose text is the
// escaped answer document.
#include <cstdint>
#include <string>

#include "update/XmlText.h"

namespace zv {

// Narrows the response with the ANSI code page (Latin-1, see NarrowAnsi),
// parses it and puts the root element's text, with the entities resolved,
// into output: the answer document's markup. The root's name and attributes
// are not examined; a root whose first child is not a text gives an empty
// output. Returns kDocumentRead, kDocumentNotXml (an empty response too) or
// kDocumentNoRoot; on the last two the output is left as it was.
int32_t UnwrapResponse(const std::wstring& response, std::string& output);

}  // namespace zv
