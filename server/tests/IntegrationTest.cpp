// The service on real sockets: started in-process on free loopback ports,
// spoken to with the HTTP library's client and with raw sockets.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "RecordDump.h"
#include "RecordStore.h"
#include "ServerInstance.h"
#include "TestSupport.h"

namespace zv::server {
namespace {

constexpr const char* kForm = "application/x-www-form-urlencoded";
constexpr const char* kQuickCheckPath = "/Solvane/ZVSVWebservice.asmx/QuickCheck";
const std::string kBody(4000, 'b');

// Sends raw bytes and reads until the service closes or a second passes.
std::string RawExchange(int port, const std::string& bytes, bool closeEarly = false) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (!closeEarly) {
      timeval timeout{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
      char buffer[4096];
      ssize_t received = 0;
      while ((received = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<size_t>(received));
    }
  }
  ::close(fd);
  return answer;
}

// How a raw GET ended: the bytes received and whether the service closed
// the connection, reset it, or was still sending when `limit` bytes were in.
struct RawEnd {
  std::string bytes;
  enum { Closed, Reset, StillSending, TimedOut } how = TimedOut;
};

RawEnd RawGet(int port, const std::string& path, size_t limit) {
  RawEnd end;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: x\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    timeval timeout{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    char buffer[4096];
    for (;;) {
      const ssize_t received = ::recv(fd, buffer, sizeof buffer, 0);
      if (received > 0) {
        end.bytes.append(buffer, static_cast<size_t>(received));
        if (end.bytes.size() >= limit) {
          end.how = RawEnd::StillSending;
          break;
        }
        continue;
      }
      if (received == 0) end.how = RawEnd::Closed;
      if (received < 0) end.how = errno == ECONNRESET ? RawEnd::Reset : RawEnd::TimedOut;
      break;
    }
  }
  ::close(fd);
  return end;
}

class IntegrationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new test::TempFolder();
    folder_->Write("files/cut.bin", kBody);
    folder_->Write("files/drip.bin", kBody.substr(0, 300));
    folder_->Write("files/slow.bin", "slow");
    folder_->Write("files/reset.bin", kBody);
    folder_->Write("files/endless.bin", "endless ");
    folder_->Write("files/Banner/Banner_Photo_Tool_6.bmp", "BM");
    folder_->Write("catalogue.xml",
                   "<Catalogue><Product name='Photo Tool'><Version match='6.2.1'>"
                   "<MaxUpdateableProductVersionExistingOnServer>6.3.0</MaxUpdateableProductVersionExistingOnServer>"
                   "<SolvaneWorkerUrl>{base}ZVSolvaneWorker.exe</SolvaneWorkerUrl>"
                   "</Version></Product></Catalogue>");
    std::string error;
    Options options;
    options.port = 0;
    options.httpsPort = 0;
    options.databasePath = folder_->File("db.sqlite");
    options.cataloguePath = folder_->File("catalogue.xml");
    options.filesFolders = {folder_->File("files")};
    options.threads = 8;
    options.maxBodyBytes = 64 * 1024;
    for (const char* fault : {"cut.bin=cut:10", "drip.bin=drip:20:100", "slow.bin=delay:300", "reset.bin=reset:10", "endless.bin=endless",
                              "ZVSVWebservice.asmx/ReportUpgradeOfferStatus=status:500"}) {
      const std::string text = fault;
      const size_t equals = text.find('=');
      options.faults.emplace_back(text.substr(0, equals), *ParseFaultPlan(text.substr(equals + 1), error));
    }
    server_ = ServerInstance::Start(options, error).release();
    ASSERT_NE(server_, nullptr) << error;
  }

  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    delete folder_;
    folder_ = nullptr;
  }

  void SetUp() override { ASSERT_NE(server_, nullptr); }

  static httplib::Client Http() {
    httplib::Client client("127.0.0.1", server_->HttpPort());
    client.set_read_timeout(5, 0);
    return client;
  }

  static std::vector<Record> Stored(const std::string& method) {
    server_->store().Flush();
    std::vector<Record> records;
    std::string error;
    ReadRecords(folder_->File("db.sqlite"), {method, 0}, [&](const Record& r) { records.push_back(r); }, error);
    return records;
  }

  static test::TempFolder* folder_;
  static ServerInstance* server_;
};

test::TempFolder* IntegrationTest::folder_ = nullptr;
ServerInstance* IntegrationTest::server_ = nullptr;

TEST_F(IntegrationTest, AnswersQuickCheckOverHttpAndHttps) {
  const std::string body = test::FormBody("QuickCheckXML", test::QuickCheckDocument("Photo Tool", "6.2.1"));
  auto http = Http().Post(kQuickCheckPath, body, kForm);
  ASSERT_TRUE(http) << httplib::to_string(http.error());
  EXPECT_EQ(http->status, 200);
  EXPECT_NE(http->body.find("6.3.0"), std::string::npos);
  const std::string httpWorker = "http://127.0.0.1:" + std::to_string(server_->HttpPort()) + "/Solvane/ZVSolvaneWorker.exe";
  EXPECT_NE(http->body.find(httpWorker), std::string::npos) << http->body;

  httplib::SSLClient tls("127.0.0.1", server_->HttpsPort());
  tls.enable_server_certificate_verification(false);
  auto https = tls.Post(kQuickCheckPath, body, kForm);
  ASSERT_TRUE(https) << httplib::to_string(https.error());
  EXPECT_EQ(https->status, 200);
  EXPECT_NE(https->body.find("https://127.0.0.1:" + std::to_string(server_->HttpsPort()) + "/Solvane/"),
            std::string::npos);

  // The HTTPS port also answers plain HTTP, as a client's retry without TLS asks it.
  httplib::Client plainOnTls("127.0.0.1", server_->HttpsPort());
  auto retry = plainOnTls.Post(kQuickCheckPath, body, kForm);
  ASSERT_TRUE(retry) << httplib::to_string(retry.error());
  EXPECT_EQ(retry->status, 200);

  EXPECT_GE(Stored("QuickCheck").size(), 3u);
}

TEST_F(IntegrationTest, ItsCertificateIsNotTrusted) {
  httplib::SSLClient tls("127.0.0.1", server_->HttpsPort());
  tls.enable_server_certificate_verification(true);
  auto result = tls.Get("/Solvane/Banner/Banner_Photo_Tool_6.bmp");
  EXPECT_FALSE(result);
  EXPECT_EQ(result.error(), httplib::Error::SSLServerVerification);
}

TEST_F(IntegrationTest, StoresReportsAndAnswersFaultsPerPath) {
  auto update = Http().Post("/Solvane/ZVSVWebservice.asmx/ReportUpdateStatus",
                            test::FormBody("UpdateStatusXML", test::UpdateStatusDocument(4)), kForm);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->status, 200);
  const std::vector<Record> reports = Stored("ReportUpdateStatus");
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(FieldValue(reports.back(), "Status"), "4");

  auto offer = Http().Post("/Solvane/ZVSVWebservice.asmx/ReportUpgradeOfferStatus",
                           test::FormBody("UpgradeOfferStatusXML", "<UpgradeOfferStatus><Status>3</Status></UpgradeOfferStatus>"),
                           kForm);
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->status, 500);
  EXPECT_FALSE(Stored("ReportUpgradeOfferStatus").empty()) << "stored although the answer is a fault";
}

TEST_F(IntegrationTest, DeliversSlowDrippedAndCutBodies) {
  using Clock = std::chrono::steady_clock;
  auto started = Clock::now();
  auto slow = Http().Get("/Solvane/slow.bin");
  ASSERT_TRUE(slow);
  EXPECT_EQ(slow->body, "slow");
  EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(300));

  started = Clock::now();
  auto drip = Http().Get("/Solvane/drip.bin");
  ASSERT_TRUE(drip);
  EXPECT_EQ(drip->body, kBody.substr(0, 300));
  EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(40)) << "three pieces, 20 ms apart";

  const std::string cut = RawExchange(server_->HttpPort(), "GET /Solvane/cut.bin HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_NE(cut.find("Content-Length: 4000\r\n"), std::string::npos) << cut;
  EXPECT_EQ(cut.substr(cut.find("\r\n\r\n") + 4), kBody.substr(0, 10)) << "then the connection is closed";
  auto viaClient = Http().Get("/Solvane/cut.bin");
  EXPECT_FALSE(viaClient) << "an incomplete body is an error for a client";
}

TEST_F(IntegrationTest, ResetsMidBodyAndSendsAnEndlessBody) {
  const RawEnd reset = RawGet(server_->HttpPort(), "/Solvane/reset.bin", 1 << 20);
  EXPECT_EQ(reset.how, RawEnd::Reset) << reset.bytes;
  EXPECT_NE(reset.bytes.find("Content-Length: 4000\r\n"), std::string::npos) << reset.bytes;

  // Far more than the file holds, and still coming: the body repeats.
  const RawEnd endless = RawGet(server_->HttpPort(), "/Solvane/endless.bin", 256 * 1024);
  EXPECT_EQ(endless.how, RawEnd::StillSending);
  EXPECT_NE(endless.bytes.find("Transfer-Encoding: chunked"), std::string::npos);
  size_t pieces = 0;
  for (size_t at = endless.bytes.find("endless "); at != std::string::npos; at = endless.bytes.find("endless ", at + 1)) {
    ++pieces;
  }
  EXPECT_GT(pieces, 1000u) << "the eight-byte file again and again";

  // The service goes on serving after both.
  auto after = Http().Get("/Solvane/slow.bin");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->body, "slow");
}

TEST_F(IntegrationTest, SurvivesMalformedOversizedAndAbandonedRequests) {
  const int port = server_->HttpPort();
  const std::string head = std::string("POST ") + kQuickCheckPath +
                           " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-www-form-urlencoded\r\n";
  // Oversized: read, refused with 400, and the connection closed.
  const std::string oversized =
      RawExchange(port, head + "Content-Length: 200000\r\n\r\nQuickCheckXML=" + std::string(200000 - 14, 'a'));
  EXPECT_EQ(oversized.rfind("HTTP/1.1 400", 0), 0u) << oversized;
  EXPECT_NE(oversized.find("request body too large"), std::string::npos);
  // Not chunked either.
  const std::string chunked = RawExchange(
      port, head + "Transfer-Encoding: chunked\r\n\r\n20000\r\n" + std::string(0x20000, 'a') + "\r\n0\r\n\r\n");
  EXPECT_EQ(chunked.rfind("HTTP/1.1 400", 0), 0u) << chunked.substr(0, 200);
  // Garbage instead of a request line.
  EXPECT_EQ(RawExchange(port, "\x01\x02 nonsense\r\n\r\n").rfind("HTTP/1.1 400", 0), 0u);
  // Clients that go away in the headers or in the body.
  RawExchange(port, head, true);
  RawExchange(port, head + "Content-Length: 1000\r\n\r\nQuickCheckXML=%253c", true);
  // A TLS client that sends half a handshake.
  RawExchange(server_->HttpsPort(), std::string("\x16\x03\x01\x02\x00\x01", 6), true);

  auto after = Http().Post(kQuickCheckPath, test::FormBody("QuickCheckXML", test::QuickCheckDocument("Photo Tool", "6.2.1")), kForm);
  ASSERT_TRUE(after) << "the service still answers";
  EXPECT_EQ(after->status, 200);
}

TEST_F(IntegrationTest, ServesStaticFilesAndRereadsTheCatalogue) {
  auto banner = Http().Get("/Solvane//Banner/Banner_Photo_Tool_6.bmp");
  ASSERT_TRUE(banner);
  EXPECT_EQ(banner->status, 200);
  EXPECT_EQ(banner->body, "BM");
  EXPECT_EQ(banner->get_header_value("Content-Type"), "image/bmp");

  const std::string body = test::FormBody("QuickCheckXML", test::QuickCheckDocument("Photo Tool", "6.2.1"));
  const std::string original = folder_->File("catalogue.xml");
  std::string error;
  folder_->Write("catalogue.xml", "<Catalogue><Product name='Photo Tool'><Version match='*'>"
                                  "<MajorUpgradeProductVersion>7</MajorUpgradeProductVersion></Version></Product></Catalogue>");
  ASSERT_TRUE(server_->ReloadCatalogue(error)) << error;
  auto upgraded = Http().Post(kQuickCheckPath, body, kForm);
  ASSERT_TRUE(upgraded);
  EXPECT_NE(upgraded->body.find("MajorUpgradeProductVersion&gt;7"), std::string::npos);

  folder_->Write("catalogue.xml", "<Catalogue>");
  EXPECT_FALSE(server_->ReloadCatalogue(error));
  auto kept = Http().Post(kQuickCheckPath, body, kForm);
  ASSERT_TRUE(kept);
  EXPECT_NE(kept->body.find("MajorUpgradeProductVersion&gt;7"), std::string::npos) << "a broken file changes nothing";
}

TEST(ServerInstanceTest, StopsPromptlyWhileAnAnswerIsDelayed) {
  test::TempFolder folder;
  std::string error;
  Options options;
  options.port = 0;
  options.databasePath = folder.File("db.sqlite");
  options.faults.emplace_back("ZVSVWebservice.asmx/QuickCheck", *ParseFaultPlan("delay:60000", error));
  auto server = ServerInstance::Start(options, error);
  ASSERT_TRUE(server) << error;
  const int port = server->HttpPort();
  std::thread client([port] {
    httplib::Client http("127.0.0.1", port);
    http.Post(kQuickCheckPath, test::FormBody("QuickCheckXML", test::MachineOnlyDocument("g")), kForm);
  });
  // Also a second service on the same port is refused, not given half the connections.
  Options same = options;
  same.port = port;
  same.databasePath = folder.File("other.sqlite");
  EXPECT_FALSE(ServerInstance::Start(same, error));
  EXPECT_EQ(error, "cannot listen on 127.0.0.1:" + std::to_string(port));

  // The request has arrived (and is in its delay) once its record is stored.
  const auto storedRecords = [&] {
    std::vector<Record> records;
    std::string readError;
    ReadRecords(folder.File("db.sqlite"), {}, [&](const Record& r) { records.push_back(r); }, readError);
    return records.size();
  };
  const bool arrived = test::WaitUntil([&] { return storedRecords() == 1; });
  if (!arrived) {
    server.reset();
    client.join();
    FAIL() << "the client's request did not reach the service within 5 s";
  }
  const auto started = std::chrono::steady_clock::now();
  server.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
  client.join();
  EXPECT_EQ(storedRecords(), 1u) << "the delayed request was stored before the wait";
}

TEST(ServerInstanceTest, RefusesADeeplyNestedDocumentAndKeepsServing) {
  test::TempFolder folder;
  std::string error;
  Options options;
  options.port = 0;
  options.databasePath = folder.File("db.sqlite");
  auto server = ServerInstance::Start(options, error);
  ASSERT_TRUE(server) << error;
  httplib::Client http("127.0.0.1", server->HttpPort());
  http.set_read_timeout(10, 0);

  // 50,000 open tags: 150 KB of document, well under the body limit once encoded.
  const std::string nested = test::FormBody("QuickCheckXML", test::OpenTags("<QuickCheck>", 50'000));
  ASSERT_LT(nested.size(), options.maxBodyBytes);
  auto refused = http.Post(kQuickCheckPath, nested, kForm);
  ASSERT_TRUE(refused) << httplib::to_string(refused.error());
  EXPECT_EQ(refused->status, 400);
  EXPECT_EQ(refused->body.find('\n'), refused->body.size() - 1) << "one line: " << refused->body;
  EXPECT_NE(refused->body.find("deeper than 256 levels"), std::string::npos) << refused->body;

  auto after = http.Post(kQuickCheckPath, test::FormBody("QuickCheckXML", test::QuickCheckDocument("Photo Tool", "6.2.1")),
                         kForm);
  ASSERT_TRUE(after) << "the service still answers: " << httplib::to_string(after.error());
  EXPECT_EQ(after->status, 200);
}

}  // namespace
}  // namespace zv::server
