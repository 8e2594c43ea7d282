/*
 * Tests the web-service client against a fake internet, registry and clock. ComposeServiceUrl
 * joins a base URL, or a debug override, with the service endpoint and the method name.
 * CallWebService prints a TinyXML document, posts it URL-encoded as one encoded form field, and
 * returns 0, an error number or an HTTP status, along with the response text. Over HTTPS,
 * certificate and connect failures at send are retried once over plain HTTP, and the retry's
 * result is the call's result. A registry value can shorten each post's deadline, and
 * SendWebServiceReport posts to its own method and field.
 */
#include "update/WebServiceClient.h"

#include <tinyxml.h>

#include <optional>

#include "ServiceFixture.h"
#include "net/HttpWrapper.h"

namespace zv {
namespace {

using fakes::FakeInternet;
using Outcome = FakeInternet::Outcome;

// Without an override the built-in HTTPS base is used. An override replaces the whole base, host
// and path included.
TEST(ServiceUrl, BaseOrOverrideThenEndpointThenMethod) {
  struct Case {
    std::wstring override;
    std::wstring url;
  };
  const Case cases[] = {
      {L"", L"https://update.zarvo.example/Solvane/ZVSVWebservice.asmx/QuickCheck"},
      {L"http://127.0.0.1:8080/svc/", L"http://127.0.0.1:8080/svc/ZVSVWebservice.asmx/QuickCheck"},
      // Nothing is inserted: an override without its final slash glues on.
      {L"http://127.0.0.1:8080/svc", L"http://127.0.0.1:8080/svcZVSVWebservice.asmx/QuickCheck"},
  };
  for (const Case& c : cases) EXPECT_EQ(ComposeServiceUrl(c.override, kMethodQuickCheck), c.url);
}

// Document parses text into a TinyXML document. Call posts a QuickCheck document whose Version
// holds a blank and an escaped "<", and both show up in the encoded body.
class WebService : public ServiceFixture {
 protected:
  TiXmlDocument Document(const char* text) {
    TiXmlDocument document;
    document.Parse(text);
    return document;
  }
  int32_t Call(std::wstring& response) {
    TiXmlDocument document = Document("<QuickCheck><Version>a b&lt;c</Version></QuickCheck>");
    return CallWebService(fake.platform, document, kArgumentQuickCheck, kMethodQuickCheck, response);
  }
};

// AnswerQuickCheck scripts the service's reply; a single exchange shows that a successful post is
// not retried.
TEST_F(WebService, PostsTheDocumentEncodedTwiceAsOneFormField) {
  AnswerQuickCheck("<R/>");
  std::wstring response;
  ASSERT_EQ(Call(response), 0);
  const auto exchanges = fake.internet.Exchanges();
  ASSERT_EQ(exchanges.size(), 1u);
  EXPECT_EQ(exchanges[0].server, L"update.zarvo.example");
  EXPECT_EQ(exchanges[0].object, L"Solvane/ZVSVWebservice.asmx/QuickCheck");
  // Encoded once here and once by the form field: "<" travels as %253c, a
  // blank as %2b, the line feed as %250a, the printed "&lt;" as %2526lt%253b.
  EXPECT_EQ(exchanges[0].body,
            "QuickCheckXML=%253cQuickCheck%253e%250a%2b%2b%2b%2b%253cVersion%253ea%2bb%2526lt%253bc"
            "%253c%252fVersion%253e%250a%253c%252fQuickCheck%253e%250a");
  // DocumentOf undoes both encodings, showing that the document travels exactly as printed, with
  // four-space indents and a line feed after each element.
  EXPECT_EQ(DocumentOf(exchanges[0].body, "QuickCheckXML"),
            "<QuickCheck>\n    <Version>a b&lt;c</Version>\n</QuickCheck>\n");
  EXPECT_EQ(exchanges[0].agent, L"ZVSolvane");
}

TEST_F(WebService, DebugUrlOfTheProductReplacesTheBaseUrl) {
  // A DebugUrl_v2 value under the product's subkey replaces the base URL, and the log records the
  // full URL built from it.
  fake.registry.SetString(win::Hive::CurrentUser, L"Software\\Zarvo\\Zarvo Solvane\\Photo Tool", L"DebugUrl_v2",
                          L"http://127.0.0.1:8080/Solvane/");
  fake.internet.Script(L"127.0.0.1", 8080, kQuickCheckObject, Outcome::Answer(200, "ok"));
  std::wstring response;
  EXPECT_EQ(Call(response), 0);
  EXPECT_EQ(response, L"ok");
  const auto messages = fake.LogMessages();
  EXPECT_NE(std::find(messages.begin(), messages.end(),
                      "url to Webserver: http://127.0.0.1:8080/Solvane/ZVSVWebservice.asmx/QuickCheck"),
            messages.end());
}

// Which first results are tried a second time over plain HTTP.
TEST_F(WebService, OnlyCertificateAndConnectFailuresOverHttpsAreRetriedOverHttp) {
  struct Case {
    const char* name;
    std::wstring base;
    uint32_t firstError;   // at send; 0 = the first attempt answers with firstStatus
    uint32_t firstStatus;
    int attempts;
    int32_t result;
  };
  // Retried over HTTP: the four HTTPS send failures labelled as certificate or connect errors. Not
  // retried: a time-out, a connect failure when the base is already http, and an answered HTTP
  // status, which the call returns as its result.
  const Case cases[] = {
      {"untrusted CA", L"https://svc.test/S/", 12045, 0, 2, 0},
      {"expired certificate", L"https://svc.test/S/", 12037, 0, 2, 0},
      {"revocation failed", L"https://svc.test/S/", 12057, 0, 2, 0},
      {"cannot connect", L"https://svc.test/S/", 12029, 0, 2, 0},
      {"time-out", L"https://svc.test/S/", 12002, 0, 1, 12002},
      {"http cannot connect", L"http://svc.test/S/", 12029, 0, 1, 12029},
      {"status 500", L"https://svc.test/S/", 0, 500, 1, 500},
  };
  int host = 0;
  for (const Case& c : cases) {
    // Each case has a host of its own, so its exchanges are told apart.
    const std::wstring server = L"svc" + std::to_wstring(++host) + L".test";
    const size_t scheme = c.base.find(L"://") + 3;
    const std::wstring base = c.base.substr(0, scheme) + server + c.base.substr(c.base.find(L'/', scheme));
    // Each case overwrites the same value, so the call goes to this case's host.
    fake.registry.SetString(win::Hive::CurrentUser, L"Software\\Zarvo\\Zarvo Solvane", L"DebugUrl_v2", base);
    const std::wstring object = L"S/ZVSVWebservice.asmx/QuickCheck";
    if (c.firstError != 0) {
      fake.internet.Script(server, 0, object, Outcome::FailAt(Outcome::Failure::Send, c.firstError, L"failed"));
    } else {
      fake.internet.Script(server, 0, object, Outcome::Answer(c.firstStatus));
    }
    // The fake keeps every exchange made so far, so only those recorded after this count belong to
    // the case.
    const size_t before = fake.internet.Exchanges().size();
    std::wstring response;
    TiXmlDocument document = Document("<Q/>");
    const int32_t result = CallWebService(fake.platform, document, kArgumentQuickCheck, kMethodQuickCheck, response);
    const auto all = fake.internet.Exchanges();
    const std::vector<FakeInternet::Exchange> exchanges(all.begin() + before, all.end());
    ASSERT_EQ(static_cast<int>(exchanges.size()), c.attempts) << c.name;
    if (c.attempts == 2) {
      // The first attempt carries the secure flag and the retry does not, while the posted body
      // stays the same.
      EXPECT_NE(exchanges[0].connectFlags & platform::kInternetFlagSecure, 0u) << c.name;
      EXPECT_EQ(exchanges[1].connectFlags & platform::kInternetFlagSecure, 0u) << c.name;
      EXPECT_EQ(exchanges[1].body, exchanges[0].body) << c.name;
      // The fake scripts by host and path, so the retry meets the same failure.
      EXPECT_EQ(result, static_cast<int32_t>(c.firstError)) << c.name;
    } else {
      EXPECT_EQ(result, c.result) << c.name;
    }
  }
}

TEST_F(WebService, TheRetryLogsItsUrlAndTheSecondResultCounts) {
  fake.registry.SetString(win::Hive::CurrentUser, L"Software\\Zarvo\\Zarvo Solvane", L"DebugUrl_v2",
                          L"https://127.0.0.1:8443/Solvane/");
  fake.internet.Script(L"127.0.0.1", 8443, kQuickCheckObject,
                       Outcome::FailAt(Outcome::Failure::Send, 12045, L"The certificate authority is invalid"));
  std::wstring response;
  EXPECT_EQ(Call(response), 12045) << "the retry meets the same failure: its result is the call's";
  EXPECT_EQ(fake.internet.Exchanges().size(), 2u) << "never more than two attempts";
  EXPECT_EQ(response, L"The certificate authority is invalid");
  const auto levels = fake.LevelMessages();
  EXPECT_NE(std::find(levels.begin(), levels.end(),
                      "WAR Try to connect without SSL: http://127.0.0.1:8443/Solvane/ZVSVWebservice.asmx/QuickCheck"),
            levels.end());
  // Each attempt logs its result as an error line, so the same failure appears twice.
  EXPECT_EQ(std::count(levels.begin(), levels.end(), "ERR /QuickCheck result = 12045"), 2);
}

// The retry's own result is the call's: a retry over HTTP that is answered
// gives the answer, whatever the HTTPS attempt met.
TEST_F(WebService, ARetryThatIsAnsweredGivesItsAnswer) {
  fake.registry.SetString(win::Hive::CurrentUser, L"Software\\Zarvo\\Zarvo Solvane", L"DebugUrl_v2",
                          L"https://127.0.0.1:8443/Solvane/");
  // ScriptAttempts gives each attempt its own outcome: the HTTPS attempt fails and the HTTP retry
  // is answered.
  fake.internet.ScriptAttempts(
      L"127.0.0.1", 8443, kQuickCheckObject,
      {Outcome::FailAt(Outcome::Failure::Send, 12045, L"The certificate authority is invalid"),
       Outcome::Answer(200, Envelope("<R/>"))});
  std::wstring response;
  EXPECT_EQ(Call(response), 0);
  ASSERT_EQ(fake.internet.Exchanges().size(), 2u);
  EXPECT_NE(response.find(L"&lt;R/&gt;"), std::wstring::npos) << "the answer of the retry";
  const auto levels = fake.LevelMessages();
  // Each attempt logs its own result line: the failed one at error level and the answered one at
  // info level.
  EXPECT_EQ(std::count(levels.begin(), levels.end(), "ERR /QuickCheck result = 12045"), 1);
  EXPECT_EQ(std::count(levels.begin(), levels.end(), "INF /QuickCheck result = 0"), 1);
}

// The debug value only ever shortens a post's deadline, so a test can play a
// silent service in seconds; nothing makes a check wait longer.
TEST_F(WebService, TheDebugDeadlineValueCanOnlyShortenTheDeadline) {
  struct Case {
    const char* name;
    std::optional<platform::RegValue> stored;  // nothing: no value
    uint32_t deadlineMs;
    bool warned;
  };
  // Builds a REG_DWORD value from a number, with its four bytes in little-endian order.
  const auto dword = [](uint32_t v) {
    return platform::RegValue{win::kRegDword, {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                                               static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)}};
  };
  // Only a DWORD strictly between 0 and the 60000 ms default is used, and only then is the warning
  // logged. Zero, the default itself, a longer value and a text value all leave the default in
  // place.
  const Case cases[] = {
      {"no value", std::nullopt, 60000, false},
      {"shorter", dword(4000), 4000, true},
      {"one millisecond", dword(1), 1, true},
      {"zero", dword(0), 60000, false},
      {"the default itself", dword(60000), 60000, false},
      {"longer", dword(600000), 60000, false},
      {"text", platform::RegValue{win::kRegSz, {'4', 0, '0', 0, 0, 0}}, 60000, false},
  };
  const std::wstring client = L"Software\\Zarvo\\Zarvo Solvane";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake.registry.CreateKeyPath(win::Hive::CurrentUser, client);
    std::unique_ptr<platform::RegistryKey> key;
    fake.registry.OpenKey(win::Hive::CurrentUser, client, win::kKeyAllAccess, key);
    // The value is deleted first, so a case without a value does not inherit the previous case's
    // value.
    key->DeleteValue(L"DebugExchangeDeadlineMs");
    if (c.stored) fake.registry.SetRaw(win::Hive::CurrentUser, client, L"DebugExchangeDeadlineMs", c.stored->type,
                                       c.stored->data);
    AnswerQuickCheck("<R/>");
    const size_t before = fake.LevelMessages().size();
    std::wstring response;
    EXPECT_EQ(Call(response), 0);
    ASSERT_FALSE(fake.internet.SessionTimeouts().empty());
    // The deadline in force shows up as the last session time-out the fake recorded.
    EXPECT_EQ(fake.internet.SessionTimeouts().back(), c.deadlineMs);
    const auto all = fake.LevelMessages();
    const std::string warning = "WAR Web-service deadline shortened to " + std::to_string(c.deadlineMs) + " ms.";
    // Only log lines written during this case are searched for the warning.
    EXPECT_EQ(std::find(all.begin() + static_cast<std::ptrdiff_t>(before), all.end(), warning) != all.end(),
              c.warned);
  }
}

// A service that trickles its answer ends the call at the deadline with the
// time-out's result, which is not retried over plain HTTP.
TEST_F(WebService, ATricklingAnswerEndsTheCallAtTheDeadline) {
  // An endless answer read 8 bytes at a time, with the fake clock advancing 500 ms before each
  // read, so the reading outlasts the deadline without any real waiting.
  Outcome trickle = Outcome::Endless("<string>");
  trickle.readChunk = 8;
  trickle.beforeEachRead = [this] { fake.clock.Advance(500); };
  fake.internet.Script(kServer, 0, kQuickCheckObject, trickle);
  std::wstring response;
  EXPECT_EQ(Call(response), kPostTimedOut);
  EXPECT_EQ(response, kPostTimedOutMessage);
  // A single exchange: the time-out at the deadline is not retried over HTTP.
  EXPECT_EQ(fake.internet.Exchanges().size(), 1u);
  const auto levels = fake.LevelMessages();
  EXPECT_NE(std::find(levels.begin(), levels.end(), "ERR /QuickCheck result = 12002"), levels.end());
}

TEST_F(WebService, ReportsUseTheirOwnMethodAndField) {
  // A report takes the status document and posts it under ReportUpdateStatus in the
  // UpdateStatusXML field, not the QuickCheck ones.
  TiXmlDocument document = Document("<UpdateStatus><Status>-1</Status></UpdateStatus>");
  SendWebServiceReport(fake.platform, document, kMethodReportUpdateStatus, kArgumentUpdateStatus);
  const auto exchanges = fake.internet.Exchanges();
  ASSERT_EQ(exchanges.size(), 1u);
  EXPECT_EQ(exchanges[0].object, L"Solvane/ZVSVWebservice.asmx/ReportUpdateStatus");
  EXPECT_EQ(DocumentOf(exchanges[0].body, "UpdateStatusXML"),
            "<UpdateStatus>\n    <Status>-1</Status>\n</UpdateStatus>\n");
}

}  // namespace
}  // namespace zv
