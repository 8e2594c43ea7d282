#pragma once
// Every fake together, with a Platform over them. Tests that touch the
// process-wide log or program record use FakePlatformFixture, which attaches
// the fakes and resets those objects before and after each test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeInternet.h"
#include "fakes/FakeMachine.h"
#include "fakes/FakeProcesses.h"
#include "fakes/FakeRegistry.h"
#include "platform/Platform.h"

namespace zv::fakes {

class FakeUserInterface : public platform::UserInterface {
 public:
  void ShowMessageBox(const std::wstring& text, const std::wstring& caption) override {
    boxes.push_back({text, caption});
  }
  // Runs nothing: tests of the dialog drive its logic through a fake host.
  int32_t RunModalDialog(DialogEvents&) override { return 0; }
  std::vector<std::pair<std::wstring, std::wstring>> boxes;
};

struct FakePlatform {
  FakeMachine machine;
  FakeRegistry registry;
  FakeFileSystem files{machine};
  FakeProcesses processes{machine};
  FakeClock clock;
  FakeUserInterface ui;
  FakeInternet internet;
  platform::Platform platform{registry, files, processes, machine, clock, ui, internet};

  // The folder the log files go to.
  std::wstring LogFolder() const { return L"C:\\Users\\tester\\AppData\\Local\\Temp\\ZV Software\\ZV Solvane\\"; }
  // The lines of every log file in the log folder, in file-name order.
  std::vector<std::string> LogLines() const;
  // Only the message texts (after "ZVSV:[08<id>] ") of the log lines.
  std::vector<std::string> LogMessages() const;
  // "<level> <message>" ("INF text", "ERR text") for each log line.
  std::vector<std::string> LevelMessages() const;
};

class FakePlatformFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  FakePlatform fake;
};

}  // namespace zv::fakes
