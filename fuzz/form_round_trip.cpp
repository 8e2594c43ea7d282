// The form encoding between the client and the service: any text (the input
// as UTF-16LE units) encoded twice by the client's encoder, as a request
// carries it, then decoded by the service.
//
// The encoding is not always reversible: a unit above U+00FF is written as
// three or four hex digits with nothing to mark where they end, so "%2ea" is
// U+02EA or "." and "a". The service must therefore return a text that the
// client would have encoded to exactly the same form value; and where no
// such ambiguity exists (every unit up to U+00FF), the text itself.
//
// The text is what a printed document can hold: no lone surrogate and no
// control character but tab, line feed and carriage return (TinyXML prints
// the others as character references). The service relies on that to tell
// a longer escape from a two-digit one; other texts must only not crash it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FormCodec.h"
#include "FuzzInput.h"
#include "net/HttpWrapper.h"

namespace {

// The client's encoding as the service sees it: ASCII bytes.
std::string ClientEncoded(const std::wstring& text) {
  const std::wstring encoded = zv::EncodeFormValue(text);
  return std::string(encoded.begin(), encoded.end());
}

bool IsDocumentText(const std::u16string& units) {
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') return false;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 >= units.size() || units[i + 1] < 0xDC00 || units[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = zv::fuzz::WideText(data, size);
  const std::u16string units = zv::ToUtf16Units(text);
  const std::string once = ClientEncoded(text);
  const std::string wire = ClientEncoded(std::wstring(once.begin(), once.end()));

  const zv::server::Decoded<std::string> decoded = zv::server::DecodeDoubleEncodedValue(wire);
  if (!IsDocumentText(units)) return 0;
  ZV_FUZZ_CHECK(decoded.ok());
  const std::u16string back = zv::server::Utf8ToUtf16(decoded.text);
  ZV_FUZZ_CHECK(zv::server::EncodeFormLevel(back) == once);

  bool singleByte = true;
  for (char16_t unit : units) singleByte = singleByte && unit <= 0xFF;
  if (singleByte) ZV_FUZZ_CHECK(back == units);

  // The service's own encoder (for its tests and sample requests) writes
  // what the client writes.
  ZV_FUZZ_CHECK(zv::server::EncodeFormLevel(units) == once);
  return 0;
}
