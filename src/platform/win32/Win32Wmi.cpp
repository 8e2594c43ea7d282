#include "platform/win32/Win32Wmi.h"

#include <windows.h>
#include <objbase.h>
#include <oleauto.h>
#include <wbemidl.h>

#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {
namespace {

template <typename Interface>
void ReleaseInterface(Interface* object) {
  object->Release();
}
inline void FreeBstr(BSTR text) { ::SysFreeString(text); }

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
    ::VariantInit(&value);
    const HRESULT status = object_.get()->Get(property.c_str(), 0, &value, nullptr, nullptr);
    if (SUCCEEDED(status) && value.vt == VT_BSTR && value.bstrVal != nullptr) {
      text.emplace(value.bstrVal, ::SysStringLen(value.bstrVal));
    }
    ::VariantClear(&value);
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
  ~ComApartment() { ::CoUninitialize(); }
};

class Win32ManagementSession : public platform::ManagementSession {
 public:
  int32_t InitializeSecurity() override {
    return Reported(::CoInitializeSecurity(nullptr, -1, nullptr, nullptr, RPC_C_AUTHN_LEVEL_DEFAULT,
                                           RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE, nullptr));
  }
  int32_t CreateLocator() override {
    return Reported(::CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                       reinterpret_cast<void**>(locator_.put())));
  }
  int32_t Connect(const std::wstring& nameSpace) override {
    if (!locator_) return Reported(E_POINTER);
    UniqueBstr name(::SysAllocString(nameSpace.c_str()));
    return Reported(locator_.get()->ConnectServer(name.get(), nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                                  services_.put()));
  }
  int32_t SetProxyBlanket() override {
    if (!services_) return Reported(E_POINTER);
    return Reported(::CoSetProxyBlanket(services_.get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr,
                                        RPC_C_AUTHN_LEVEL_CALL, RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE));
  }
  int32_t ExecQuery(const std::wstring& query) override {
    if (!services_) return Reported(E_POINTER);
    UniqueBstr language(::SysAllocString(L"WQL"));
    UniqueBstr text(::SysAllocString(query.c_str()));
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
  const HRESULT status = ::CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  // S_FALSE (already initialised on this thread) must be balanced too.
  if (SUCCEEDED(status)) session = std::make_unique<Win32ManagementSession>();
  return Reported(status);
}

}  // namespace zv::win32
