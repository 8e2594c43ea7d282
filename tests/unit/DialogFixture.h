#pragma once
#include <stdexcept>
// A dialog over the fake platform and a fake host, with a scripted check and
// recorded reports. Program: "Photo Tool" 6.2.1, English; the server offers
// update 6.3.0 and major upgrade 7.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ServiceFixture.h"
#include "fakes/FakeDialogHost.h"
#include "settings/SettingsStore.h"
#include "ui/Dialog.h"
#include "ui/TextTable.h"

namespace zv {

class RecordingReports : public DialogReports {
 public:
  struct Offer {
    int32_t status;
    std::wstring programName;
    std::wstring programVersion;
    int32_t major;
    bool operator==(const Offer& o) const {
      return status == o.status && programName == o.programName && programVersion == o.programVersion &&
             major == o.major;
    }
  };
  void StartUpdateStatusReport(int32_t status, int32_t updateId) override { updates.push_back({status, updateId}); }
  void StartUpgradeOfferStatusReport(int32_t status, const std::wstring& programName,
                                     const std::wstring& programVersion, int32_t majorVersion) override {
    offers.push_back({status, programName, programVersion, majorVersion});
  }
  std::vector<int32_t> Statuses() const {
    std::vector<int32_t> out;
    for (const auto& u : updates) out.push_back(u.first);
    return out;
  }
  std::vector<std::pair<int32_t, int32_t>> updates;
  std::vector<Offer> offers;
};

// The check and the hand-off with scripted results; counts its calls in a
// counter that outlives it.
class ScriptedCheck : public UpdaterBase {
 public:
  explicit ScriptedCheck(std::shared_ptr<int> calls) : calls_(std::move(calls)) {
    mAnswer.AvailableVersion = L"6.3.0";
    mAnswer.MajorUpgradeVersion = 7;
  }
  CheckResult CheckForUpdate() override {
    ++*calls_;
    return CheckForUpdateOrThrow();
  }
  CheckResult CheckForUpdateOrThrow() {
    if (throwInCheck) throw std::runtime_error("check broke");
    return checkResult;
  }
  CheckResult StartWorker(DownloadProgress* progress, HandOffWindow* window) override {
    ++*calls_;
    if (throwInWorker) throw std::runtime_error("hand-off broke");
    if (progress != nullptr) progress->OnProgress(workerProgress.first, workerProgress.second);
    if (hideWindow && window != nullptr) window->Hide();
    if (window != nullptr) sawWindow = true;
    return workerResult;
  }
  bool throwInCheck = false;
  bool throwInWorker = false;
  bool hideWindow = false;
  bool sawWindow = false;
  std::pair<uint32_t, uint32_t> workerProgress{0, 0};  // done, total: reported when total is set
  CheckResult checkResult{kResultProductCurrent, 0};
  CheckResult workerResult{kResultWorkerFailed, 0};

 private:
  std::shared_ptr<int> calls_;
};

// The run-mode switches of a row.
enum Mode : int32_t {
  kInteractive = 0,
  kCheckSilent = 1,
  kUpdateSilent = 2,
  kHide = 4,
  kQuick = 8,
  kRestart = 16,
  kFromV1 = 32,
};

class DialogFixture : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    fake.machine.SetThreadId(0x77);
    program = GetProgramInfo();
    check = std::make_shared<ScriptedCheck>(checkCalls);
  }
  void TearDown() override {
    dialog.reset();
    ServiceFixture::TearDown();
  }

  // A dialog for the mode, attached to the host, not yet initialised.
  Dialog& Make(int32_t mode = kInteractive, const std::wstring& caption = L"") {
    CmdLineInfo commandLine(fake.platform);
    commandLine.mUpdateCheckSilent = (mode & kCheckSilent) ? 1 : 0;
    commandLine.mUpdateSilent = (mode & kUpdateSilent) ? 1 : 0;
    commandLine.mHideUpdateCheckResult = (mode & kHide) ? 1 : 0;
    commandLine.mQuickCheck = (mode & kQuick) ? 1 : 0;
    commandLine.mRestartAfterSelfUpdate = (mode & kRestart) ? 1 : 0;
    commandLine.mIsUpdateFromVersionV1 = (mode & kFromV1) ? 1 : 0;
    commandLine.mWindowCaption = caption;
    commandLine.mWindowRec = windowRec;
    dialog.reset();
    dialog = std::make_unique<Dialog>(fake.platform, reports);
    dialog->SetCommandLine(commandLine);
    dialog->SetCheck(check);
    dialog->Attach(&host);
    return *dialog;
  }

  // OnInitDialog, the check thread ending with result, and the poll tick.
  Dialog& RunCheck(int32_t mode, int32_t result) {
    Make(mode);
    check->checkResult = {result, 0};
    dialog->OnInitDialog();
    host.RunPendingThreads();
    dialog->OnTimer(kPollTimerId);
    return *dialog;
  }

  // Runs the hand-off (or any pending thread) to its end and polls.
  void FinishThread() {
    host.RunPendingThreads();
    dialog->OnTimer(kPollTimerId);
  }

  // A dialog in the state with the result, as if a thread had just ended
  // (no thread held: the check thread at start-up could not be created).
  Dialog& Enter(int32_t mode, int32_t state, int32_t result, int32_t detail = 42) {
    Make(mode);
    host.failThreadStarts = true;
    dialog->OnInitDialog();
    host.failThreadStarts = false;
    dialog->mDialogState = state;
    dialog->mUpdateResult = result;
    dialog->mDetail = detail;
    return *dialog;
  }

  // Nothing ignored: an empty version and a major version no offer has.
  void ClearIgnores() {
    IgnoreVersion(L"");
    IgnoreUpgrade(0);
  }
  void IgnoreVersion(const std::wstring& version) { SettingsStore(fake.registry).WriteIgnoredVersion(program, version); }
  void IgnoreUpgrade(int32_t major) { SettingsStore(fake.registry).WriteIgnoredUpgrade(program, major); }

  std::wstring Text(uint32_t id) { return GetText(1033, id, fake.machine); }
  // Whether "<level> <message>" was logged (from the line with index since on).
  bool Logged(const std::string& levelMessage, size_t since = 0) const {
    const auto lines = fake.LevelMessages();
    if (since > lines.size()) return false;
    return std::find(lines.begin() + static_cast<std::ptrdiff_t>(since), lines.end(), levelMessage) != lines.end();
  }
  static bool SameControls(const std::map<int32_t, ControlState>& a, const std::map<int32_t, ControlState>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
      return x.first == y.first && x.second.visible == y.second.visible && x.second.enabled == y.second.enabled &&
             x.second.text == y.second.text && x.second.checked == y.second.checked &&
             x.second.progress == y.second.progress && x.second.linkUrl == y.second.linkUrl;
    });
  }
  size_t LogMark() const { return fake.LevelMessages().size(); }
  std::wstring MessageText() const { return dialog->Model().Control(kIdMessageText).text; }
  const ControlState& Control(int32_t id) const { return dialog->Model().Control(id); }

  fakes::FakeDialogHost host;
  RecordingReports reports;
  std::shared_ptr<int> checkCalls = std::make_shared<int>(0);
  std::shared_ptr<ScriptedCheck> check;
  std::wstring windowRec;
  std::unique_ptr<Dialog> dialog;
};

}  // namespace zv
