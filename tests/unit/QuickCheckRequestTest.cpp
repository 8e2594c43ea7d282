// The QuickCheck request: its elements, their texts and limits, and its log lines.
#include "update/QuickCheckRequest.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UpdateDocumentFixture.h"

namespace zv {
namespace {

class QuickCheckRequestTest : public UpdateDocumentFixture {
 protected:
  std::unique_ptr<TiXmlDocument> Build(bool includeProduct) {
    error = -5;
    return BuildQuickCheckRequest(P(), error, program, includeProduct);
  }
  // The text of one element of a fresh request with the product.
  std::string ElementText(const char* name) {
    const std::unique_ptr<TiXmlDocument> document = Build(true);
    const TiXmlElement* element = document->RootElement()->FirstChildElement(name);
    if (element == nullptr) return "(missing)";
    const char* text = element->GetText();
    return text ? text : "(no text)";
  }

  int32_t error = -5;
};

TEST_F(QuickCheckRequestTest, PrintsEveryElementOfAnAvailabilityCheck) {
  const std::unique_ptr<TiXmlDocument> document = Build(true);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(PrintDocument(*document),
            "<QuickCheck>\n"
            "    <Version>9.3.4</Version>\n"
            "    <MAC>0:1C:42:A:3F:9</MAC>\n"
            "    <SolvaneWorkerVersion>2.1.0.17</SolvaneWorkerVersion>\n"
            "    <OsVersion>10.0</OsVersion>\n"
            "    <OsProductType>WorkStation</OsProductType>\n"
            "    <OsLanguage>1031</OsLanguage>\n"
            "    <OsArchitecture>64</OsArchitecture>\n"
            "    <MachineGuid>5c1a9e77-0b3d-4f2a-9e61-8d2f4c7b1a03</MachineGuid>\n"
            "    <ProgramName>Tool</ProgramName>\n"
            "    <ProgramVersionNumber>7.1.0</ProgramVersionNumber>\n"
            "    <ProgramLanguage>1031</ProgramLanguage>\n"
            "    <ProgramInstallDate>20240131</ProgramInstallDate>\n"
            "    <AffiliateId>partner-17</AffiliateId>\n"
            "</QuickCheck>\n");
  const std::vector<std::string> expected = {
      "INF start to build QuickCheck.xml",
      "INF Version: 9.3.4",
      "INF Mac: 0:1C:42:A:3F:9",
      "INF SolvaneWorkerVersion: 2.1.0.17",
      "INF Os Verison: 10.0",
      "INF Os Type: WorkStation",
      "INF Os Language: 1031",
      "INF Os Architexture: x64",
      "INF MachineGuid: 5c1a9e77-0b3d-4f2a-9e61-8d2f4c7b1a03",
      "INF ProgramName: Tool",
      "INF ProgramVersionNumber: 7.1.0",
      "INF ProgramLanguage: 1031",
      "INF ProgramInstallDate: 20240131",
      "INF AffiliateId: partner-17",
      "INF QuickCheck.xml fertig",
  };
  EXPECT_EQ(LevelLogged(), expected);
}

TEST_F(QuickCheckRequestTest, ProductElementsOnlyForAnAvailabilityCheck) {
  const std::vector<std::string> machine = {"Version",       "MAC",        "SolvaneWorkerVersion", "OsVersion",
                                            "OsProductType", "OsLanguage", "OsArchitecture",       "MachineGuid"};
  std::vector<std::string> withProduct = machine;
  withProduct.insert(withProduct.end(), {"ProgramName", "ProgramVersionNumber", "ProgramLanguage",
                                         "ProgramInstallDate", "AffiliateId"});
  EXPECT_EQ(ChildNames(*Build(false)), machine);
  EXPECT_EQ(ChildNames(*Build(true)), withProduct);
  EXPECT_EQ(error, 0);
  for (const std::string& line : LevelLogged()) EXPECT_EQ(line.find("ERR"), std::string::npos) << line;
}

TEST_F(QuickCheckRequestTest, MissingMachineFactsLeaveEmptyElements) {
  SetMacAddress(false);
  RemoveWorker();
  MakeMachineGuidUnreadable();
  program.ProgramVersionNumber.clear();
  program.ProgramInstallDate.clear();
  program.AffiliateId.clear();
  program.ProgramLanguage = 0;
  MarkLog();
  const std::unique_ptr<TiXmlDocument> document = Build(true);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(error, 0);
  // The machine facts get no text; the product texts always get one.
  EXPECT_EQ(PrintDocument(*document),
            "<QuickCheck>\n"
            "    <Version>9.3.4</Version>\n"
            "    <MAC />\n"
            "    <SolvaneWorkerVersion />\n"
            "    <OsVersion>10.0</OsVersion>\n"
            "    <OsProductType>WorkStation</OsProductType>\n"
            "    <OsLanguage>1031</OsLanguage>\n"
            "    <OsArchitecture>64</OsArchitecture>\n"
            "    <MachineGuid />\n"
            "    <ProgramName>Tool</ProgramName>\n"
            "    <ProgramVersionNumber></ProgramVersionNumber>\n"
            "    <ProgramLanguage>0</ProgramLanguage>\n"
            "    <ProgramInstallDate></ProgramInstallDate>\n"
            "    <AffiliateId></AffiliateId>\n"
            "</QuickCheck>\n");
  const std::vector<std::string> logged = LevelLogged();
  ASSERT_EQ(logged.size(), 15u);
  EXPECT_EQ(logged[2], "ERR Mac konnte nicht ermittelt werden.");
  EXPECT_EQ(logged[3], "INF SolvaneWorker not found");
  EXPECT_EQ(logged[8], "INF MachineGuid not found");
  EXPECT_EQ(logged[10], "INF ProgramVersionNumber: ");
}

TEST_F(QuickCheckRequestTest, OperatingSystemFacts) {
  struct Case {
    uint32_t major, minor;
    uint8_t productType;
    int32_t status;  // of RtlGetVersion
    bool wow64;
    uint32_t lcid;
    std::vector<std::string> texts;  // OsVersion, OsProductType, OsLanguage, OsArchitecture
    std::vector<std::string> logged;
  };
  const std::vector<Case> cases = {
      {6, 1, 1, 0, false, 1033, {"6.1", "WorkStation", "1033", "32"},
       {"Os Verison: 6.1", "Os Type: WorkStation", "Os Language: 1033", "Os Architexture: x32"}},
      {10, 0, 2, 0, true, 1041, {"10.0", "DomainController", "1041", "64"},
       {"Os Verison: 10.0", "Os Type: DomainController", "Os Language: 1041", "Os Architexture: x64"}},
      {6, 3, 3, 0, true, 2055, {"6.3", "Server", "2055", "64"},
       {"Os Verison: 6.3", "Os Type: Server", "Os Language: 2055", "Os Architexture: x64"}},
      {10, 0, 0, 0, true, 3079, {"10.0", "Server", "3079", "64"},
       {"Os Verison: 10.0", "Os Type: Server", "Os Language: 3079", "Os Architexture: x64"}},
      {10, 0, 255, 0, true, 1031, {"10.0", "Server", "1031", "64"},
       {"Os Verison: 10.0", "Os Type: Server", "Os Language: 1031", "Os Architexture: x64"}},
      // A failed version query leaves a zeroed record.
      {10, 0, 1, -1, true, 1031, {"0.0", "Server", "1031", "64"},
       {"Os Verison: 0.0", "Os Type: Server", "Os Language: 1031", "Os Architexture: x64"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.texts[0] + " " + c.texts[1] + " " + c.texts[3]);
    platform::OsVersionRecord os;
    os.major = c.major;
    os.minor = c.minor;
    os.productType = c.productType;
    fake.machine.SetOsVersion(os, c.status);
    fake.machine.SetWow64(c.wow64);
    fake.machine.SetDefaultLcid(c.lcid);
    MarkLog();
    const std::unique_ptr<TiXmlDocument> document = Build(false);
    const TiXmlElement* root = document->RootElement();
    std::vector<std::string> texts;
    for (const char* name : {"OsVersion", "OsProductType", "OsLanguage", "OsArchitecture"}) {
      texts.push_back(root->FirstChildElement(name)->GetText());
    }
    EXPECT_EQ(texts, c.texts);
    const std::vector<std::string> logged = LevelLogged();
    ASSERT_GE(logged.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(logged.begin() + 4, logged.begin() + 8),
              std::vector<std::string>({"INF " + c.logged[0], "INF " + c.logged[1], "INF " + c.logged[2],
                                        "INF " + c.logged[3]}));
  }
}

TEST_F(QuickCheckRequestTest, TextsAreSingleBytesOrTheirAsciiName) {
  struct Case {
    const char* label;
    std::wstring name;
    std::string sent;
    std::string logged;  // the log file's bytes: the wide field, Latin-1 or '?'
  };
  const std::vector<Case> cases = {
      {"umlaut as byte 0xFC", L"B\u00FCro 7", "B\xFCro 7", "ProgramName: B\xFCro 7"},
      {"a character above 255 sends the ASCII name", L"B\u00FCro 7 \u3042", "Bro 7 ~48E",
       "ProgramName: B\xFCro 7 ?"},
      {"markup escaped when printed", L"A&B <C>", "A&B <C>", "ProgramName: A&B <C>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    program.ProgramName = c.name;
    MarkLog();
    EXPECT_EQ(ElementText("ProgramName"), c.sent);
    const std::vector<std::string> logged = LevelLogged();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "INF " + c.logged), logged.end());
  }
  program.ProgramName = L"A&B <\"C\"> 'd'\t";
  const std::string printed = Printed(Build(true).get());
  EXPECT_NE(printed.find("<ProgramName>A&amp;B &lt;&quot;C&quot;&gt; &apos;d&apos;&#x09;</ProgramName>"),
            std::string::npos)
      << printed;
}

TEST_F(QuickCheckRequestTest, MachineTextsLoggedAsTheySent) {
  SetMachineGuid(L"gu\u00EFd-\u3042");
  MarkLog();
  EXPECT_EQ(ElementText("MachineGuid"), "gud~48E");
  const std::vector<std::string> logged = LevelLogged();
  EXPECT_EQ(logged[8], "INF MachineGuid: gud~48E");
}

TEST_F(QuickCheckRequestTest, OverlongTextsAreCutToTheirBuffers) {
  const std::wstring longText(400, L'x');
  program.ProgramName = longText;
  program.ProgramVersionNumber = longText;
  program.ProgramInstallDate = longText;
  program.AffiliateId = longText;
  SetWorkerVersion(longText);
  SetMachineGuid(longText);
  const std::unique_ptr<TiXmlDocument> document = Build(true);
  const TiXmlElement* root = document->RootElement();
  struct Case {
    const char* element;
    size_t bytes;
  };
  const std::vector<Case> cases = {
      {"SolvaneWorkerVersion", 263}, {"MachineGuid", 260},        {"ProgramName", 263},
      {"ProgramVersionNumber", 263}, {"ProgramInstallDate", 263}, {"AffiliateId", 263},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(root->FirstChildElement(c.element)->GetText()), std::string(c.bytes, 'x')) << c.element;
  }
}

}  // namespace
}  // namespace zv
