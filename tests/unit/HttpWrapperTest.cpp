// CHttpWrapper against the scripted Internet layer: form encoding, URL
// splitting, what reaches the layer, and every result code with its log lines.
#include "net/HttpWrapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeInternet.h"
#include "fakes/FakePlatform.h"
#include "log/Log.h"

namespace zv {
namespace {

using fakes::FakeInternet;
using Outcome = FakeInternet::Outcome;
using Failure = Outcome::Failure;

constexpr wchar_t kHost[] = L"update.zarvo.test";
constexpr wchar_t kObject[] = L"Solvane/ZVSVWebservice.asmx/QuickCheck";
constexpr wchar_t kHttpsUrl[] = L"https://update.zarvo.test/Solvane/ZVSVWebservice.asmx/QuickCheck";
constexpr wchar_t kHttpUrl[] = L"http://update.zarvo.test/Solvane/ZVSVWebservice.asmx/QuickCheck";
constexpr wchar_t kFormHeader[] = L"Content-Type: application/x-www-form-urlencoded";
constexpr uint32_t kSecure = platform::kInternetFlagSecure;
constexpr uint32_t kExisting = platform::kInternetFlagExistingConnect;
// "Can´t" as the log file holds it: U+00B4 is the single byte 0xB4.
const std::string kCant = "Can\xB4t";

TEST(EncodeFormValue, EncodesEachUtf16Unit) {
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"1.0 beta", L"1%2e0+beta"},
      {L"AZaz09", L"AZaz09"},
      {L"-._~", L"%2d%2e%5f%7e"},
      {L"a\nb", L"a%0ab"},
      {L"\x01", L"%01"},
      {L"<&=%+>", L"%3c%26%3d%25%2b%3e"},
      {L"\u00FC", L"%fc"},
      {L"\u0100", L"%100"},
      {L"\u20AC", L"%20ac"},
      {L"\U0001F600", L"%d83d%de00"},
      {L"", L""},
  };
  for (const auto& [text, encoded] : cases) {
    EXPECT_EQ(EncodeFormValue(text), encoded) << "text of " << text.size() << " units";
  }
}

TEST(EncodeFormValue, TwiceEncodesThePercentSignsOfTheFirstPass) {
  EXPECT_EQ(EncodeFormValue(EncodeFormValue(L"a b<c")), L"a%2bb%253cc");
}

TEST(ExtractServerAndObject, SplitsSchemeServerPortAndObject) {
  struct Case {
    std::wstring url;
    std::wstring server;
    std::wstring object;
    bool https;
    uint16_t port;
  };
  const std::vector<Case> cases = {
      {L"https://H/a/b.asmx/M", L"H", L"a/b.asmx/M", true, 0},
      {L"http://H/a/b.asmx/M", L"H", L"a/b.asmx/M", false, 0},
      {L"H/a/b", L"H", L"a/b", false, 0},
      {L"https://H", L"H", L"", true, 0},
      {L"http://H/", L"H", L"", false, 0},
      {L"https://127.0.0.1:8443/Solvane/x", L"127.0.0.1", L"Solvane/x", true, 8443},
      {L"http://127.0.0.1:8080/Solvane/", L"127.0.0.1", L"Solvane/", false, 8080},
      {L"http://H:1", L"H", L"", false, 1},
      {L"http://H:65535/x", L"H", L"x", false, 65535},
      {L"HTTPS://H:8443/x", L"H", L"x", true, 8443},
      {L"Http://H/x", L"H", L"x", false, 0},
      {L"http://H:08080/x", L"H", L"x", false, 8080},
      {L"http://[::1]:8080/x", L"[::1]", L"x", false, 8080},
      // Not a port: the text stays part of the server name.
      {L"http://H:65536/x", L"H:65536", L"x", false, 0},
      {L"http://H:0/x", L"H:0", L"x", false, 0},
      {L"http://H:/x", L"H:", L"x", false, 0},
      {L"http://H:80a/x", L"H:80a", L"x", false, 0},
      {L"http://H:-1/x", L"H:-1", L"x", false, 0},
      {L"http://H:123456/x", L"H:123456", L"x", false, 0},
      {L"http://[::1]/x", L"[::1]", L"x", false, 0},
      // The path's colon is not the server's.
      {L"http://H/a:80", L"H", L"a:80", false, 0},
      // The scheme test looks anywhere in the text and then cuts blindly.
      {L"example.com/ahttpb", L".com", L"ahttpb", false, 0},
      {L"http://H/x?next=https://G", L"", L"x?next=https://G", true, 0},
      {L"https", L"", L"", true, 0},
      {L"http", L"", L"", false, 0},
      {L"", L"", L"", false, 0},
  };
  for (const auto& c : cases) {
    const ServerAndObject parts = ExtractServerAndObject(c.url);
    const std::string url(c.url.begin(), c.url.end());
    EXPECT_EQ(parts.server, c.server) << url;
    EXPECT_EQ(parts.object, c.object) << url;
    EXPECT_EQ(parts.https, c.https) << url;
    EXPECT_EQ(parts.port, c.port) << url;
  }
}

// The fake platform's log, opened so that each test sees only its own lines,
// and a scripted Internet layer owned by the test.
class HttpWrapperTest : public fakes::FakePlatformFixture {
 protected:
  void SetUp() override {
    FakePlatformFixture::SetUp();
    OpenLog(L"HttpTest");
    mark_ = fake.LevelMessages().size();
  }

  // "<level> <message>" for each line logged since SetUp.
  std::vector<std::string> Logged() const {
    const std::vector<std::string> all = fake.LevelMessages();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(mark_), all.end());
  }

  FakeInternet internet;

 private:
  size_t mark_ = 0;
};

TEST_F(HttpWrapperTest, AddPostArgumentJoinsEncodedFieldsWithAmpersands) {
  internet.Script(kHost, 0, kObject, Outcome::Answer(200, "ok"));
  CHttpWrapper http(internet, fake.clock, L"ZVSolvane");
  EXPECT_EQ(http.AddPostArgument(L"a", L"1"), 1);
  EXPECT_EQ(http.AddPostArgument(L"b", L"2"), 1);
  EXPECT_EQ(http.AddPostArgument(L"n.x", L"1.0 beta"), 1);
  std::wstring response;
  ASSERT_EQ(http.PostUrl(kHttpsUrl, response), 0);
  ASSERT_EQ(internet.Exchanges().size(), 1u);
  EXPECT_EQ(internet.Exchanges()[0].body, "a=1&b=2&n.x=1%2e0+beta");
}

TEST_F(HttpWrapperTest, PostReachesTheLayerWithSchemeFlagsPortAndForm) {
  struct Case {
    std::wstring url;
    std::wstring server;
    uint16_t port;
    std::wstring object;
    uint32_t connectFlags;
    uint32_t openFlags;
  };
  const std::vector<Case> cases = {
      {kHttpsUrl, kHost, 0, kObject, kSecure, kExisting | kSecure},
      {kHttpUrl, kHost, 0, kObject, 0, kExisting},
      {L"http://127.0.0.1:8080/Solvane/ZVSVWebservice.asmx/QuickCheck", L"127.0.0.1", 8080, kObject, 0, kExisting},
      {L"https://127.0.0.1:8443/svc", L"127.0.0.1", 8443, L"svc", kSecure, kExisting | kSecure},
  };
  for (const auto& c : cases) {
    FakeInternet layer;
    layer.Script(c.server, c.port, c.object, Outcome::Answer(200, "<r/>"));
    CHttpWrapper http(layer, fake.clock, L"ZVSolvane");
    http.AddPostArgument(L"QuickCheckXML", L"<x a=\"1\"/>");
    std::wstring response;
    const std::string url(c.url.begin(), c.url.end());
    EXPECT_EQ(http.PostUrl(c.url, response), 0) << url;
    EXPECT_EQ(response, L"<r/>") << url;
    EXPECT_EQ(layer.Agents(), std::vector<std::wstring>{L"ZVSolvane"}) << url;
    const auto exchanges = layer.Exchanges();
    ASSERT_EQ(exchanges.size(), 1u) << url;
    const FakeInternet::Exchange& e = exchanges[0];
    EXPECT_EQ(e.server, c.server) << url;
    EXPECT_EQ(e.port, c.port) << url;
    EXPECT_EQ(e.connectFlags, c.connectFlags) << url;
    EXPECT_EQ(e.verb, L"POST") << url;
    EXPECT_EQ(e.object, c.object) << url;
    EXPECT_EQ(e.openFlags, c.openFlags) << url;
    EXPECT_EQ(e.sends, 1) << url;
    EXPECT_EQ(e.headers, kFormHeader) << url;
    EXPECT_EQ(e.body, "QuickCheckXML=%3cx+a%3d%221%22%2f%3e") << url;
  }
  EXPECT_EQ(Logged(), std::vector<std::string>{});
}

TEST_F(HttpWrapperTest, ResultCodesResponsesAndLogLines) {
  const std::string before = "before";
  struct Case {
    const char* name;
    Outcome outcome;
    platform::InternetError connectError;  // code 0 with a message: no connection object
    bool failConnect;
    int result;
    std::wstring response;
    std::vector<std::string> logged;
  };
  const std::wstring unreachable = L"A connection with the server could not be established";
  const std::vector<Case> cases = {
      {"200 with bytes above 0x7F as single units", Outcome::Answer(200, std::string("A\x80\xFC\xFFz", 5)), {}, false,
       0, L"A\u0080\u00FC\u00FFz", {}},
      {"200 with an empty body clears the response", Outcome::Answer(200, ""), {}, false, 0, L"", {}},
      {"500 leaves the response", Outcome::Answer(500, "<html>error</html>"), {}, false, 500, L"before", {}},
      {"unreachable server", Outcome::FailAt(Failure::Send, 12029, unreachable), {}, false, 12029, unreachable,
       {"ERR send the request failed because: A connection with the server could not be established",
        "ERR A connection with the server could not be established"}},
      {"request not sent", Outcome::FailAt(Failure::Send), {}, false, 1, L"before",
       {"ERR " + kCant + " send request."}},
      {"connect raises", Outcome::Answer(200), {12007, L"The server name could not be resolved"}, true, 12007,
       L"The server name could not be resolved",
       {"ERR extract server and objects failed because: The server name could not be resolved"}},
      {"no connection object", Outcome::Answer(200), {}, true, 1, L"before",
       {"ERR " + kCant + " get an httpConnection"}},
      {"open raises", Outcome::FailAt(Failure::Open, 12005, L"The URL is invalid"), {}, false, 12005,
       L"The URL is invalid", {"ERR open request failed because: The URL is invalid"}},
      {"no request object", Outcome::FailAt(Failure::Open), {}, false, 1, L"before",
       {"ERR " + kCant + " open Http request."}},
      {"status not readable", Outcome::FailAt(Failure::Status), {}, false, 2, L"before",
       {"ERR " + kCant + " read status code."}},
      {"read fails part-way", Outcome::ReadFailsAfter(3, "<answer/>"), {}, false, 1, L"before",
       {"ERR " + kCant + " read response."}},
      {"read fails at once", Outcome::ReadFailsAfter(0, "<answer/>"), {}, false, 1, L"before",
       {"ERR " + kCant + " read response."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeInternet layer;
    layer.Script(kHost, 0, kObject, c.outcome);
    if (c.failConnect) layer.FailConnect(kHost, 0, c.connectError);
    CHttpWrapper http(layer, fake.clock, L"ZVSolvane");
    http.AddPostArgument(L"QuickCheckXML", L"x");
    std::wstring response(before.begin(), before.end());
    const size_t mark = Logged().size();
    EXPECT_EQ(http.PostUrl(kHttpsUrl, response), c.result);
    EXPECT_EQ(response, c.response);
    const std::vector<std::string> all = Logged();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end()), c.logged);
  }
}

TEST_F(HttpWrapperTest, ReadsBodiesLongerThanOneReadWhateverTheLayerHandsOut) {
  std::string body;
  for (int i = 0; i < 10000; ++i) body.push_back(static_cast<char>(i % 251));
  for (size_t chunk : {size_t{0}, size_t{1}, size_t{7}, size_t{4096}}) {
    FakeInternet layer;
    Outcome outcome = Outcome::Answer(200, body);
    outcome.readChunk = chunk;
    layer.Script(kHost, 0, kObject, outcome);
    CHttpWrapper http(layer, fake.clock, L"ZVSolvane");
    http.AddPostArgument(L"a", L"1");
    std::wstring response = L"old text";
    ASSERT_EQ(http.PostUrl(kHttpsUrl, response), 0) << chunk;
    ASSERT_EQ(response.size(), body.size()) << chunk;
    for (size_t i = 0; i < body.size(); ++i) {
      ASSERT_EQ(static_cast<uint32_t>(response[i]), static_cast<unsigned char>(body[i])) << chunk << " at " << i;
    }
  }
}

// A large or endless answer is not collected: past the limit the post fails
// like an unreadable body, and reading stops there.
TEST_F(HttpWrapperTest, AnswersLongerThanTheLimitFailAsUnreadable) {
  struct Case {
    const char* name;
    Outcome outcome;
    int result;
  };
  const std::string limit(kMaxResponseBytes, 'a');
  Outcome trickle = Outcome::Endless("<x/>");
  trickle.readChunk = 100;
  const Case cases[] = {
      {"exactly the limit", Outcome::Answer(200, limit), 0},
      {"one byte more", Outcome::Answer(200, limit + "b"), 1},
      {"endless", Outcome::Endless(), 1},
      {"endless in small pieces", trickle, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeInternet layer;
    Outcome outcome = c.outcome;
    size_t reads = 0;
    outcome.beforeEachRead = [&reads] { ++reads; };
    layer.Script(kHost, 0, kObject, outcome);
    CHttpWrapper http(layer, fake.clock, L"ZVSolvane");
    http.AddPostArgument(L"a", L"1");
    std::wstring response = L"kept";
    const size_t mark = Logged().size();
    ASSERT_EQ(http.PostUrl(kHttpsUrl, response), c.result);
    const std::vector<std::string> all = Logged();
    const std::vector<std::string> logged(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end());
    if (c.result == 0) {
      EXPECT_EQ(response.size(), kMaxResponseBytes);
      EXPECT_TRUE(logged.empty());
      continue;
    }
    EXPECT_EQ(response, L"kept");
    EXPECT_EQ(logged, (std::vector<std::string>{"ERR The response is longer than 4194304 bytes.",
                                                "ERR " + kCant + " read response."}));
    const size_t chunk = c.outcome.readChunk != 0 ? c.outcome.readChunk : 4096;
    EXPECT_LE(reads, kMaxResponseBytes / chunk + 2) << "reading stops at the limit";
  }
}

// A post ends at its deadline however slowly the answer comes: an endless
// trickle and a finite one that is too slow fail as a time-out of the layer
// does; a slow but live answer inside the deadline completes. The deadline is
// also the session's time-out for the layer's own waits.
TEST_F(HttpWrapperTest, APostEndsAtItsDeadlineAsATimeOutDoes) {
  struct Case {
    const char* name;
    Outcome outcome;
    int64_t msPerRead;
    uint32_t deadlineMs;
    int result;
  };
  Outcome trickle = Outcome::Endless("<string>x");
  trickle.readChunk = 16;
  Outcome slow = Outcome::Answer(200, std::string(2000, 's'));
  slow.readChunk = 100;  // 20 reads with data and the one that finds the end
  const Case cases[] = {
      {"endless trickle", trickle, 1000, kExchangeDeadlineMs, kPostTimedOut},
      {"slow but live", slow, 2000, kExchangeDeadlineMs, kPostOk},
      {"the same answer under a shorter deadline", slow, 2000, 10000, kPostTimedOut},
      {"just inside the deadline", slow, 2000, 42000, kPostOk},
      {"just past the deadline", slow, 2000, 41999, kPostTimedOut},
      {"a read the layer gives up after waiting out its time-out", Outcome::ReadFailsAfter(0, "<x/>"), 60001,
       kExchangeDeadlineMs, kPostTimedOut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeInternet layer;
    Outcome outcome = c.outcome;
    int reads = 0;
    outcome.beforeEachRead = [&] {
      ++reads;
      fake.clock.Advance(c.msPerRead);
    };
    layer.Script(kHost, 0, kObject, outcome);
    CHttpWrapper http(layer, fake.clock, L"ZVSolvane", c.deadlineMs);
    http.AddPostArgument(L"a", L"1");
    std::wstring response = L"kept";
    const size_t mark = Logged().size();
    EXPECT_EQ(http.PostUrl(kHttpsUrl, response), c.result);
    EXPECT_EQ(layer.SessionTimeouts(), std::vector<uint32_t>{c.deadlineMs});
    const std::vector<std::string> all = Logged();
    const std::vector<std::string> logged(all.begin() + static_cast<std::ptrdiff_t>(mark), all.end());
    if (c.result == kPostOk) {
      EXPECT_EQ(response, std::wstring(2000, L's'));
      EXPECT_TRUE(logged.empty());
      continue;
    }
    EXPECT_EQ(response, kPostTimedOutMessage);
    EXPECT_EQ(logged, std::vector<std::string>{"ERR No complete answer within " + std::to_string(c.deadlineMs) +
                                               " ms."});
    EXPECT_LE(reads, static_cast<int>(c.deadlineMs / c.msPerRead) + 1) << "reading stops at the deadline";
  }
}

TEST_F(HttpWrapperTest, SecondPostSendsTheSameFormAgainAfterAFailure) {
  // The web-service client's retry: HTTPS fails on the certificate, plain HTTP answers.
  internet.Script(kHost, 0, kObject, Outcome::Answer(200, "second"));
  internet.Script(L"secure.zarvo.test", 0, kObject, Outcome::FailAt(Failure::Send, 12045, L"invalid CA"));
  CHttpWrapper http(internet, fake.clock, L"ZVSolvane");
  http.AddPostArgument(L"QuickCheckXML", L"a b<c");
  std::wstring response;
  EXPECT_EQ(http.PostUrl(L"https://secure.zarvo.test/Solvane/ZVSVWebservice.asmx/QuickCheck", response), 12045);
  EXPECT_EQ(response, L"invalid CA");
  EXPECT_EQ(http.PostUrl(kHttpUrl, response), 0);
  EXPECT_EQ(response, L"second");
  EXPECT_EQ(http.PostUrl(kHttpUrl, response), 0);

  const auto exchanges = internet.Exchanges();
  ASSERT_EQ(exchanges.size(), 3u);
  EXPECT_EQ(exchanges[0].connectFlags, kSecure);
  EXPECT_EQ(exchanges[0].openFlags, kExisting | kSecure);
  for (const auto& e : exchanges) {
    EXPECT_EQ(e.sends, 1);
    EXPECT_EQ(e.headers, kFormHeader);
    EXPECT_EQ(e.body, "QuickCheckXML=a+b%3cc");
    EXPECT_EQ(e.object, kObject);
  }
  EXPECT_EQ(exchanges[1].connectFlags, 0u);
  EXPECT_EQ(exchanges[1].openFlags, kExisting);
  EXPECT_EQ(exchanges[2].openFlags, kExisting);
  // One session for the object's whole life.
  EXPECT_EQ(internet.Agents().size(), 1u);
}

TEST_F(HttpWrapperTest, WithoutASessionEveryPostFails) {
  internet.SetSessionFails(true);
  internet.Script(kHost, 0, kObject, Outcome::Answer(200, "ok"));
  CHttpWrapper http(internet, fake.clock, L"ZVSolvane");
  http.AddPostArgument(L"a", L"1");
  std::wstring response = L"kept";
  EXPECT_EQ(http.PostUrl(kHttpsUrl, response), 1);
  EXPECT_EQ(http.PostUrl(kHttpUrl, response), 1);
  EXPECT_EQ(response, L"kept");
  EXPECT_TRUE(internet.Exchanges().empty());
  const std::string line = "ERR " + kCant + " open an Internet session.";
  EXPECT_EQ(Logged(), (std::vector<std::string>{line, line}));
}

TEST_F(HttpWrapperTest, EmptyFormIsNotSentAndItsStatusCannotBeRead) {
  internet.Script(kHost, 0, kObject, Outcome::Answer(200, "ok"));
  CHttpWrapper http(internet, fake.clock, L"ZVSolvane");
  std::wstring response;
  EXPECT_EQ(http.PostUrl(kHttpsUrl, response), 2);
  ASSERT_EQ(internet.Exchanges().size(), 1u);
  EXPECT_EQ(internet.Exchanges()[0].sends, 0);
  EXPECT_EQ(Logged(), std::vector<std::string>{"ERR " + kCant + " read status code."});
}

TEST_F(HttpWrapperTest, FieldNameThatIsNotSingleByteTextIsNotSent) {
  internet.Script(kHost, 0, kObject, Outcome::Answer(200, "ok"));
  CHttpWrapper http(internet, fake.clock, L"ZVSolvane");
  http.AddPostArgument(L"\u20AC", L"1");
  std::wstring response = L"kept";
  EXPECT_EQ(http.PostUrl(kHttpsUrl, response), 1);
  EXPECT_EQ(response, L"kept");
  ASSERT_EQ(internet.Exchanges().size(), 1u);
  EXPECT_EQ(internet.Exchanges()[0].sends, 0);
  EXPECT_EQ(Logged(), std::vector<std::string>{"ERR " + kCant + " send request."});
}

TEST_F(HttpWrapperTest, LayerMessagesAreLoggedAsTextNotAsFormats) {
  const std::wstring message = L"100% failed %s %d";
  internet.Script(kHost, 0, kObject, Outcome::FailAt(Failure::Send, 12002, message));
  CHttpWrapper http(internet, fake.clock, L"ZVSolvane");
  http.AddPostArgument(L"a", L"1");
  std::wstring response;
  EXPECT_EQ(http.PostUrl(kHttpsUrl, response), 12002);
  EXPECT_EQ(response, message);
  EXPECT_EQ(Logged(), (std::vector<std::string>{"ERR send the request failed because: 100% failed %s %d",
                                                "ERR 100% failed %s %d"}));
}

}  // namespace
}  // namespace zv
