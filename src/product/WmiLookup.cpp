#include "product/WmiLookup.h"

#include <memory>

#include "log/LogApi.h"
#include "product/InstalledProductMatch.h"
#include "product/ProductNames.h"
#include "sys/ErrorText.h"

namespace zv {
namespace {

constexpr uint32_t kObjectWaitMs = 5000;

enum class Fill { Filled, NextObject, Failed };

bool Failed(int32_t status) { return status < 0; }

// Reads the matching object's properties into the record in their fixed
// order. A property that is not a text sends the search on to the next
// object; a failing read ends it.
Fill FillFromObject(platform::ManagementObject& object, ProgramInfo& record) {
  std::optional<std::wstring> text;
  auto read = [&](const wchar_t* property) {
    text.reset();
    if (Failed(object.Get(property, text))) return Fill::Failed;
    return text ? Fill::Filled : Fill::NextObject;
  };
  Fill step;
  if ((step = read(L"IdentifyingNumber")) != Fill::Filled) return step;
  record.ProductGuid = *text;
  if ((step = read(L"InstallLocation")) != Fill::Filled) return step;
  record.InstalledLocation = *text;
  if ((step = read(L"Name")) != Fill::Filled) return step;
  record.ProgramName = *text;
  record.DisplayName = *text;
  SetLabel(record);
  if ((step = read(L"Version")) != Fill::Filled) return step;
  record.ProgramVersionNumber = *text;
  if ((step = read(L"InstallDate2")) != Fill::Filled) return step;
  if ((step = read(L"Language")) != Fill::Filled) return step;
  record.ProgramLanguage = ParseLanguageNumber(*text);
  return Fill::Filled;
}

// Brings the session up to a running query. Failures of the security and
// proxy settings are logged and the query is tried anyway (they are also
// refused when the process set them earlier); without a locator, a
// connection or a query there is nothing to go on with.
bool StartQuery(platform::ManagementSession& session, platform::Machine& machine) {
  if (Failed(session.InitializeSecurity())) {
    LogError(L"Failed to initialize security. %s", GetErrorText(machine));
  }
  if (Failed(session.CreateLocator())) {
    LogError(L"Failed to create IWbemLocator object. %s", GetErrorText(machine));
    return false;
  }
  if (Failed(session.Connect(L"ROOT\\CIMV2"))) {
    LogError(L"Could not connect. %s", GetErrorText(machine));
    return false;
  }
  LogInfo(L"Connected to ROOT\\CIMV2 WMI namespace");
  if (Failed(session.SetProxyBlanket())) {
    LogError(L"Could not set proxy blanket. %s", GetErrorText(machine));
  }
  if (Failed(session.ExecQuery(L"SELECT * FROM Win32_Product"))) {
    LogError(L"Query for product failed. %s", GetErrorText(machine));
    return false;
  }
  return true;
}

}  // namespace

bool ReadFromWin32_Products(platform::ManagementQuery& wmi, platform::Machine& machine, ProgramInfo& record) {
  const std::optional<InstalledProductMatch> match = InstalledProductMatch::For(record);
  if (!match) return false;

  std::unique_ptr<platform::ManagementSession> session;
  if (Failed(wmi.Open(session)) || !session) {
    LogError(L"Failed to initialize COM library. %s", GetErrorText(machine));
    return false;
  }
  if (!StartQuery(*session, machine)) return false;

  const wchar_t* property = match->ByFolder() ? L"InstallLocation" : L"Name";
  const wchar_t* failure = match->ByFolder() ? L"Get 'INSTALLPROPERTY_INSTALLLOCATION' failed and returned: %d"
                                             : L"MsiGetProductInfo 'Name' failed and returned: %d";
  for (;;) {
    std::unique_ptr<platform::ManagementObject> object;
    const int32_t next = session->Next(kObjectWaitMs, object);
    if (next != 0) LogError(L"pEnumerator->Next() failed and returned: %d", next);
    if (!object) return false;

    std::optional<std::wstring> value;
    const int32_t got = object->Get(property, value);
    if (Failed(got)) {
      LogError(failure, got);
      continue;
    }
    if (!value || !match->Matches(*value)) continue;
    LogInfo(L"Find product guid");
    const Fill filled = FillFromObject(*object, record);
    if (filled == Fill::Filled) return true;
    if (filled == Fill::Failed) return false;
  }
}

}  // namespace zv
