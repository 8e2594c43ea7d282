#pragma once
// The only way to the update web service: a document is printed, encoded
// twice as one form field and posted to <base URL>ZVSVWebservice.asmx<method>.
// An HTTPS attempt that fails on a certificate or on connecting is repeated
// once over plain HTTP.
//
// Every call builds its own Internet session, so calls on several threads
// (the check and the reports) share nothing but the log and the settings.
#include <cstdint>
#include <string>

#include "platform/Platform.h"

class TiXmlDocument;

namespace zv {

// The update server's base URL; the "DebugUrl_v2" setting replaces it whole.
inline constexpr wchar_t kDefaultServiceBaseUrl[] = L"https://update.zarvo.example/Solvane/";
inline constexpr wchar_t kServiceEndpoint[] = L"ZVSVWebservice.asmx";

// Method paths and their form fields.
inline constexpr wchar_t kMethodQuickCheck[] = L"/QuickCheck";
inline constexpr wchar_t kArgumentQuickCheck[] = L"QuickCheckXML";
inline constexpr wchar_t kMethodReportUpdateStatus[] = L"/ReportUpdateStatus";
inline constexpr wchar_t kArgumentUpdateStatus[] = L"UpdateStatusXML";
inline constexpr wchar_t kMethodReportUpgradeOfferStatus[] = L"/ReportUpgradeOfferStatus";
inline constexpr wchar_t kArgumentUpgradeOfferStatus[] = L"UpgradeOfferStatusXML";

// The URL of a method: the base URL (or its override, taken unchanged: no
// slash is inserted), the endpoint file and the method path.
std::wstring ComposeServiceUrl(const std::wstring& debugUrlOverride, const std::wstring& methodPath);

// Posts the document; the result is the HTTP client's result code (0 for
// status 200 with the body in response; an HTTP status; 1 or 2 for a request
// that could not be made; an Internet error code with its message in response;
// 12002 when a post is still under way at its deadline, kExchangeDeadlineMs or
// the shorter one of the "DebugExchangeDeadlineMs" debug value).
int32_t CallWebService(const platform::Platform& platform, TiXmlDocument& document,
                       const std::wstring& argumentName, const std::wstring& methodPath,
                       std::wstring& response);

// The same exchange for a status report; the answer and the result are only logged.
void SendWebServiceReport(const platform::Platform& platform, TiXmlDocument& document,
                          const std::wstring& methodPath, const std::wstring& argumentName);

}  // namespace zv
