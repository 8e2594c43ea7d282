// The web service's answer as it arrives: the envelope (any bytes as the
// response text) and the answer document inside it, then the same bytes
// taken directly as an answer document. Neither may crash, overrun or hang,
// and a document that is not read leaves the fields as they were.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "update/QuickCheckResponse.h"
#include "update/ResponseEnvelope.h"

namespace {

void ReadAnswer(const std::string& document) {
  zv::ServerAnswer answer;
  answer.AvailableVersion = L"kept";
  answer.MajorUpgradeVersion = 7;
  std::wstring workerUrl = L"kept";
  std::wstring adViewerUrl = L"kept";
  const int32_t result = zv::LoadAndReadResponseXML(document, answer, workerUrl, adViewerUrl);
  ZV_FUZZ_CHECK(result == zv::kDocumentRead || result == zv::kDocumentNotXml || result == zv::kDocumentNoRoot);
  if (result != zv::kDocumentRead) {
    ZV_FUZZ_CHECK(!answer.HasServerError && answer.AvailableVersion == L"kept" && answer.MajorUpgradeVersion == 7);
    ZV_FUZZ_CHECK(workerUrl == L"kept" && adViewerUrl == L"kept");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes = zv::fuzz::Bytes(data, size);
  std::string inner = "kept";
  const int32_t unwrapped = zv::UnwrapResponse(zv::WidenAnsi(bytes), inner);
  ZV_FUZZ_CHECK(unwrapped == zv::kDocumentRead || unwrapped == zv::kDocumentNotXml ||
                unwrapped == zv::kDocumentNoRoot);
  if (unwrapped != zv::kDocumentRead) ZV_FUZZ_CHECK(inner == "kept");
  if (unwrapped == zv::kDocumentRead) ReadAnswer(inner);
  ReadAnswer(bytes);
  return 0;
}
