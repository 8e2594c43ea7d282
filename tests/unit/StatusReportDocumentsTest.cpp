// The UpdateStatus and UpgradeOfferStatus documents and their log lines.
#include "update/StatusReportDocuments.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "UpdateDocumentFixture.h"
#include "app/ProgramRecord.h"

namespace zv {
namespace {

class StatusReportDocumentsTest : public UpdateDocumentFixture {
 protected:
  std::string UpdateStatus(int32_t status, int32_t updateId, bool isStub = false) {
    TiXmlDocument document;
    BuildUpdateStatusDocument(P(), document, {status, updateId}, isStub);
    return PrintDocument(document);
  }
  std::string UpgradeOfferStatus(const UpgradeOfferStatusRequest& request) {
    TiXmlDocument document;
    BuildUpgradeOfferStatusDocument(P(), document, request);
    return PrintDocument(document);
  }
};

TEST_F(StatusReportDocumentsTest, UpdateStatusOfAConfirmedUpdate) {
  EXPECT_EQ(UpdateStatus(-1, 0),
            "<UpdateStatus>\n"
            "    <Version>9.3.4</Version>\n"
            "    <MAC>0:1C:42:A:3F:9</MAC>\n"
            "    <MachineGuid>5c1a9e77-0b3d-4f2a-9e61-8d2f4c7b1a03</MachineGuid>\n"
            "    <IsStub>0</IsStub>\n"
            "    <Status>-1</Status>\n"
            "    <UpdateId />\n"
            "</UpdateStatus>\n");
  const std::vector<std::string> expected = {
      "INF CreateUpdateStatusXml start",
      "INF start to build UpdateStatus.xml",
      "INF Version: 9.3.4",
      "INF Mac: 0:1C:42:A:3F:9",
      "INF MachineGuid: 5c1a9e77-0b3d-4f2a-9e61-8d2f4c7b1a03",
      "INF IsStub = false",
      "INF Status: -1",
      "INF UpdateId == 0",
      "INF CreateUpdateStatusXml end",
  };
  EXPECT_EQ(LevelLogged(), expected);
}

TEST_F(StatusReportDocumentsTest, UpdateStatusOfAStubRunWithAnUpdateId) {
  const std::string printed = UpdateStatus(7, 42, true);
  EXPECT_NE(printed.find("    <IsStub>1</IsStub>\n    <Status>7</Status>\n    <UpdateId>42</UpdateId>\n"),
            std::string::npos)
      << printed;
  const std::vector<std::string> logged = LevelLogged();
  ASSERT_EQ(logged.size(), 9u);
  EXPECT_EQ(logged[5], "INF IsStub = true");
  EXPECT_EQ(logged[6], "INF Status: 7");
  EXPECT_EQ(logged[7], "INF UpdateId: 42");
}

TEST_F(StatusReportDocumentsTest, StubFlagComesFromTheProgramRecord) {
  // A complete command line: the product needs no lookup.
  program.DisplayName = program.ProgramName;
  program.InstalledLocation = L"C:\\Tool\\";
  for (int32_t isStub : {1, 0}) {
    program.IsStubExe = isStub;
    ASSERT_TRUE(SetProgramInfo(program));
    TiXmlDocument document;
    BuildUpdateStatusDocument(P(), document, {3, 0});
    EXPECT_EQ(std::string(document.RootElement()->FirstChildElement("IsStub")->GetText()), isStub ? "1" : "0");
  }
}

TEST_F(StatusReportDocumentsTest, UpgradeOfferStatusOfADeclinedUpgrade) {
  EXPECT_EQ(UpgradeOfferStatus({1, L"B\u00FCro 7", L"7.1.0", 8}),
            "<UpgradeOfferStatus>\n"
            "    <Version>9.3.4</Version>\n"
            "    <MAC>0:1C:42:A:3F:9</MAC>\n"
            "    <MachineGuid>5c1a9e77-0b3d-4f2a-9e61-8d2f4c7b1a03</MachineGuid>\n"
            "    <ProgramName>B\xFCro 7</ProgramName>\n"
            "    <ProgramVersionNumber>7.1.0</ProgramVersionNumber>\n"
            "    <MajorVersion>8</MajorVersion>\n"
            "    <Status>1</Status>\n"
            "</UpgradeOfferStatus>\n");
  const std::vector<std::string> expected = {
      "INF CreateUpdateStatusXml start",
      "INF start to build UpgradeOfferStatus.xml",
      "INF Version: 9.3.4",
      "INF Mac: 0:1C:42:A:3F:9",
      "INF MachineGuid: 5c1a9e77-0b3d-4f2a-9e61-8d2f4c7b1a03",
      "INF ProgramName: B\xFCro 7",
      "INF ProgramVersionNumber: 7.1.0",
      "INF MajorVersion: 8",
      "INF Status: 1",
      "INF CreateUpdateStatusXml end",
  };
  EXPECT_EQ(LevelLogged(), expected);
}

TEST_F(StatusReportDocumentsTest, UpgradeOfferStatusWithoutMajorVersion) {
  const std::string printed = UpgradeOfferStatus({3, L"Tool", L"7.1.0", 0});
  EXPECT_NE(printed.find("    <MajorVersion />\n    <Status>3</Status>\n"), std::string::npos) << printed;
  EXPECT_EQ(LevelLogged()[7], "INF MajorVersion == 0");
}

TEST_F(StatusReportDocumentsTest, MachineWithoutAddressOrGuidSendsEmptyElements) {
  SetMacAddress(false);
  MakeMachineGuidUnreadable();
  MarkLog();
  const std::string update = UpdateStatus(4, 0);
  const std::string offer = UpgradeOfferStatus({2, L"Tool", L"7.1.0", 8});
  for (const std::string& printed : {update, offer}) {
    EXPECT_NE(printed.find("    <MAC />\n    <MachineGuid />\n"), std::string::npos) << printed;
  }
  const std::vector<std::string> logged = LevelLogged();
  ASSERT_EQ(logged.size(), 19u);
  for (size_t first : {size_t{0}, size_t{9}}) {
    EXPECT_EQ(logged[first + 3], "ERR Mac konnte nicht ermittelt werden.");
    EXPECT_EQ(logged[first + 4], "INF MachineGuid not found");
  }
}

TEST_F(StatusReportDocumentsTest, TextsAreSingleBytesCutTo263Bytes) {
  const std::wstring longName = L"\u3042" + std::wstring(300, L'n');
  TiXmlDocument document;
  BuildUpgradeOfferStatusDocument(P(), document, {1, longName, L"7.\u00E41", 1});
  const TiXmlElement* root = document.RootElement();
  EXPECT_EQ(std::string(root->FirstChildElement("ProgramName")->GetText()), "~48E" + std::string(259, 'n'));
  EXPECT_EQ(std::string(root->FirstChildElement("ProgramVersionNumber")->GetText()), "7.\xE4" "1");
}

}  // namespace
}  // namespace zv
