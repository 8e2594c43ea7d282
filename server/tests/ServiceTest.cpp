#include "Service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RecordDump.h"
#include "RecordStore.h"
#include "TestSupport.h"

namespace zv::server {
namespace {

constexpr const char* kForm = "application/x-www-form-urlencoded";
constexpr const char* kQuickCheckPath = "/Solvane/ZVSVWebservice.asmx/QuickCheck";

constexpr const char* kCatalogue = R"(<Catalogue>
  <Product name="Photo Tool">
    <Version match="6.2.1">
      <MaxUpdateableProductVersionExistingOnServer>6.3.0</MaxUpdateableProductVersionExistingOnServer>
      <SolvaneWorkerUrl>{base}ZVSolvaneWorker.exe</SolvaneWorkerUrl>
    </Version>
  </Product>
  <Product name="Slow"><Version match="*" fault="delay:1500,status:500"/></Product>
  <Machine guid="*"><SolvaneWorkerUrl>{base}W.exe</SolvaneWorkerUrl></Machine>
</Catalogue>)";

class ServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    store_ = RecordStore::Open(folder_.File("db.sqlite"), error);
    ASSERT_TRUE(store_) << error;
    catalogue_ = Catalogue::Parse(kCatalogue, "test", error);
    ASSERT_TRUE(catalogue_) << error;
    folder_.Write("files/ZVSolvaneWorker.exe", "MZ worker");
    folder_.Write("files/Banner/Banner_Photo_Tool_6.bmp", "BM banner");
    folder_.Write("secret.txt", "outside");
    folder_.Write("more/ZVSolvaneWorker.exe", "second folder");
    folder_.Write("more/ZVAdViewer.exe", "MZ viewer");
  }

  Service MakeService(std::vector<std::pair<std::string, FaultPlan>> faults = {}) {
    ServiceConfig config;
    config.filesFolders = {folder_.File("files"), folder_.File("more")};
    config.maxBodyBytes = 64 * 1024;
    config.pathFaults = std::move(faults);
    return Service(config, catalogue_, store_.get());
  }

  static Reply Post(const Service& service, const std::string& path, const std::string& body,
                    const std::string& contentType = kForm) {
    IncomingRequest request;
    request.method = "POST";
    request.path = path;
    request.contentType = contentType;
    request.body = body;
    request.host = "127.0.0.1:8080";
    request.localAddress = "127.0.0.1:8080";
    request.remote = "127.0.0.1";
    return service.Handle(request);
  }

  static Reply Get(const Service& service, const std::string& path, const std::string& method = "GET") {
    IncomingRequest request;
    request.method = method;
    request.path = path;
    return service.Handle(request);
  }

  std::vector<Record> Stored() {
    store_->Flush();
    std::vector<Record> records;
    std::string error;
    ReadRecords(folder_.File("db.sqlite"), {}, [&](const Record& r) { records.push_back(r); }, error);
    return records;
  }

  test::TempFolder folder_;
  std::unique_ptr<RecordStore> store_;
  std::shared_ptr<const Catalogue> catalogue_;
};

TEST_F(ServiceTest, AnswersAQuickCheckFromTheCatalogueAndStoresIt) {
  const Service service = MakeService();
  const Reply reply =
      Post(service, kQuickCheckPath, test::FormBody("QuickCheckXML", test::QuickCheckDocument("Photo Tool", "6.2.1")));
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.contentType, "text/xml; charset=utf-8");
  EXPECT_NE(reply.body.find("&lt;MaxUpdateableProductVersionExistingOnServer&gt;6.3.0&lt;"), std::string::npos);
  EXPECT_NE(reply.body.find("http://127.0.0.1:8080/Solvane/ZVSolvaneWorker.exe"), std::string::npos) << reply.body;
  EXPECT_TRUE(reply.delivery.IsEmpty());

  const std::vector<Record> records = Stored();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].method, "QuickCheck");
  EXPECT_EQ(FieldValue(records[0], "ProgramVersionNumber"), "6.2.1");
  EXPECT_EQ(records[0].document, test::QuickCheckDocument("Photo Tool", "6.2.1"));
}

TEST_F(ServiceTest, AnswersARunWithoutProductFromTheMachineEntry) {
  const Service service = MakeService();
  IncomingRequest request;
  const std::string body = test::FormBody("QuickCheckXML", test::MachineOnlyDocument("any"));
  request.method = "POST";
  request.path = kQuickCheckPath;
  request.contentType = kForm;
  request.body = body;
  request.host = "bad<host>";
  request.localAddress = "127.0.0.1:9999";
  request.tls = true;
  const Reply reply = service.Handle(request);
  EXPECT_EQ(reply.status, 200);
  // An odd Host header is not copied into the answer; the local address is.
  EXPECT_NE(reply.body.find("https://127.0.0.1:9999/Solvane/W.exe"), std::string::npos) << reply.body;
}

TEST_F(ServiceTest, StoresReportsBeforeAnswering) {
  const Service service = MakeService();
  const Reply update = Post(service, "/Solvane/ZVSVWebservice.asmx/ReportUpdateStatus",
                            test::FormBody("UpdateStatusXML", test::UpdateStatusDocument(-1)));
  EXPECT_EQ(update.status, 200);
  EXPECT_NE(update.body.find(">true</boolean>"), std::string::npos);
  const Reply offer = Post(service, "/Solvane/ZVSVWebservice.asmx/ReportUpgradeOfferStatus",
                           test::FormBody("UpgradeOfferStatusXML",
                                          "<UpgradeOfferStatus><MajorVersion>7</MajorVersion><Status>1</Status>"
                                          "</UpgradeOfferStatus>"));
  EXPECT_EQ(offer.status, 200);

  std::vector<Record> records;
  std::string error;
  ReadRecords(folder_.File("db.sqlite"), {}, [&](const Record& r) { records.push_back(r); }, error);
  ASSERT_EQ(records.size(), 2u) << "stored by the time the answer is there";
  EXPECT_EQ(records[0].method, "ReportUpdateStatus");
  EXPECT_EQ(FieldValue(records[0], "Status"), "-1");
  EXPECT_EQ(FieldValue(records[0], "UpdateId"), "");
  EXPECT_EQ(records[1].method, "ReportUpgradeOfferStatus");
  EXPECT_EQ(FieldValue(records[1], "MajorVersion"), "7");
}

TEST_F(ServiceTest, AnswersBusyWhileTheRecordQueueIsFull) {
  std::string error;
  store_.reset();
  test::WriterGate gate;  // opened before the fixture's store goes
  RecordQueueLimits limits;
  limits.maxBytes = 1;  // one record at a time
  limits.roomWait = std::chrono::milliseconds(20);
  limits.beforeWrite = gate.Hold();
  store_ = RecordStore::Open(folder_.File("db.sqlite"), error, limits);
  ASSERT_TRUE(store_) << error;
  const Service service = MakeService();
  const std::string quickCheck = test::FormBody("QuickCheckXML", test::QuickCheckDocument("Photo Tool", "6.2.1"));
  EXPECT_EQ(Post(service, kQuickCheckPath, quickCheck).status, 200) << "an empty queue takes any record";

  const Reply busy = Post(service, kQuickCheckPath, quickCheck);
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.body, "too many records waiting to be stored; try again later\n");
  EXPECT_EQ(Post(service, "/Solvane/ZVSVWebservice.asmx/ReportUpdateStatus",
                 test::FormBody("UpdateStatusXML", test::UpdateStatusDocument(4)))
                .status,
            503);

  gate.Open();
  store_->Flush();
  EXPECT_EQ(Post(service, kQuickCheckPath, quickCheck).status, 200);
  EXPECT_EQ(Stored().size(), 2u) << "what was answered 200 is stored, what was refused is not";
}

TEST_F(ServiceTest, RejectsMalformedRequestsWithAReason) {
  struct Case {
    const char* label;
    std::string path;
    std::string body;
    std::string contentType;
    int status;
    std::string reason;
  };
  const std::string update = "/Solvane/ZVSVWebservice.asmx/ReportUpdateStatus";
  const std::vector<Case> cases = {
      {"wrong content type", kQuickCheckPath, "QuickCheckXML=x", "text/xml", 400,
       "Content-Type must be application/x-www-form-urlencoded\n"},
      {"no content type", kQuickCheckPath, "QuickCheckXML=x", "", 400,
       "Content-Type must be application/x-www-form-urlencoded\n"},
      {"missing field", kQuickCheckPath, "Other=1", kForm, 400, "form field QuickCheckXML missing\n"},
      {"another method's field", update, test::FormBody("QuickCheckXML", test::UpdateStatusDocument(1)), kForm, 400,
       "form field UpdateStatusXML missing\n"},
      {"bad escape", kQuickCheckPath, "QuickCheckXML=%zz", kForm, 400,
       "QuickCheckXML: bad percent escape at offset 0 (first decoding)\n"},
      {"encoded once only", kQuickCheckPath,
       "QuickCheckXML=" + EncodeFormLevel(u"<QuickCheck><X>100%</X></QuickCheck>"), kForm, 400,
       "QuickCheckXML: bad percent escape at offset 18 (second decoding)\n"},
      {"not XML", kQuickCheckPath, test::FormBody("QuickCheckXML", "hello"), kForm, 400,
       "QuickCheckXML: document is not well-formed XML: Error document empty.\n"},
      {"wrong root", update, test::FormBody("UpdateStatusXML", "<QuickCheck />"), kForm, 400,
       "UpdateStatusXML: root element is QuickCheck, expected UpdateStatus\n"},
      {"non-ASCII body", kQuickCheckPath, "QuickCheckXML=\xFC", kForm, 400, "QuickCheckXML: form value is not ASCII\n"},
      {"too large", kQuickCheckPath, "QuickCheckXML=" + std::string(64 * 1024, 'a'), kForm, 400,
       "request body too large (limit 65536 bytes)\n"},
      {"charset parameter is fine", kQuickCheckPath, "Other=1", std::string(kForm) + "; charset=utf-8", 400,
       "form field QuickCheckXML missing\n"},
  };
  const Service service = MakeService();
  for (const auto& c : cases) {
    const Reply reply = Post(service, c.path, c.body, c.contentType);
    EXPECT_EQ(reply.status, c.status) << c.label;
    EXPECT_EQ(reply.body, c.reason) << c.label;
    EXPECT_EQ(reply.contentType, "text/plain; charset=utf-8") << c.label;
  }
  EXPECT_TRUE(Stored().empty()) << "nothing malformed is stored";
}

TEST_F(ServiceTest, RoutesByPathAndMethod) {
  struct Case {
    const char* method;
    const char* path;
    int status;
    const char* body;
    const char* allow;
  };
  const std::vector<Case> cases = {
      {"GET", "/Solvane/ZVSolvaneWorker.exe", 200, "MZ worker", ""},
      {"HEAD", "/Solvane/ZVSolvaneWorker.exe", 200, "MZ worker", ""},
      {"GET", "/Solvane/ZVAdViewer.exe", 200, "MZ viewer", ""},
      {"GET", "/Solvane//Banner/Banner_Photo_Tool_6.bmp", 200, "BM banner", ""},
      {"GET", "/Solvane/../secret.txt", 404, "not found\n", ""},
      {"GET", "/Solvane/Banner/../../secret.txt", 404, "not found\n", ""},
      {"GET", "/Solvane/missing.exe", 404, "not found\n", ""},
      {"GET", "/Solvane/", 404, "not found\n", ""},
      {"GET", "/Solvane/Banner", 404, "not found\n", ""},
      {"GET", "/ZVSolvaneWorker.exe", 404, "not found\n", ""},
      {"GET", "/Solvane/ZVSVWebservice.asmx/QuickCheck", 405, "method not allowed; use POST\n", "POST"},
      {"POST", "/Solvane/ZVSVWebservice.asmx/Other", 405, "method not allowed; use GET, HEAD\n", "GET, HEAD"},
      {"POST", "/solvane/ZVSVWebservice.asmx/QuickCheck", 404, "not found\n", ""},
  };
  const Service service = MakeService();
  for (const auto& c : cases) {
    const Reply reply = Get(service, c.path, c.method);
    EXPECT_EQ(reply.status, c.status) << c.method << " " << c.path;
    EXPECT_EQ(reply.body, c.body) << c.method << " " << c.path;
    EXPECT_EQ(reply.allow, c.allow) << c.method << " " << c.path;
  }
  EXPECT_EQ(Get(service, "/Solvane/ZVSolvaneWorker.exe").contentType, "application/octet-stream");
  EXPECT_EQ(Get(service, "/Solvane/Banner/Banner_Photo_Tool_6.bmp").contentType, "image/bmp");
}

TEST_F(ServiceTest, TakesTheBasePathLiterally) {
  ServiceConfig config;
  config.basePath = "/svc";
  const Service service(config, catalogue_, nullptr);
  const std::string body = test::FormBody("QuickCheckXML", test::QuickCheckDocument("Photo Tool", "6.2.1"));
  EXPECT_EQ(Post(service, "/svcZVSVWebservice.asmx/QuickCheck", body).status, 200);
  EXPECT_EQ(Post(service, "/svc/ZVSVWebservice.asmx/QuickCheck", body).status, 405);
}

TEST_F(ServiceTest, AppliesPathFaultsOverCatalogueFaults) {
  std::string error;
  const Service service =
      MakeService({{"ZVSVWebservice.asmx/QuickCheck", *ParseFaultPlan("status:503,cut:4", error)},
                   {"/Solvane/ZVSolvaneWorker.exe", *ParseFaultPlan("drip:10:2", error)}});
  const std::string slow = test::FormBody("QuickCheckXML", test::QuickCheckDocument("Slow", "1"));
  const Reply quickCheck = Post(service, kQuickCheckPath, slow);
  EXPECT_EQ(quickCheck.status, 503) << "the path's status wins over the entry's";
  EXPECT_EQ(quickCheck.delivery.delayMs, 1500) << "the entry's delay stays";
  EXPECT_TRUE(quickCheck.delivery.cut);
  EXPECT_EQ(Stored().size(), 1u) << "a request answered with a fault is still stored";

  const Reply worker = Get(service, "/Solvane/ZVSolvaneWorker.exe");
  EXPECT_EQ(worker.body, "MZ worker");
  EXPECT_EQ(worker.delivery.dripIntervalMs, 10);
  EXPECT_EQ(worker.delivery.dripBytes, 2u);
}

TEST_F(ServiceTest, SwapsTheCatalogue) {
  Service service = MakeService();
  const std::string body = test::FormBody("QuickCheckXML", test::QuickCheckDocument("Photo Tool", "6.2.1"));
  EXPECT_NE(Post(service, kQuickCheckPath, body).body.find("6.3.0"), std::string::npos);
  service.ReplaceCatalogue(std::make_shared<Catalogue>());
  EXPECT_EQ(Post(service, kQuickCheckPath, body).body.find("6.3.0"), std::string::npos);
}

TEST(ServiceHelpersTest, PicksTheAddressedHost) {
  EXPECT_EQ(AddressedHost("127.0.0.1:8080", "l:1"), "127.0.0.1:8080");
  EXPECT_EQ(AddressedHost("[::1]:8443", "l:1"), "[::1]:8443");
  EXPECT_EQ(AddressedHost("", "l:1"), "l:1");
  EXPECT_EQ(AddressedHost("a\"b", "l:1"), "l:1");
  EXPECT_EQ(AddressedHost(std::string(300, 'a'), "l:1"), "l:1");
}

TEST(ServiceHelpersTest, FormatsTheTimeOfReceipt) {
  const auto time = std::chrono::system_clock::time_point(std::chrono::milliseconds(1714564800123LL));
  EXPECT_EQ(FormatUtcTime(time), "2024-05-01T12:00:00.123Z");
}

}  // namespace
}  // namespace zv::server
