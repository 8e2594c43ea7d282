#include "update/ResponseEnvelope.h"

#include <tinyxml.h>

namespace zv {

int32_t UnwrapResponse(const std::wstring& response, std::string& output) {
  TiXmlDocument document;
  const int32_t parsed = ParseDocument(NarrowAnsi(response), document);
  if (parsed != kDocumentRead) return parsed;
  const char* text = document.RootElement()->GetText();
  output = text != nullptr ? text : "";
  return kDocumentRead;
}

}  // namespace zv
