#include "update/WebServiceClient.h"

#include <tinyxml.h>

#include "app/ProgramRecord.h"
#include "log/LogApi.h"
#include "sys/TextEdit.h"
#include "net/HttpWrapper.h"
#include "settings/SettingsStore.h"
#include "sys/ErrorText.h"
#include "sys/FileUtils.h"
#include "update/XmlText.h"

namespace zv {
namespace {

// Internet error codes after which an HTTPS attempt is repeated over HTTP:
// the server could not be reached, or its certificate was not accepted.
constexpr int32_t kErrorInternetCannotConnect = 12029;
constexpr int32_t kErrorInternetSecCertDateInvalid = 12037;
constexpr int32_t kErrorInternetInvalidCa = 12045;
constexpr int32_t kErrorInternetSecCertRevFailed = 12057;

bool IsRetriedOverHttp(int32_t result) {
  return result == kErrorInternetCannotConnect || result == kErrorInternetSecCertDateInvalid ||
         result == kErrorInternetInvalidCa || result == kErrorInternetSecCertRevFailed;
}

// "After <step>" diagnostics: a last-error code left by a step is logged and cleared.
void CheckLastError(const platform::Platform& platform, const wchar_t* format) {
  const uint32_t code = platform.machine.LastError();
  if (code == 0) return;
  LogError(format, GetErrorText(platform.machine, code), static_cast<int32_t>(code));
  platform.machine.SetLastError(0);
}

// The deadline of one post: kExchangeDeadlineMs, or the shorter one the
// "DebugExchangeDeadlineMs" value asks for (tests of a silent service). A
// longer or zero value is ignored: the value never lets a check hang longer.
uint32_t ExchangeDeadlineMs(const platform::Platform& platform) {
  const std::optional<uint32_t> debug = SettingsStore::ShorterDebugLimit(
      SettingsStore(platform.registry).ReadDebugExchangeDeadlineMs(), kExchangeDeadlineMs);
  if (!debug) return kExchangeDeadlineMs;
  LogWarning(L"Web-service deadline shortened to %d ms.", static_cast<int32_t>(*debug));
  return *debug;
}

std::wstring AgentName(const platform::Platform& platform) {
  std::wstring name;
  if (!GetModuleFileNameOnly(platform, name)) return L"ZVSolvane";
  const size_t dot = name.rfind(L'.');
  return dot == std::wstring::npos ? name : name.substr(0, dot);
}

enum class ClearLastError { BeforeUrl, AfterUrl };

int32_t Exchange(const platform::Platform& platform, TiXmlDocument& document, const std::wstring& argumentName,
                 const std::wstring& methodPath, std::wstring& response, ClearLastError clear) {
  const std::wstring documentText = WidenAnsi(PrintDocument(document));
  LogInfo(L"%s", documentText);

  if (clear == ClearLastError::BeforeUrl) platform.machine.SetLastError(0);
  const std::wstring debugUrl = SettingsStore(platform.registry).ReadDebugUrl(GetProgramInfo());
  std::wstring url = ComposeServiceUrl(debugUrl, methodPath);
  LogInfo(L"url to Webserver: %s", url);
  if (clear == ClearLastError::AfterUrl) platform.machine.SetLastError(0);

  CHttpWrapper http(platform.internet, platform.clock, AgentName(platform), ExchangeDeadlineMs(platform));
  CheckLastError(platform, L"After Create CHttpWrapper: \"%s\" (%d)");

  http.AddPostArgument(argumentName, EncodeFormValue(documentText));
  CheckLastError(platform, L"After AddPostArgument: \"%s\" (%d)");

  int32_t result = http.PostUrl(url, response);
  CheckLastError(platform, L"After PostUrl: \"%s\" (%d)");
  if (result == 0) {
    LogInfo(L"%s result = %d", methodPath, result);
    return result;
  }
  LogError(L"%s result = %d", methodPath, result);

  if (IsRetriedOverHttp(result) && url.find(L"https://") != std::wstring::npos) {
    ReplaceAll(url, L"https://", L"http://");
    LogWarning(L"Try to connect without SSL: %s", url);
    result = http.PostUrl(url, response);
    if (result == 0) {
      LogInfo(L"%s result = %d", methodPath, result);
    } else {
      LogError(L"%s result = %d", methodPath, result);
    }
  }
  return result;
}

}  // namespace

std::wstring ComposeServiceUrl(const std::wstring& debugUrlOverride, const std::wstring& methodPath) {
  const std::wstring base = debugUrlOverride.empty() ? std::wstring(kDefaultServiceBaseUrl) : debugUrlOverride;
  return base + kServiceEndpoint + methodPath;
}

int32_t CallWebService(const platform::Platform& platform, TiXmlDocument& document,
                       const std::wstring& argumentName, const std::wstring& methodPath,
                       std::wstring& response) {
  return Exchange(platform, document, argumentName, methodPath, response, ClearLastError::AfterUrl);
}

void SendWebServiceReport(const platform::Platform& platform, TiXmlDocument& document,
                          const std::wstring& methodPath, const std::wstring& argumentName) {
  std::wstring response;
  Exchange(platform, document, argumentName, methodPath, response, ClearLastError::BeforeUrl);
}

}  // namespace zv
