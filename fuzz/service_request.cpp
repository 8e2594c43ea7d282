// The reference service's reading of a request: any bytes as the form body
// (the QuickCheckXML field found, decoded twice, read as the document), and
// the same bytes as a document of their own and as one level of form
// encoding. Nothing may crash or overrun; a document that is read has the
// expected root, and its fields are the root's children, each name once.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "FormCodec.h"
#include "FuzzInput.h"
#include "RequestDocument.h"

namespace {

void ReadDocument(const std::string& text) {
  const zv::server::RequestDocument document = zv::server::ParseRequestDocument(text, "QuickCheck");
  if (!document.ok()) return;
  ZV_FUZZ_CHECK(document.root == "QuickCheck");
  std::set<std::string> names;
  for (const zv::server::Field& field : document.fields) {
    ZV_FUZZ_CHECK(names.insert(field.first).second);
    ZV_FUZZ_CHECK(document.Find(field.first) == &field.second);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string body = zv::fuzz::Bytes(data, size);
  if (const auto value = zv::server::FindFormField(body, "QuickCheckXML")) {
    ZV_FUZZ_CHECK(value->data() >= body.data() && value->data() + value->size() <= body.data() + body.size());
    const zv::server::Decoded<std::string> document = zv::server::DecodeDoubleEncodedValue(*value);
    if (document.ok()) ReadDocument(document.text);
  }
  ReadDocument(body);
  const zv::server::Decoded<std::u16string> level =
      zv::server::DecodeFormLevel(std::u16string(body.begin(), body.end()));
  if (level.ok()) ZV_FUZZ_CHECK(level.text.size() <= body.size());
  return 0;
}
