#include "update/StatusReportDocuments.h"

#include <tinyxml.h>

#include <string>

#include "app/ProgramRecord.h"
#include "log/LogApi.h"
#include "update/QuickCheckRequest.h"
#include "update/XmlText.h"

namespace zv {
namespace {

// A decimal element, its text also logged with the format.
void AddNumberElement(TiXmlElement& root, const char* name, int32_t value, const wchar_t* logFormat) {
  const std::string text = std::to_string(value);
  AddTextElement(root, name, text);
  LogInfo(logFormat, WidenAnsi(text));
}

// A decimal element left empty for 0.
void AddOptionalNumberElement(TiXmlElement& root, const char* name, int32_t value,
                              const wchar_t* logFormat, const wchar_t* zeroLine) {
  if (value != 0) {
    AddNumberElement(root, name, value, logFormat);
  } else {
    AddEmptyElement(root, name);
    LogInfo(zeroLine);
  }
}

TiXmlElement& StartDocument(const platform::Platform& platform, TiXmlDocument& document,
                            const char* rootName, const wchar_t* startLine) {
  LogInfo(L"CreateUpdateStatusXml start");
  LogInfo(startLine);
  TiXmlElement& root = AddRootElement(document, rootName);
  AddVersionElement(root);
  AddMacElement(platform, root);
  AddMachineGuidElement(platform, root);
  return root;
}

}  // namespace

void BuildUpdateStatusDocument(const platform::Platform& platform, TiXmlDocument& document,
                               const UpdateStatusRequest& request) {
  BuildUpdateStatusDocument(platform, document, request, GetProgramInfo().IsStubExe != 0);
}

void BuildUpdateStatusDocument(const platform::Platform& platform, TiXmlDocument& document,
                               const UpdateStatusRequest& request, bool isStub) {
  TiXmlElement& root = StartDocument(platform, document, "UpdateStatus", L"start to build UpdateStatus.xml");
  if (isStub) {
    AddTextElement(root, "IsStub", "1");
    LogInfo(L"IsStub = true");
  } else {
    AddTextElement(root, "IsStub", "0");
    LogInfo(L"IsStub = false");
  }
  AddNumberElement(root, "Status", request.status, L"Status: %s");
  AddOptionalNumberElement(root, "UpdateId", request.updateId, L"UpdateId: %s", L"UpdateId == 0");
  LogInfo(L"CreateUpdateStatusXml end");
}

void BuildUpgradeOfferStatusDocument(const platform::Platform& platform, TiXmlDocument& document,
                                     const UpgradeOfferStatusRequest& request) {
  TiXmlElement& root =
      StartDocument(platform, document, "UpgradeOfferStatus", L"start to build UpgradeOfferStatus.xml");
  AddTextElement(root, "ProgramName", ToBoundedNarrowText(request.programName));
  LogInfo(L"ProgramName: %s", request.programName);
  AddTextElement(root, "ProgramVersionNumber", ToBoundedNarrowText(request.programVersion));
  LogInfo(L"ProgramVersionNumber: %s", request.programVersion);
  AddOptionalNumberElement(root, "MajorVersion", request.majorVersion, L"MajorVersion: %s", L"MajorVersion == 0");
  AddNumberElement(root, "Status", request.status, L"Status: %s");
  LogInfo(L"CreateUpdateStatusXml end");
}

}  // namespace zv
