#pragma once
// A machine with every fact the documents to the web service carry (hardware
// address 0:1C:42:A:3F:9, Windows 10.0 workstation, default locale 1031,
// 32-bit client on 64-bit Windows, a machine GUID, a worker from an earlier
// run), the log open, and helpers to print documents and read the log with
// its levels.
#include <tinyxml.h>

#include <string>
#include <vector>

#include "SysFixture.h"
#include "app/ProgramInfo.h"
#include "platform/WinTypes.h"
#include "sys/FileUtils.h"
#include "sys/Folders.h"
#include "sys/MachineInfo.h"
#include "update/XmlText.h"

namespace zv {

class UpdateDocumentFixture : public SysFixture {
 protected:
  static constexpr wchar_t kGuid[] = L"5c1a9e77-0b3d-4f2a-9e61-8d2f4c7b1a03";
  static constexpr wchar_t kCryptographyKey[] = L"SOFTWARE\\Microsoft\\Cryptography";

  void SetUp() override {
    SysFixture::SetUp();
    ResetMacAddressForTests();
    program.ProgramName = L"Tool";
    program.ProgramVersionNumber = L"7.1.0";
    program.ProgramLanguage = 1031;
    program.ProgramInstallDate = L"20240131";
    program.AffiliateId = L"partner-17";
    SetMacAddress(true);
    platform::OsVersionRecord os;
    os.major = 10;
    os.minor = 0;
    os.productType = 1;
    fake.machine.SetOsVersion(os);
    fake.machine.SetDefaultLcid(1031);
    fake.machine.SetWow64(true);
    SetMachineGuid(kGuid);
    SetWorkerVersion(L"2.1.0.17");
    mark_ = LogMark();
  }

  void TearDown() override {
    ResetMacAddressForTests();
    SysFixture::TearDown();
  }

  // One adapter that qualifies, or none.
  void SetMacAddress(bool present) {
    ResetMacAddressForTests();
    if (present) {
      const platform::UnicastAddress ipv4{win::kAfInet, 16, true, false};
      fake.machine.SetAdapters({{true, {0x00, 0x1C, 0x42, 0x0A, 0x3F, 0x09}, {ipv4}}});
    } else {
      fake.machine.SetAdapters({});
    }
  }

  void SetMachineGuid(const std::wstring& guid) {
    fake.registry.SetString(win::Hive::LocalMachine, kCryptographyKey, L"MachineGuid", guid);
  }
  // A value of the wrong type: the GUID cannot be read.
  void MakeMachineGuidUnreadable() {
    fake.registry.SetDword(win::Hive::LocalMachine, kCryptographyKey, L"MachineGuid", 7);
  }

  // The worker file in the program's work directory with this ProductVersion.
  void SetWorkerVersion(const std::wstring& version) {
    std::wstring folder;
    ASSERT_TRUE(GetWorkDirectory(P(), program, folder, true));
    fake.files.SetVersionResource(folder + kWorkerFileName,
                                  {{{0x409, 1200}}, {{L"\\StringFileInfo\\040904b0\\ProductVersion", version}}});
  }
  void RemoveWorker() {
    std::wstring folder;
    ASSERT_TRUE(GetWorkDirectory(P(), program, folder, true));
    fake.files.DeleteFile(folder + kWorkerFileName);
  }

  // Starts the part of the log the next LevelLogged() returns.
  void MarkLog() { mark_ = LogMark(); }
  // "INF message", "WAR message" or "ERR message" for every line since the mark.
  std::vector<std::string> LevelLogged() const {
    const std::vector<std::string> lines = fake.LogLines();
    std::vector<std::string> logged;
    for (size_t i = mark_; i < lines.size(); ++i) {
      const size_t source = lines[i].find(": ZVSV:[");
      const size_t text = lines[i].find("] ", source);
      if (source == std::string::npos || source < 3 || text == std::string::npos) {
        logged.push_back(lines[i]);
      } else {
        logged.push_back(lines[i].substr(source - 3, 3) + " " + lines[i].substr(text + 2));
      }
    }
    return logged;
  }

  ProgramInfo program;

 private:
  size_t mark_ = 0;
};

// The printed document, or "(none)".
inline std::string Printed(const TiXmlDocument* document) {
  return document ? PrintDocument(*document) : std::string("(none)");
}

// The names of the root's child elements, in order.
inline std::vector<std::string> ChildNames(const TiXmlDocument& document) {
  std::vector<std::string> names;
  const TiXmlElement* root = document.RootElement();
  for (const TiXmlElement* e = root ? root->FirstChildElement() : nullptr; e; e = e->NextSiblingElement()) {
    names.push_back(e->Value());
  }
  return names;
}

}  // namespace zv
