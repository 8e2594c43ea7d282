#pragma once
// A fake update service behind the fake Internet layer: answers for the
// three methods at the default base URL or at an override, and the request
// bodies as the service would decode them.
#include <gtest/gtest.h>

#include <string>

#include "app/ProgramRecord.h"
#include "fakes/FakePlatform.h"
#include "sys/MachineInfo.h"

namespace zv {

class ServiceFixture : public fakes::FakePlatformFixture {
 protected:
  static constexpr wchar_t kServer[] = L"update.zarvo.example";
  static constexpr wchar_t kQuickCheckObject[] = L"Solvane/ZVSVWebservice.asmx/QuickCheck";

  void SetUp() override {
    FakePlatformFixture::SetUp();
    ResetMacAddressForTests();
    program.ProgramName = L"Photo Tool";
    program.DisplayName = L"Photo Tool";
    program.ProgramVersionNumber = L"6.2.1";
    program.InstalledLocation = L"C:\\Tools\\Photo\\";
    program.ProgramLanguage = 1033;
    ASSERT_TRUE(SetProgramInfo(program));
  }
  void TearDown() override {
    ResetMacAddressForTests();
    FakePlatformFixture::TearDown();
  }

  // The answer document wrapped as the service wraps it: the escaped text of
  // one root element.
  static std::string Envelope(const std::string& answer) {
    std::string escaped;
    for (char c : answer) {
      switch (c) {
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '&': escaped += "&amp;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
      }
    }
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<string xmlns=\"http://zarvo.example/Solvane/\">" +
           escaped + "</string>";
  }

  void AnswerQuickCheck(const std::string& answer, uint32_t status = 200) {
    fake.internet.Script(kServer, 0, kQuickCheckObject, fakes::FakeInternet::Outcome::Answer(status, Envelope(answer)));
  }

  // Undoes one level of form encoding ("+" is a blank, "%xx" a code unit).
  static std::string FormDecode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '+') {
        out += ' ';
      } else if (text[i] == '%' && i + 2 < text.size()) {
        out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += text[i];
      }
    }
    return out;
  }

  // The document a request body carried: the field value decoded twice.
  static std::string DocumentOf(const std::string& body, const std::string& field) {
    const std::string prefix = field + "=";
    if (body.compare(0, prefix.size(), prefix) != 0) return "<no field " + field + ">";
    return FormDecode(FormDecode(body.substr(prefix.size())));
  }

  ProgramInfo program;
};

}  // namespace zv
