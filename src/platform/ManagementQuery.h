#pragma once
// A query of the Windows management service (WMI), step by step so that the
// core can report each step on its own. Results are COM status codes
// (HRESULT: negative = failure).
//
// Ownership and thread: a session belongs to the thread that opened it; it
// holds COM initialised for that thread and every object obtained through it,
// and releases them all (and uninitialises COM) when destroyed. Objects
// handed out must be destroyed before their session.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zv::platform {

// One object of a query's answer.
class ManagementObject {
 public:
  virtual ~ManagementObject() = default;
  // IWbemClassObject::Get: the status, with text set only when the property
  // holds a text (a null or a number leaves it empty).
  virtual int32_t Get(const std::wstring& property, std::optional<std::wstring>& text) = 0;
};

class ManagementSession {
 public:
  virtual ~ManagementSession() = default;
  // CoInitializeSecurity: default authentication, impersonation, no descriptor.
  virtual int32_t InitializeSecurity() = 0;
  // CoCreateInstance of the WbemLocator, in-process.
  virtual int32_t CreateLocator() = 0;
  // IWbemLocator::ConnectServer to the namespace with the caller's credentials.
  virtual int32_t Connect(const std::wstring& nameSpace) = 0;
  // CoSetProxyBlanket on the services: NT authentication, call level, impersonation.
  virtual int32_t SetProxyBlanket() = 0;
  // IWbemServices::ExecQuery, "WQL", forward-only and return-immediately.
  virtual int32_t ExecQuery(const std::wstring& query) = 0;
  // IEnumWbemClassObject::Next for one object, waiting at most timeoutMs:
  // the status (WBEM_S_TIMEDOUT and WBEM_S_FALSE are positive), with object
  // null when none came back.
  virtual int32_t Next(uint32_t timeoutMs, std::unique_ptr<ManagementObject>& object) = 0;
};

class ManagementQuery {
 public:
  virtual ~ManagementQuery() = default;
  // CoInitializeEx for the multithreaded apartment: the status, with a
  // session only on success.
  virtual int32_t Open(std::unique_ptr<ManagementSession>& session) = 0;
};

}  // namespace zv::platform
