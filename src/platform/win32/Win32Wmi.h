#pragma once
// The management-query interface over COM and WMI (IWbemLocator,
// IWbemServices, IEnumWbemClassObject). Each session initialises COM on the
// calling thread and, when destroyed, releases every interface it obtained
// and then uninitialises COM. A failing step also sets the thread's
// last-error code to its status, so that the system's text for it can be
// logged.
#include "platform/ManagementQuery.h"

namespace zv::win32 {

class Win32ManagementQuery : public platform::ManagementQuery {
 public:
  int32_t Open(std::unique_ptr<platform::ManagementSession>& session) override;
};

}  // namespace zv::win32
