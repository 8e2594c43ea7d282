#pragma once
// A scripted Internet layer. Each server, port and object path gets an
// outcome (a status with a body, or a failure at one step); connect failures
// belong to a server and port. Every exchange is recorded as it goes.
//
// Behaviour the tests may rely on:
// - OpenSession yields a session unless SetSessionFails(true); the agent and
//   the time-out of each opened session are kept (Agents(), SessionTimeouts()).
// - Connect fails only for a server and port given to FailConnect: with the
//   error given, or with a null connection and code 0 when its code is 0.
// - OpenRequest, Send, QueryStatusCode and Read follow the outcome scripted
//   for server, port and object (and, with ScriptAttempts, for the how-many-th
//   attempt at it). An object nobody scripted answers status
//   404 with an empty body, like a server that does not know the path.
// - QueryStatusCode and Read fail on a request that was not sent, as the
//   Internet layer does.
// - Read hands out at most the size asked for (and at most the outcome's
//   readChunk when that is not 0); 0 bytes at the end of the body, never
//   for an endless one. beforeEachRead runs first on every Read.
// - Thread-safe; the fake must outlive every session it handed out.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "platform/Internet.h"

namespace zv::fakes {

class FakeInternet : public platform::Internet {
 public:
  struct Outcome {
    enum class Failure {
      None,
      Open,    // OpenRequest fails with error (null and code 0 when error.code is 0)
      Send,    // Send fails with error (false and code 0, "not sent", when error.code is 0)
      Status,  // QueryStatusCode returns false
      Read,    // Read fails once readFailsAfter bytes of the body have been handed out
    };
    uint32_t status = 200;
    std::string body;
    Failure failure = Failure::None;
    platform::InternetError error;
    size_t readFailsAfter = 0;
    size_t readChunk = 0;  // most bytes one Read hands out; 0: as many as asked
    bool endless = false;  // the body never ends: after it, its bytes again ('x' when it is empty)
    std::function<void()> beforeEachRead;  // called at each Read (a test advances its clock here)

    static Outcome Answer(uint32_t status, std::string body = {});
    static Outcome FailAt(Failure step, uint32_t code = 0, std::wstring message = {});
    static Outcome ReadFailsAfter(size_t bytes, std::string body);
    static Outcome Endless(std::string body = {});
  };

  // One exchange: filled in step by step (connect, open, send).
  struct Exchange {
    std::wstring agent;
    std::wstring server;
    uint16_t port = 0;
    uint32_t connectFlags = 0;
    bool opened = false;  // a request object was handed out
    std::wstring verb;
    std::wstring object;
    uint32_t openFlags = 0;
    int sends = 0;  // Send calls on the request
    std::wstring headers;
    std::string body;
  };

  std::unique_ptr<platform::InternetSession> OpenSession(const std::wstring& agent, uint32_t timeoutMs) override;
  bool IsConnected() override;

  void Script(const std::wstring& server, uint16_t port, const std::wstring& object, Outcome outcome);
  // One outcome per attempt at the target, in order: the first request to it
  // gets the first outcome, the next the second, and so on; once they are
  // used up the last one stays. Replaces what Script set for the target.
  void ScriptAttempts(const std::wstring& server, uint16_t port, const std::wstring& object,
                      std::vector<Outcome> outcomes);
  void FailConnect(const std::wstring& server, uint16_t port, platform::InternetError error);
  void SetSessionFails(bool fails);
  void SetConnected(bool connected);

  std::vector<std::wstring> Agents() const;
  std::vector<uint32_t> SessionTimeouts() const;  // of each opened session, in order
  std::vector<Exchange> Exchanges() const;

  // Used by the fake's own session, connection and request objects.
  size_t BeginExchange(const std::wstring& agent, const std::wstring& server, uint16_t port, uint32_t flags,
                       platform::InternetError& error);
  Outcome OpenExchange(size_t& index, const std::wstring& verb, const std::wstring& object, uint32_t flags);
  void RecordSend(size_t index, const std::wstring& headers, const std::string& body);

 private:
  using Target = std::tuple<std::wstring, uint16_t, std::wstring>;

  mutable std::mutex mutex_;
  std::map<Target, std::vector<Outcome>> outcomes_;  // never empty per target
  std::map<Target, size_t> attempts_;
  std::map<std::pair<std::wstring, uint16_t>, platform::InternetError> connectFailures_;
  bool sessionFails_ = false;
  bool connected_ = true;
  std::vector<std::wstring> agents_;
  std::vector<uint32_t> timeouts_;
  std::vector<Exchange> exchanges_;
};

}  // namespace zv::fakes
