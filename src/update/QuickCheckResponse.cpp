#include "update/QuickCheckResponse.h"

#include <tinyxml.h>

#include "log/LogApi.h"
#include "sys/TextNumbers.h"

namespace zv {
namespace {

// The text of the root's first child element of that name, when that element
// starts with a text; null otherwise.
const char* ChildText(const TiXmlElement& root, const char* name) {
  const TiXmlElement* element = root.FirstChildElement(name);
  return element ? element->GetText() : nullptr;
}

}  // namespace

int32_t LoadAndReadResponseXML(const std::string& innerDocument, ServerAnswer& answer, std::wstring& workerUrl,
                               std::wstring& adViewerUrl) {
  LogInfo(L"start LoadAndReadResponseXML");
  TiXmlDocument document;
  const int32_t parsed = ParseDocument(innerDocument, document);
  if (parsed != kDocumentRead) return parsed;
  const TiXmlElement* root = document.RootElement();

  if (const char* message = ChildText(*root, "ErrorMessage")) {
    answer.HasServerError = true;
    LogError(L"QuickCheckResponse.xml contains ServerErrorMessage");
    LogError(L"%s", WidenAnsi(message));
  }
  if (const char* url = ChildText(*root, "SolvaneWorkerUrl")) {
    workerUrl = WidenAnsi(url);
    LogInfo(L"solvaneWorkerUrl = %s", workerUrl);
  }
  if (const char* version = ChildText(*root, "MaxUpdateableProductVersionExistingOnServer")) {
    answer.AvailableVersion = WidenAnsi(version);
    LogInfo(L"MaxpdateableProductVersionExistingOnServer = %s", answer.AvailableVersion);
  }
  if (const char* major = ChildText(*root, "MajorUpgradeProductVersion")) {
    const std::wstring text = WidenAnsi(major);
    answer.MajorUpgradeVersion = ParseLeadingInt(text);
    LogInfo(L"MajorUpgradeProductVersion = %s", text);
  }
  if (const char* url = ChildText(*root, "AdViewerUrl")) {
    adViewerUrl = WidenAnsi(url);
    LogInfo(L"adViewerDownloadUrl = %s", adViewerUrl);
  }
  if (const char* url = ChildText(*root, "ChangesUrl")) {
    answer.ChangesLink = WidenAnsi(url);
    LogInfo(L"changesUrl = %s", answer.ChangesLink);
  }
  if (const char* url = ChildText(*root, "MajorUpgradeInfoUrl")) {
    answer.UpgradeLink = WidenAnsi(url);
    LogInfo(L"majorUpgradeInfoUrl = %s", answer.UpgradeLink);
  }
  if (const char* text = ChildText(*root, "MajorUpgradeInfoText")) {
    answer.UpgradeLinkText = WidenAnsi(text);
    LogInfo(L"majorUpgradeInfoText = %s", answer.UpgradeLinkText);
  }
  LogInfo(L"end LoadAndReadResponseXML");
  return kDocumentRead;
}

}  // namespace zv
