#include "fakes/FakeManagementQuery.h"

#include <stdexcept>

namespace zv::fakes {
namespace {

constexpr int32_t kWbemSFalse = 1;
constexpr int32_t kWbemENotFound = static_cast<int32_t>(0x80041002u);

class FakeObject : public platform::ManagementObject {
 public:
  FakeObject(FakeManagementQuery& owner, FakeManagementQuery::Object object)
      : owner_(owner), object_(std::move(object)) {
    ++owner_.liveObjects_;
  }
  ~FakeObject() override { --owner_.liveObjects_; }
  int32_t Get(const std::wstring& property, std::optional<std::wstring>& text) override {
    auto found = object_.properties.find(property);
    if (found == object_.properties.end()) return kWbemENotFound;
    if (found->second.status < 0) return found->second.status;
    text = found->second.text;
    return found->second.status;
  }

 private:
  FakeManagementQuery& owner_;
  FakeManagementQuery::Object object_;
};

class FakeSession : public platform::ManagementSession {
 public:
  using Step = FakeManagementQuery::Step;
  explicit FakeSession(FakeManagementQuery& owner) : owner_(owner) {
    ++owner_.openSessions_;
    ++owner_.sessions_;
  }
  ~FakeSession() override {
    // Objects handed out must be gone before their session, as COM needs.
    if (owner_.liveObjects_ != 0) std::terminate();
    --owner_.openSessions_;
  }
  int32_t InitializeSecurity() override { return owner_.StatusOf(Step::Security); }
  int32_t CreateLocator() override {
    locator_ = owner_.StatusOf(Step::Locator) >= 0;
    return owner_.StatusOf(Step::Locator);
  }
  int32_t Connect(const std::wstring& nameSpace) override {
    if (!locator_) throw std::logic_error("Connect without a locator");
    owner_.namespaces_.push_back(nameSpace);
    connected_ = owner_.StatusOf(Step::Connect) >= 0;
    return owner_.StatusOf(Step::Connect);
  }
  int32_t SetProxyBlanket() override {
    if (!connected_) throw std::logic_error("SetProxyBlanket without services");
    return owner_.StatusOf(Step::Blanket);
  }
  int32_t ExecQuery(const std::wstring& query) override {
    if (!connected_) throw std::logic_error("ExecQuery without services");
    owner_.queries_.push_back(query);
    queried_ = owner_.StatusOf(Step::Query) >= 0;
    return owner_.StatusOf(Step::Query);
  }
  int32_t Next(uint32_t timeoutMs, std::unique_ptr<platform::ManagementObject>& object) override {
    if (!queried_) throw std::logic_error("Next without a query");
    owner_.timeouts_.push_back(timeoutMs);
    object.reset();
    if (next_ >= owner_.answers_.size()) return kWbemSFalse;
    const FakeManagementQuery::Answer& answer = owner_.answers_[next_++];
    if (answer.object) object = std::make_unique<FakeObject>(owner_, *answer.object);
    return answer.status;
  }

 private:
  FakeManagementQuery& owner_;
  bool locator_ = false;
  bool connected_ = false;
  bool queried_ = false;
  size_t next_ = 0;
};

}  // namespace

int32_t FakeManagementQuery::StatusOf(Step step) const {
  auto found = failures_.find(step);
  return found == failures_.end() ? 0 : found->second;
}

int32_t FakeManagementQuery::Open(std::unique_ptr<platform::ManagementSession>& session) {
  if (onOpen) onOpen();
  const int32_t status = StatusOf(Step::Open);
  if (status >= 0) session = std::make_unique<FakeSession>(*this);
  return status;
}

FakeManagementQuery::Object FakeManagementQuery::Product(const std::wstring& code, const std::wstring& folder,
                                                         const std::wstring& name, const std::wstring& version,
                                                         const std::wstring& language) {
  Object object;
  object.properties[L"IdentifyingNumber"].text = code;
  object.properties[L"InstallLocation"].text = folder;
  object.properties[L"Name"].text = name;
  object.properties[L"Version"].text = version;
  object.properties[L"InstallDate2"].text = L"20240102000000.000000-000";
  object.properties[L"Language"].text = language;
  return object;
}

}  // namespace zv::fakes
