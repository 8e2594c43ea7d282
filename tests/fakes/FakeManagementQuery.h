#pragma once
// WMI in memory: a scripted answer of objects (each property a text, a
// non-text value, or a failing read), a status per step, and a count of the
// sessions still open, so tests see that every path releases COM.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/ManagementQuery.h"

namespace zv::fakes {

class FakeManagementQuery : public platform::ManagementQuery {
 public:
  enum class Step { Open, Security, Locator, Connect, Blanket, Query };

  struct Property {
    std::optional<std::wstring> text;  // nullopt: a value that is not a text (a null)
    int32_t status = 0;                // negative: the read fails
  };
  struct Object {
    std::map<std::wstring, Property> properties;  // missing names fail with WBEM_E_NOT_FOUND
  };
  // One answer of Next: an object or none, with the status Next returns.
  struct Answer {
    std::optional<Object> object;
    int32_t status = 0;
  };

  int32_t Open(std::unique_ptr<platform::ManagementSession>& session) override;

  // A Win32_Product object with the usual properties as texts.
  static Object Product(const std::wstring& code, const std::wstring& folder, const std::wstring& name,
                        const std::wstring& version = L"1.0", const std::wstring& language = L"1033");
  // Queues an object answered with status 0.
  void Add(Object object) { answers_.push_back({std::move(object), 0}); }
  // Queues a raw answer (a timeout, an error, an object with a status).
  // After the queue Next answers "no more objects" (WBEM_S_FALSE, no object).
  void AddAnswer(Answer answer) { answers_.push_back(std::move(answer)); }
  // The step answers with this status (negative: it fails).
  void FailStep(Step step, int32_t status) { failures_[step] = status; }

  // Called at the start of every Open (for tests that hold a lookup mid-way).
  std::function<void()> onOpen;

  // Sessions opened and not yet destroyed; objects alive.
  int OpenSessions() const { return openSessions_; }
  int LiveObjects() const { return liveObjects_; }
  int Sessions() const { return sessions_; }
  std::vector<std::wstring> Queries() const { return queries_; }
  std::vector<std::wstring> Namespaces() const { return namespaces_; }
  std::vector<uint32_t> Timeouts() const { return timeouts_; }

  // Internal: used by the session and object fakes.
  int32_t StatusOf(Step step) const;
  std::vector<Answer> answers_;
  std::map<Step, int32_t> failures_;
  int openSessions_ = 0;
  int liveObjects_ = 0;
  int sessions_ = 0;
  std::vector<std::wstring> queries_;
  std::vector<std::wstring> namespaces_;
  std::vector<uint32_t> timeouts_;
};

}  // namespace zv::fakes
