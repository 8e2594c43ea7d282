#include "platform/win32/Win32Wmi.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <wbemidl.h>

#include "platform/win32/LoadedLibrary.h"
#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {
namespace {

// The locator's class and interface, defined here so that no GUID library
// is linked.
constexpr CLSID kWbemLocatorClass = {0x4590f811, 0x1d3a, 0x11d0, {0x89, 0x1f, 0x00, 0xaa, 0x00, 0x4b, 0x2e, 0x24}};
constexpr IID kWbemLocatorInterface = {0xdc12a687, 0x737f, 0x11cf, {0x88, 0x4d, 0x00, 0xaa, 0x00, 0x4b, 0x2e, 0x24}};

// The ole32.dll and oleaut32.dll functions, loaded once, when the first
// session is opened. When a library or a function is missing, `failure`
// holds the system error code and no session opens.
struct ComFunctions {
  DWORD failure = ERROR_SUCCESS;
  decltype(&::CoInitializeEx) initialize = nullptr;
  decltype(&::CoUninitialize) uninitialize = nullptr;
  decltype(&::CoInitializeSecurity) initializeSecurity = nullptr;
  decltype(&::CoCreateInstance) createInstance = nullptr;
  decltype(&::CoSetProxyBlanket) setProxyBlanket = nullptr;
  decltype(&::SysAllocString) allocString = nullptr;
  decltype(&::SysFreeString) freeString = nullptr;
  decltype(&::SysStringLen) stringLength = nullptr;
  decltype(&::VariantInit) variantInit = nullptr;
  decltype(&::VariantClear) variantClear = nullptr;
};

ComFunctions LoadCom() {
  ComFunctions com;
  UniqueModule ole(LoadSystemLibrary(L"ole32.dll"));
  UniqueModule automation(LoadSystemLibrary(L"oleaut32.dll"));
  com.failure = LoadFailure(ole && automation && FindFunction(ole.get(), "CoInitializeEx", com.initialize) &&
                            FindFunction(ole.get(), "CoUninitialize", com.uninitialize) &&
                            FindFunction(ole.get(), "CoInitializeSecurity", com.initializeSecurity) &&
                            FindFunction(ole.get(), "CoCreateInstance", com.createInstance) &&
                            FindFunction(ole.get(), "CoSetProxyBlanket", com.setProxyBlanket) &&
                            FindFunction(automation.get(), "SysAllocString", com.allocString) &&
                            FindFunction(automation.get(), "SysFreeString", com.freeString) &&
                            FindFunction(automation.get(), "SysStringLen", com.stringLength) &&
                            FindFunction(automation.get(), "VariantInit", com.variantInit) &&
                            FindFunction(automation.get(), "VariantClear", com.variantClear));
  if (com.failure == ERROR_SUCCESS) {  // kept for the rest of the process
    ole.release();
    automation.release();
  }
  return com;
}

// Only called once a session is open, that is with every function found.
const ComFunctions& Com() {
  static const ComFunctions com = LoadCom();
  return com;
}

template <typename Interface>
void ReleaseInterface(Interface* object) {
  object->Release();
}
inline void FreeBstr(BSTR text) { Com().freeString(text); }

using UniqueBstr = UniqueHandle<BSTR, &FreeBstr>;
using UniqueLocator = UniqueHandle<IWbemLocator*, &ReleaseInterface<IWbemLocator>>;
using UniqueServices = UniqueHandle<IWbemServices*, &ReleaseInterface<IWbemServices>>;
using UniqueEnumerator = UniqueHandle<IEnumWbemClassObject*, &ReleaseInterface<IEnumWbemClassObject>>;
using UniqueClassObject = UniqueHandle<IWbemClassObject*, &ReleaseInterface<IWbemClassObject>>;

int32_t Reported(HRESULT status) {
  if (FAILED(status)) ::SetLastError(static_cast<DWORD>(status));
  return static_cast<int32_t>(status);
}

class Win32ManagementObject : public platform::ManagementObject {
 public:
  explicit Win32ManagementObject(IWbemClassObject* object) : object_(object) {}
  int32_t Get(const std::wstring& property, std::optional<std::wstring>& text) override {
    VARIANT value;
    Com().variantInit(&value);
    const HRESULT status = object_.get()->Get(property.c_str(), 0, &value, nullptr, nullptr);
    if (SUCCEEDED(status) && value.vt == VT_BSTR && value.bstrVal != nullptr) {
      text.emplace(value.bstrVal, Com().stringLength(value.bstrVal));
    }
    Com().variantClear(&value);
    return Reported(status);
  }

 private:
  UniqueClassObject object_;
};

// Uninitialises COM for the thread when destroyed; declared first in the
// session so that it goes last, after every interface.
struct ComApartment {
  ComApartment() = default;
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;
  ~ComApartment() { Com().uninitialize(); }
};

class Win32ManagementSession : public platform::ManagementSession {
 public:
  int32_t InitializeSecurity() override {
    return Reported(Com().initializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                                RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr));
  }
  int32_t CreateLocator() override {
    return Reported(Com().createInstance(kWbemLocatorClass, nullptr, CLSCTX_INPROC_SERVER, kWbemLocatorInterface,
                                            reinterpret_cast<void**>(locator_.put())));
  }
  int32_t Connect(const std::wstring& nameSpace) override {
    if (!locator_) return Reported(E_POINTER);
    UniqueBstr name(Com().allocString(nameSpace.c_str()));
    return Reported(locator_.get()->ConnectServer(name.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                                  services_.put()));
  }
  int32_t SetProxyBlanket() override {
    if (!services_) return Reported(E_POINTER);
    return Reported(Com().setProxyBlanket(services_.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                             RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE));
  }
  int32_t ExecQuery(const std::wstring& query) override {
    if (!services_) return Reported(E_POINTER);
    UniqueBstr language(Com().allocString(L"WQL"));
    UniqueBstr text(Com().allocString(query.c_str()));
    return Reported(services_.get()->ExecQuery(language.get(), text.get(),
                                               WBEM_FLAG_FORWARD_ONLY | WBEM_FLAG_RETURN_IMMEDIATELY, nullptr,
                                               enumerator_.put()));
  }
  int32_t Next(uint32_t timeoutMs, std::unique_ptr<platform::ManagementObject>& object) override {
    object.reset();
    if (!enumerator_) return Reported(E_POINTER);
    IWbemClassObject* raw = nullptr;
    ULONG returned = 0;
    const HRESULT status = enumerator_.get()->Next(static_cast<LONG>(timeoutMs), 1, &raw, &returned);
    if (returned != 0 && raw != nullptr) object = std::make_unique<Win32ManagementObject>(raw);
    return Reported(status);
  }

 private:
  ComApartment apartment_;
  UniqueLocator locator_;
  UniqueServices services_;
  UniqueEnumerator enumerator_;
};

}  // namespace

int32_t Win32ManagementQuery::Open(std::unique_ptr<platform::ManagementSession>& session) {
  const ComFunctions& com = Com();
  if (com.failure != ERROR_SUCCESS) return Reported(HRESULT_FROM_WIN32(com.failure));
  const HRESULT status = com.initialize(nullptr, COINIT_MULTITHREADED);
  // S_FALSE (already initialised on this thread) must be balanced too.
  if (SUCCEEDED(status)) session = std::make_unique<Win32ManagementSession>();
  return Reported(status);
}

}  // namespace zv::win32
