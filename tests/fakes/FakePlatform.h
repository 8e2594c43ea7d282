#pragma once
// Every fake together, with a Platform over them. Tests that touch the
// process-wide log or program record use FakePlatformFixture, which attaches
// the fakes and resets those objects before and after each test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fakes/FakeClock.h"
#include "fakes/FakeDialogHost.h"
#include "fakes/FakeFileSystem.h"
#include "fakes/FakeImages.h"
#include "fakes/FakeInstallerDatabase.h"
#include "fakes/FakeInternet.h"
#include "fakes/FakeMachine.h"
#include "fakes/FakeManagementQuery.h"
#include "fakes/FakeProcesses.h"
#include "fakes/FakeRegistry.h"
#include "fakes/FakeShell.h"
#include "fakes/FakeSignatures.h"
#include "fakes/FakeUrlDownload.h"
#include "platform/Platform.h"

namespace zv::fakes {

class FakeUserInterface : public platform::UserInterface {
 public:
  void ShowMessageBox(const std::wstring& text, const std::wstring& caption) override {
    boxes.push_back({text, caption});
  }
  // Runs the dialog through a fresh fake host to its end (see FakeDialogHost::Drive).
  int32_t RunModalDialog(DialogEvents& events) override {
    lastDialogHost = std::make_unique<FakeDialogHost>();
    return lastDialogHost->Drive(events);
  }
  std::vector<std::pair<std::wstring, std::wstring>> boxes;
  std::unique_ptr<FakeDialogHost> lastDialogHost;
};

struct FakePlatform {
  FakeMachine machine;
  FakeRegistry registry;
  FakeFileSystem files{machine};
  FakeProcesses processes{machine};
  FakeClock clock;
  FakeUserInterface ui;
  FakeInternet internet;
  FakeInstallerDatabase installer;
  FakeManagementQuery management;
  FakeUrlDownload downloads{files};
  FakeSignatures signatures;
  FakeImages images{files};
  FakeShell shell;
  platform::Platform platform{registry, files,     processes,  machine,   clock,     ui,
                              internet, installer, management, downloads, signatures, images,
                              shell};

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
