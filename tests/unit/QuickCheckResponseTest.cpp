// Reading the QuickCheck answer document into the check's fields.
#include "update/QuickCheckResponse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UpdateDocumentFixture.h"
#include "update/ResponseEnvelope.h"

namespace zv {
namespace {

class QuickCheckResponseTest : public UpdateDocumentFixture {};

// What an answer left in the fields; "-" stands for an untouched field.
struct Fields {
  bool hasServerError = false;
  std::wstring availableVersion = L"-";
  int32_t majorUpgradeVersion = -1;
  std::wstring workerUrl = L"-";
  std::wstring adViewerUrl = L"-";

  bool operator==(const Fields& o) const {
    return hasServerError == o.hasServerError && availableVersion == o.availableVersion &&
           majorUpgradeVersion == o.majorUpgradeVersion && workerUrl == o.workerUrl && adViewerUrl == o.adViewerUrl;
  }
};

void PrintTo(const Fields& f, std::ostream* os) {
  *os << "{error " << f.hasServerError << ", version " << NarrowAnsi(f.availableVersion) << ", major "
      << f.majorUpgradeVersion << ", worker " << NarrowAnsi(f.workerUrl) << ", ad viewer "
      << NarrowAnsi(f.adViewerUrl) << "}";
}

Fields Read(const std::string& answerDocument, int32_t& result) {
  ServerAnswer answer;
  answer.AvailableVersion = L"-";
  answer.MajorUpgradeVersion = -1;
  Fields fields;
  result = LoadAndReadResponseXML(answerDocument, answer, fields.workerUrl, fields.adViewerUrl);
  fields.hasServerError = answer.HasServerError;
  fields.availableVersion = answer.AvailableVersion;
  fields.majorUpgradeVersion = answer.MajorUpgradeVersion;
  return fields;
}

Fields Expect(bool error, std::wstring version, int32_t major, std::wstring worker, std::wstring adViewer) {
  return Fields{error, std::move(version), major, std::move(worker), std::move(adViewer)};
}

const Fields kUntouched;

TEST_F(QuickCheckResponseTest, TakesWhatIsPresentAndLogsIt) {
  struct Case {
    const char* label;
    std::string document;
    int32_t result;
    Fields fields;
    std::vector<std::string> logged;  // between the start and end lines
  };
  const std::vector<Case> cases = {
      {"every value",
       "<QuickCheckResponse>\n"
       "    <AdViewerUrl>https://cdn.example/ZVAdViewer.exe</AdViewerUrl>\n"
       "    <MajorUpgradeProductVersion>8</MajorUpgradeProductVersion>\n"
       "    <MaxUpdateableProductVersionExistingOnServer>7.2.0</MaxUpdateableProductVersionExistingOnServer>\n"
       "    <SolvaneWorkerUrl>https://cdn.example/ZVSolvaneWorker.exe</SolvaneWorkerUrl>\n"
       "    <ErrorMessage>Datenbank nicht erreichbar</ErrorMessage>\n"
       "</QuickCheckResponse>\n",
       0,
       Expect(true, L"7.2.0", 8, L"https://cdn.example/ZVSolvaneWorker.exe", L"https://cdn.example/ZVAdViewer.exe"),
       {"ERR QuickCheckResponse.xml contains ServerErrorMessage", "ERR Datenbank nicht erreichbar",
        "INF solvaneWorkerUrl = https://cdn.example/ZVSolvaneWorker.exe",
        "INF MaxpdateableProductVersionExistingOnServer = 7.2.0", "INF MajorUpgradeProductVersion = 8",
        "INF adViewerDownloadUrl = https://cdn.example/ZVAdViewer.exe"}},
      {"nothing offered", "<QuickCheckResponse />", 0, kUntouched, {}},
      {"first of two elements",
       "<R><SolvaneWorkerUrl>http://a/1.exe</SolvaneWorkerUrl><SolvaneWorkerUrl>http://a/2.exe</SolvaneWorkerUrl></R>",
       0, Expect(false, L"-", -1, L"http://a/1.exe", L"-"), {"INF solvaneWorkerUrl = http://a/1.exe"}},
      {"major version read as _wtoi: 6.5", "<R><MajorUpgradeProductVersion>6.5</MajorUpgradeProductVersion></R>", 0,
       Expect(false, L"-", 6, L"-", L"-"), {"INF MajorUpgradeProductVersion = 6.5"}},
      {"major version read as _wtoi: abc", "<R><MajorUpgradeProductVersion>abc</MajorUpgradeProductVersion></R>", 0,
       Expect(false, L"-", 0, L"-", L"-"), {"INF MajorUpgradeProductVersion = abc"}},
      {"error message without text", "<R><ErrorMessage /><ErrorMessage>late</ErrorMessage></R>", 0, kUntouched, {}},
      {"names are case-sensitive",
       "<R><adViewerUrl>http://a/v.exe</adViewerUrl><solvaneWorkerUrl>http://a/w.exe</solvaneWorkerUrl></R>", 0,
       kUntouched, {}},
      {"only direct children of the root", "<R><Inner><SolvaneWorkerUrl>http://a/w.exe</SolvaneWorkerUrl></Inner></R>",
       0, kUntouched, {}},
      {"an element whose first child is not a text",
       "<R><MaxUpdateableProductVersionExistingOnServer><b>7</b></MaxUpdateableProductVersionExistingOnServer></R>", 0,
       kUntouched, {}},
      {"single bytes read as Latin-1", "<R><SolvaneWorkerUrl>http://a/\xFC.exe</SolvaneWorkerUrl></R>", 0,
       Expect(false, L"-", -1, L"http://a/\u00FC.exe", L"-"), {"INF solvaneWorkerUrl = http://a/\xFC.exe"}},
      {"server message logged as plain text", "<R><ErrorMessage>100%s %d %n</ErrorMessage></R>", 0,
       Expect(true, L"-", -1, L"-", L"-"),
       {"ERR QuickCheckResponse.xml contains ServerErrorMessage", "ERR 100%s %d %n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MarkLog();
    int32_t result = -1;
    EXPECT_EQ(Read(c.document, result), c.fields);
    EXPECT_EQ(result, c.result);
    std::vector<std::string> expected = {"INF start LoadAndReadResponseXML"};
    expected.insert(expected.end(), c.logged.begin(), c.logged.end());
    expected.push_back("INF end LoadAndReadResponseXML");
    EXPECT_EQ(LevelLogged(), expected);
  }
}

TEST_F(QuickCheckResponseTest, ReadsTheOptionalLinks) {
  struct Case {
    const char* label;
    std::string document;
    std::wstring changes, upgrade, upgradeText;  // "-" = untouched
    std::vector<std::string> logged;              // between the start and end lines
  };
  const std::vector<Case> cases = {
      {"all three",
       "<R><MajorUpgradeInfoText>Was ist neu?</MajorUpgradeInfoText>"
       "<MajorUpgradeInfoUrl>https://zv.example/upgrade</MajorUpgradeInfoUrl>"
       "<ChangesUrl>http://zv.example/changes?v=7&amp;l=de</ChangesUrl></R>",
       L"http://zv.example/changes?v=7&l=de", L"https://zv.example/upgrade", L"Was ist neu?",
       {"INF changesUrl = http://zv.example/changes?v=7&l=de", "INF majorUpgradeInfoUrl = https://zv.example/upgrade",
        "INF majorUpgradeInfoText = Was ist neu?"}},
      {"none", "<R><MaxUpdateableProductVersionExistingOnServer>7</MaxUpdateableProductVersionExistingOnServer></R>",
       L"-", L"-", L"-", {"INF MaxpdateableProductVersionExistingOnServer = 7"}},
      {"empty elements count as absent", "<R><ChangesUrl/><MajorUpgradeInfoUrl></MajorUpgradeInfoUrl></R>", L"-", L"-",
       L"-", {}},
      {"the first of two, exact case",
       "<R><changesUrl>http://a/lower</changesUrl><ChangesUrl>http://a/1</ChangesUrl><ChangesUrl>http://a/2</ChangesUrl></R>",
       L"http://a/1", L"-", L"-", {"INF changesUrl = http://a/1"}},
      {"a text with a format sign is logged as it is", "<R><MajorUpgradeInfoText>100% %s</MajorUpgradeInfoText></R>",
       L"-", L"-", L"100% %s", {"INF majorUpgradeInfoText = 100% %s"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MarkLog();
    ServerAnswer answer;
    answer.ChangesLink = answer.UpgradeLink = answer.UpgradeLinkText = L"-";
    std::wstring worker, adViewer;
    EXPECT_EQ(LoadAndReadResponseXML(c.document, answer, worker, adViewer), kDocumentRead);
    EXPECT_EQ(answer.ChangesLink, c.changes);
    EXPECT_EQ(answer.UpgradeLink, c.upgrade);
    EXPECT_EQ(answer.UpgradeLinkText, c.upgradeText);
    std::vector<std::string> expected = {"INF start LoadAndReadResponseXML"};
    expected.insert(expected.end(), c.logged.begin(), c.logged.end());
    expected.push_back("INF end LoadAndReadResponseXML");
    EXPECT_EQ(LevelLogged(), expected);
  }
}

TEST_F(QuickCheckResponseTest, StoresNothingFromABrokenDocument) {
  struct Case {
    const char* label;
    std::string document;
    int32_t result;
  };
  const std::vector<Case> cases = {
      {"empty", "", kDocumentNotXml},
      {"not XML", "Service Unavailable", kDocumentNotXml},
      {"unclosed element", "<R><SolvaneWorkerUrl>http://a/w.exe</SolvaneWorkerUrl>", kDocumentNotXml},
      {"HTML page", "<html><body><p>Error<br></body></html>", kDocumentNotXml},
      {"only a comment", "<!-- nothing -->", kDocumentNoRoot},
      {"only a declaration", "<?xml version=\"1.0\"?>", kDocumentNoRoot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MarkLog();
    int32_t result = -1;
    EXPECT_EQ(Read(c.document, result), kUntouched);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(LevelLogged(), std::vector<std::string>({"INF start LoadAndReadResponseXML"}));
  }
}

TEST_F(QuickCheckResponseTest, ReadsTheAnswerTheEnvelopeCarries) {
  const std::wstring response =
      L"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
      L"<string xmlns=\"http://zarvo.example/Solvane/\">&lt;QuickCheckResponse&gt;\n"
      L"    &lt;MaxUpdateableProductVersionExistingOnServer&gt;7.2.0&lt;/MaxUpdateableProductVersionExistingOnServer&gt;\n"
      L"    &lt;SolvaneWorkerUrl&gt;https://cdn.example/w.exe?a=1&amp;amp;b=\u00FC&lt;/SolvaneWorkerUrl&gt;\n"
      L"&lt;/QuickCheckResponse&gt;</string>";
  std::string inner;
  ASSERT_EQ(UnwrapResponse(response, inner), kDocumentRead);
  int32_t result = -1;
  EXPECT_EQ(Read(inner, result), Expect(false, L"7.2.0", -1, L"https://cdn.example/w.exe?a=1&b=\u00FC", L"-"));
  EXPECT_EQ(result, kDocumentRead);
}

}  // namespace
}  // namespace zv
