#include "update/QuickCheckRequest.h"

#include <tinyxml.h>

#include <new>
#include <string>

#include "app/ZVSolvane.h"
#include "log/LogApi.h"
#include "platform/WinTypes.h"
#include "settings/UninstallSearch.h"
#include "sys/FileUtils.h"
#include "sys/MachineInfo.h"

namespace zv {
namespace {

// The machine GUID shares the 261-byte buffer of the operating-system texts.
constexpr size_t kMachineGuidBytes = 260;

// The product type of the version record: 1 a workstation, 2 a domain
// controller, anything else a server.
const char* OsProductTypeName(uint8_t productType) {
  switch (productType) {
    case 1: return "WorkStation";
    case 2: return "DomainController";
    default: return "Server";
  }
}

std::string DecimalText(int32_t value) { return std::to_string(value); }

// The single-byte form of a value the machine may lack, logged with the
// format as it went into the document; an empty element when it is missing.
// Returns found.
bool AddFoundTextElement(TiXmlElement& root, const char* name, bool found, const std::wstring& value,
                         size_t maxBytes, const wchar_t* logFormat) {
  if (!found) {
    AddEmptyElement(root, name);
    return false;
  }
  const std::string text = ToBoundedNarrowText(value, maxBytes);
  AddTextElement(root, name, text);
  LogInfo(logFormat, WidenAnsi(text));
  return true;
}

void AddWorkerVersionElement(const platform::Platform& platform, TiXmlElement& root,
                             const ProgramInfo& program) {
  std::wstring version;
  const bool found = GetWorkerVersion(platform, program, version);
  if (!AddFoundTextElement(root, "SolvaneWorkerVersion", found, version, kDocumentTextBytes,
                           L"SolvaneWorkerVersion: %s")) {
    LogInfo(L"SolvaneWorker not found");
  }
}

void AddOperatingSystemElements(const platform::Platform& platform, TiXmlElement& root) {
  platform::OsVersionRecord os;
  GetOsVersion(platform, os);  // a failure leaves the record zeroed: "0.0", "Server"
  const auto major = static_cast<int32_t>(os.major);
  const auto minor = static_cast<int32_t>(os.minor);
  AddTextElement(root, "OsVersion", DecimalText(major) + "." + DecimalText(minor));
  LogInfo(L"Os Verison: %d.%d", major, minor);

  const std::string productType = OsProductTypeName(os.productType);
  AddTextElement(root, "OsProductType", productType);
  LogInfo(L"Os Type: %s", WidenAnsi(productType));

  const auto lcid = static_cast<int32_t>(platform.machine.DefaultLcid());
  AddTextElement(root, "OsLanguage", DecimalText(lcid));
  LogInfo(L"Os Language: %d", lcid);

  if (platform.machine.IsWow64()) {
    AddTextElement(root, "OsArchitecture", "64");
    LogInfo(L"Os Architexture: x64");
  } else {
    AddTextElement(root, "OsArchitecture", "32");
    LogInfo(L"Os Architexture: x32");
  }
}

void AddProductElements(TiXmlElement& root, const ProgramInfo& program) {
  AddTextElement(root, "ProgramName", ToBoundedNarrowText(program.ProgramName));
  LogInfo(L"ProgramName: %s", program.ProgramName);
  AddTextElement(root, "ProgramVersionNumber", ToBoundedNarrowText(program.ProgramVersionNumber));
  LogInfo(L"ProgramVersionNumber: %s", program.ProgramVersionNumber);
  AddTextElement(root, "ProgramLanguage", DecimalText(program.ProgramLanguage));
  LogInfo(L"ProgramLanguage: %d", program.ProgramLanguage);
  AddTextElement(root, "ProgramInstallDate", ToBoundedNarrowText(program.ProgramInstallDate));
  LogInfo(L"ProgramInstallDate: %s", program.ProgramInstallDate);
  AddTextElement(root, "AffiliateId", ToBoundedNarrowText(program.AffiliateId));
  LogInfo(L"AffiliateId: %s", program.AffiliateId);
}

}  // namespace

void AddVersionElement(TiXmlElement& root) {
  AddFoundTextElement(root, "Version", true, kSolvaneVersion, kDocumentTextBytes, L"Version: %s");
}

void AddMacElement(const platform::Platform& platform, TiXmlElement& root) {
  std::wstring mac;
  const bool found = GetMacAddress(platform, mac);
  if (!AddFoundTextElement(root, "MAC", found, mac, kDocumentTextBytes, L"Mac: %s")) {
    LogError(L"Mac konnte nicht ermittelt werden.");
  }
}

void AddMachineGuidElement(const platform::Platform& platform, TiXmlElement& root, size_t maxBytes) {
  std::wstring guid;
  const bool found = ReadMachineGuid(platform.registry, guid);
  if (!AddFoundTextElement(root, "MachineGuid", found, guid, maxBytes, L"MachineGuid: %s")) {
    LogInfo(L"MachineGuid not found");
  }
}

std::unique_ptr<TiXmlDocument> BuildQuickCheckRequest(const platform::Platform& platform, int32_t& error,
                                                      const ProgramInfo& program, bool includeProduct) {
  LogInfo(L"start to build QuickCheck.xml");
  error = 0;
  try {
    auto document = std::make_unique<TiXmlDocument>();
    TiXmlElement& root = AddRootElement(*document, "QuickCheck");
    AddVersionElement(root);
    AddMacElement(platform, root);
    AddWorkerVersionElement(platform, root, program);
    AddOperatingSystemElements(platform, root);
    AddMachineGuidElement(platform, root, kMachineGuidBytes);
    if (includeProduct) AddProductElements(root, program);
    LogInfo(L"QuickCheck.xml fertig");
    return document;
  } catch (const std::bad_alloc&) {
    error = static_cast<int32_t>(win::kErrorNotEnoughMemory);
    return nullptr;
  }
}

}  // namespace zv
