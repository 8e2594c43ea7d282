#include "update/StatusReports.h"

#include "ServiceFixture.h"

namespace zv {
namespace {

class StatusReports : public ServiceFixture {};

TEST_F(StatusReports, BothReportsReachTheirMethodsOnThreadsOfTheirOwn) {
  fake.machine.SetThreadId(0);  // real per-thread ids, to see the reports run elsewhere
  StatusReporter reporter(fake.platform);
  reporter.StartUpdateStatusReport(-1, 0);
  reporter.StartUpgradeOfferStatusReport(1, L"Photo Tool", L"6.2.1", 7);
  ASSERT_TRUE(reporter.WaitForPending(std::chrono::seconds(10)));
  EXPECT_EQ(reporter.Pending(), 0);

  std::map<std::wstring, std::string> documents;
  for (const auto& exchange : fake.internet.Exchanges()) documents[exchange.object] = exchange.body;
  ASSERT_EQ(documents.size(), 2u);
  const std::string update = DocumentOf(documents[L"Solvane/ZVSVWebservice.asmx/ReportUpdateStatus"], "UpdateStatusXML");
  EXPECT_NE(update.find("<Status>-1</Status>"), std::string::npos) << update;
  EXPECT_NE(update.find("<UpdateId />"), std::string::npos) << update;
  const std::string offer =
      DocumentOf(documents[L"Solvane/ZVSVWebservice.asmx/ReportUpgradeOfferStatus"], "UpgradeOfferStatusXML");
  EXPECT_NE(offer.find("<MajorVersion>7</MajorVersion>"), std::string::npos) << offer;
  EXPECT_NE(offer.find("<Status>1</Status>"), std::string::npos) << offer;
  EXPECT_NE(offer.find("<ProgramName>Photo Tool</ProgramName>"), std::string::npos) << offer;
}

TEST_F(StatusReports, AFailingServiceReachesOnlyTheLog) {
  fake.internet.Script(kServer, 0, L"Solvane/ZVSVWebservice.asmx/ReportUpdateStatus",
                       fakes::FakeInternet::Outcome::FailAt(fakes::FakeInternet::Outcome::Failure::Send, 12002,
                                                            L"The operation timed out"));
  StatusReporter reporter(fake.platform);
  reporter.StartUpdateStatusReport(4, 0);
  ASSERT_TRUE(reporter.WaitForPending(std::chrono::seconds(10)));
  const auto lines = fake.LevelMessages();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "ERR /ReportUpdateStatus result = 12002"), lines.end());
  EXPECT_EQ(fake.internet.Exchanges().size(), 1u) << "a time-out is not retried";
}

TEST_F(StatusReports, WaitingWithNothingInFlightReturnsAtOnce) {
  StatusReporter reporter(fake.platform);
  EXPECT_TRUE(reporter.WaitForPending(std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace zv
