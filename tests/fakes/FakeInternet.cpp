#include "fakes/FakeInternet.h"

#include <algorithm>
#include <cstring>

namespace zv::fakes {
namespace {

using Failure = FakeInternet::Outcome::Failure;

class FakeRequest : public platform::HttpRequest {
 public:
  FakeRequest(FakeInternet& owner, size_t index, FakeInternet::Outcome outcome)
      : owner_(owner), index_(index), outcome_(std::move(outcome)) {}

  bool Send(const std::wstring& headers, const std::string& body, platform::InternetError& error) override {
    owner_.RecordSend(index_, headers, body);
    if (outcome_.failure == Failure::Send) {
      error = outcome_.error;
      return false;
    }
    error = {};
    sent_ = true;
    return true;
  }

  bool QueryStatusCode(uint32_t& status) override {
    if (!sent_ || outcome_.failure == Failure::Status) return false;
    status = outcome_.status;
    return true;
  }

  bool Read(char* buffer, uint32_t size, uint32_t& read) override {
    read = 0;
    if (outcome_.beforeEachRead) outcome_.beforeEachRead();
    if (!sent_) return false;
    if (outcome_.endless) return ReadEndless(buffer, size, read);
    size_t end = outcome_.body.size();
    if (outcome_.failure == Failure::Read) {
      if (delivered_ >= outcome_.readFailsAfter) return false;
      end = std::min(end, outcome_.readFailsAfter);
    }
    size_t count = std::min<size_t>(size, end - delivered_);
    if (outcome_.readChunk != 0) count = std::min(count, outcome_.readChunk);
    if (count != 0) std::memcpy(buffer, outcome_.body.data() + delivered_, count);
    delivered_ += count;
    read = static_cast<uint32_t>(count);
    return true;
  }

 private:
  bool ReadEndless(char* buffer, uint32_t size, uint32_t& read) {
    const std::string& pattern = outcome_.body.empty() ? kFiller : outcome_.body;
    size_t count = outcome_.readChunk != 0 ? std::min<size_t>(size, outcome_.readChunk) : size;
    for (size_t i = 0; i < count; ++i) buffer[i] = pattern[(delivered_ + i) % pattern.size()];
    delivered_ += count;
    read = static_cast<uint32_t>(count);
    return true;
  }

  inline static const std::string kFiller = "x";
  FakeInternet& owner_;
  size_t index_;
  FakeInternet::Outcome outcome_;
  bool sent_ = false;
  size_t delivered_ = 0;
};

class FakeConnection : public platform::HttpConnection {
 public:
  FakeConnection(FakeInternet& owner, size_t index) : owner_(owner), index_(index) {}

  std::unique_ptr<platform::HttpRequest> OpenRequest(const std::wstring& verb, const std::wstring& object,
                                                     uint32_t flags, platform::InternetError& error) override {
    size_t index = index_;
    FakeInternet::Outcome outcome = owner_.OpenExchange(index, verb, object, flags);
    if (outcome.failure == Failure::Open) {
      error = outcome.error;
      return nullptr;
    }
    error = {};
    return std::make_unique<FakeRequest>(owner_, index, std::move(outcome));
  }

 private:
  FakeInternet& owner_;
  size_t index_;
};

class FakeSession : public platform::InternetSession {
 public:
  FakeSession(FakeInternet& owner, std::wstring agent) : owner_(owner), agent_(std::move(agent)) {}

  std::unique_ptr<platform::HttpConnection> Connect(const std::wstring& server, uint16_t port, uint32_t flags,
                                                    platform::InternetError& error) override {
    const size_t index = owner_.BeginExchange(agent_, server, port, flags, error);
    if (index == SIZE_MAX) return nullptr;
    return std::make_unique<FakeConnection>(owner_, index);
  }

 private:
  FakeInternet& owner_;
  std::wstring agent_;
};

}  // namespace

FakeInternet::Outcome FakeInternet::Outcome::Answer(uint32_t status, std::string body) {
  Outcome outcome;
  outcome.status = status;
  outcome.body = std::move(body);
  return outcome;
}

FakeInternet::Outcome FakeInternet::Outcome::FailAt(Failure step, uint32_t code, std::wstring message) {
  Outcome outcome;
  outcome.failure = step;
  outcome.error = {code, std::move(message)};
  return outcome;
}

FakeInternet::Outcome FakeInternet::Outcome::ReadFailsAfter(size_t bytes, std::string body) {
  Outcome outcome = Answer(200, std::move(body));
  outcome.failure = Failure::Read;
  outcome.readFailsAfter = bytes;
  return outcome;
}

FakeInternet::Outcome FakeInternet::Outcome::Endless(std::string body) {
  Outcome outcome = Answer(200, std::move(body));
  outcome.endless = true;
  return outcome;
}

std::unique_ptr<platform::InternetSession> FakeInternet::OpenSession(const std::wstring& agent,
                                                                    uint32_t timeoutMs) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (sessionFails_) return nullptr;
  agents_.push_back(agent);
  timeouts_.push_back(timeoutMs);
  return std::make_unique<FakeSession>(*this, agent);
}

bool FakeInternet::IsConnected() {
  std::lock_guard<std::mutex> guard(mutex_);
  return connected_;
}

void FakeInternet::Script(const std::wstring& server, uint16_t port, const std::wstring& object, Outcome outcome) {
  std::lock_guard<std::mutex> guard(mutex_);
  outcomes_[Target{server, port, object}] = {std::move(outcome)};
}

void FakeInternet::ScriptAttempts(const std::wstring& server, uint16_t port, const std::wstring& object,
                                  std::vector<Outcome> outcomes) {
  if (outcomes.empty()) outcomes.push_back(Outcome::Answer(404));
  std::lock_guard<std::mutex> guard(mutex_);
  const Target target{server, port, object};
  outcomes_[target] = std::move(outcomes);
  attempts_.erase(target);
}

void FakeInternet::FailConnect(const std::wstring& server, uint16_t port, platform::InternetError error) {
  std::lock_guard<std::mutex> guard(mutex_);
  connectFailures_[{server, port}] = std::move(error);
}

void FakeInternet::SetSessionFails(bool fails) {
  std::lock_guard<std::mutex> guard(mutex_);
  sessionFails_ = fails;
}

void FakeInternet::SetConnected(bool connected) {
  std::lock_guard<std::mutex> guard(mutex_);
  connected_ = connected;
}

std::vector<std::wstring> FakeInternet::Agents() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return agents_;
}

std::vector<uint32_t> FakeInternet::SessionTimeouts() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return timeouts_;
}

std::vector<FakeInternet::Exchange> FakeInternet::Exchanges() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return exchanges_;
}

// SIZE_MAX when the connect fails.
size_t FakeInternet::BeginExchange(const std::wstring& agent, const std::wstring& server, uint16_t port, uint32_t flags,
                                   platform::InternetError& error) {
  std::lock_guard<std::mutex> guard(mutex_);
  Exchange exchange;
  exchange.agent = agent;
  exchange.server = server;
  exchange.port = port;
  exchange.connectFlags = flags;
  exchanges_.push_back(std::move(exchange));
  const auto failure = connectFailures_.find({server, port});
  if (failure != connectFailures_.end()) {
    error = failure->second;
    return SIZE_MAX;
  }
  error = {};
  return exchanges_.size() - 1;
}

// A second request on one connection becomes an exchange of its own; index
// is moved to it.
FakeInternet::Outcome FakeInternet::OpenExchange(size_t& index, const std::wstring& verb, const std::wstring& object,
                                                 uint32_t flags) {
  std::lock_guard<std::mutex> guard(mutex_);
  if (!exchanges_[index].verb.empty()) {
    Exchange again;
    again.agent = exchanges_[index].agent;
    again.server = exchanges_[index].server;
    again.port = exchanges_[index].port;
    again.connectFlags = exchanges_[index].connectFlags;
    exchanges_.push_back(std::move(again));
    index = exchanges_.size() - 1;
  }
  Exchange& exchange = exchanges_[index];
  exchange.verb = verb;
  exchange.object = object;
  exchange.openFlags = flags;
  const Target target{exchange.server, exchange.port, object};
  const auto scripted = outcomes_.find(target);
  Outcome outcome = Outcome::Answer(404);
  if (scripted != outcomes_.end()) {
    const size_t attempt = attempts_[target]++;
    outcome = scripted->second[std::min(attempt, scripted->second.size() - 1)];
  }
  exchange.opened = outcome.failure != Failure::Open;
  return outcome;
}

void FakeInternet::RecordSend(size_t index, const std::wstring& headers, const std::string& body) {
  std::lock_guard<std::mutex> guard(mutex_);
  Exchange& exchange = exchanges_[index];
  ++exchange.sends;
  exchange.headers = headers;
  exchange.body = body;
}

}  // namespace zv::fakes
