#pragma once
// The dialog's logic: the state machine that drives a run. It starts the
// update check on a thread, polls it with the timer, evaluates the result
// against its state, shows the matching controls in its model, starts the
// hand-off, sends the status reports, stores the user's ignore choices and
// ends with the code that becomes the process exit code.
//
// Threads: every handler runs on the UI thread. The check and the hand-off
// run on threads of their own (one at a time); they write their result into
// a slot they share with the dialog, never into the dialog, and keep the
// check object alive through their own reference, so a thread that outlives
// the dialog writes nowhere harmful. UpdateDownloadProgress may be called
// from any thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/CmdLineInfo.h"
#include "app/ProgramInfo.h"
#include "platform/DialogHost.h"
#include "platform/Platform.h"
#include "ui/DialogReports.h"
#include "update/QuickCheck.h"

namespace zv {

// The state numbers of the dialog.
enum DialogState : int32_t {
  kStateNone = 0,
  CHECK_SERVER = 1,
  PREPARE_UPDATE_CHECK = 2,
  MAJOR_UPGRADE_OFFER = 3,
  UPDATE_AVAILABLE = 4,
  NO_UPDATE_NECESSARY = 5,
  UPDATE_IN_PROGRESS = 6,
  UPDATE_SUCCEEDED = 7,
  UPDATE_FAILED = 8,
  CLIENT_CANNOT_BUILD_REQUEST = 15,
  CONNECTION_FAILED = 16,
  SERVER_MAINTENANCE = 17,
  SERVER_ERROR_OCCURRED = 18,
  PLEASE_CONTACT_SUPPORT = 19,
};

inline constexpr uint32_t kCheckPollMs = 1000;
inline constexpr uint32_t kHandOffPollMs = 100;
// The wait after the last report of a run, so that it can go out.
inline constexpr uint32_t kLastReportWaitMs = 1000;

class Dialog : public DialogEvents {
 public:
  // Sets the process-wide dialog pointer. The reporter (or reports) must
  // outlive the dialog.
  Dialog(const platform::Platform& platform, StatusReporter& reporter);
  Dialog(const platform::Platform& platform, DialogReports& reports);
  // Clears the process-wide dialog pointer and mVisible. A thread still
  // running keeps its own references and finishes unseen.
  ~Dialog() override;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Copies the options the dialog reads.
  void SetCommandLine(const CmdLineInfo& commandLine);
  void SetCheck(std::shared_ptr<UpdaterBase> check);

  // DialogEvents.
  void Attach(DialogHost* host) override;
  bool OnInitDialog() override;
  // The poll timer's tick: evaluates the thread's result once it has ended.
  void OnTimer(int32_t timerId) override;
  void OnClose() override;
  void OnCommand(int32_t controlId) override;
  // Opens a shown link's address (LinkOpening.h); a link that opened is
  // marked visited.
  void OnLinkActivated(int32_t controlId) override;
  bool MayShow() const override { return mVisible.load() != 0; }
  const DialogModel& Model() const override { return model_; }

  // Evaluation of a finished thread's result against the state.
  void OnTimer();
  void SetDialogState(int32_t n);
  void ShowMajorUpgradeHint(bool show, const std::wstring& url, const std::wstring& linkText);
  void ShowUpgradeChoice(bool show, const std::wstring& url, const std::wstring& linkText);
  void ShowNoUpdate();
  void ShowUpdateAvailable();

  void OnBtnClickedNowButton();
  void OnBnClickedCloseButton();
  void OnBnClickedContinueButton();
  void OnBnClickedUpgradeChoice();
  void OnBnClickedDontNotify();

  // From the download's thread: the bytes so far and in all. Shown on the
  // UI thread at the next poll tick.
  void UpdateDownloadProgress(uint32_t max, uint32_t progress);
  // The same through the process-wide dialog pointer; nothing once the
  // dialog is gone.
  static void ReportDownloadProgress(uint32_t max, uint32_t progress);

  // The one dialog of the process, or null.
  static Dialog* Current() { return sCurrent.load(); }
  // Whether the window may be shown at all; process-wide, 0 until
  // OnInitDialog decides.
  static std::atomic<int32_t> mVisible;

  int32_t mDialogState = kStateNone;
  int32_t mUpdateResult = kResultProductCurrent;
  int32_t mDetail = 0;
  int32_t mDontNotify = 0;
  int32_t mTimerId = 0;
  // The running CheckThread or HandOffThread; null = none.
  std::unique_ptr<DialogThread> mThread;

  // The title strip: title and version line (OnInitDialog).
  void SetupTrackWnd(const std::wstring& title, const std::wstring& versionLine);
  // Replaces the strip's version line only.
  void SetVersionText(const std::wstring& text);
  // Gives the strip its banner picture: the product's banner file when it is
  // there, usable and not being downloaded; the built-in picture otherwise.
  // A banner file that does not load as a bitmap of sane size is removed.
  void LoadBanner();
  // mBannerDownloading, under the process-wide banner lock.
  void SetBannerDownloading(int32_t value);
  // 1 while the banner thread downloads the banner file (also when the lock
  // cannot be taken: the file is then not to be trusted either).
  int32_t BannerDownloading() const;
  // SetBannerDownloading of the current dialog; nothing without one.
  static void ReportBannerDownloading(int32_t value);
  // Starts the banner thread once the check thread has ended, unless the
  // update is silent or the run is ending (its download would be cut off);
  // nothing waits for it. Not beside the check: under Wine a download set up
  // while the check makes its first Internet calls was seen to hang both.
  void StartBannerThreadOnce();

 private:
  // The options the dialog reads, copied from the command line.
  struct Options {
    int32_t mUpdateCheckSilent = 0;
    int32_t mUpdateSilent = 0;
    int32_t mHideUpdateCheckResult = 0;
    int32_t mQuickCheck = 0;
    int32_t mRestartAfterSelfUpdate = 0;
    int32_t mIsUpdateFromVersionV1 = 0;
    std::wstring mWindowRec;
    std::wstring mWindowCaption;
  };
  // Where a worker thread leaves its CheckResult; shared with the thread.
  struct ResultSlot {
    std::mutex mutex;
    std::optional<CheckResult> result;
    CheckResult failure;  // what counts when the thread leaves no result
  };
  struct PendingProgress {
    std::mutex mutex;
    std::optional<std::pair<int32_t, std::wstring>> value;  // percentage, text
  };
  enum class ThreadStart { Started, Failed, Skipped };

  void Register();
  bool Silent() const;
  bool EndsSilently() const;  // mUpdateCheckSilent or mUpdateSilent
  // Nobody will answer: a silent update, or a window that is not shown.
  bool Unattended() const;
  // Ends a hidden run that waits for input (see DialogTimer.cpp).
  void EndHiddenRunThatWaits();
  const wchar_t* Text(uint32_t id) const;
  std::wstring WithCaption(const std::wstring& text) const;
  ProgramInfo Program() const;
  void End(int32_t code);
  void Report(int32_t status);
  void PostClose();
  void ShowTheWindow();
  bool ShowsWindowByItself() const;
  void SetCloseEnabled();
  void TickRadio(int32_t id);
  void AutomaticUpgradeChoice();
  void ErrorDisplay();
  void ApplyPendingProgress();

  ThreadStart StartCheckThread();
  ThreadStart StartHandOffThread();
  ThreadStart StartDialogThread(std::function<CheckResult(UpdaterBase&)> routine, CheckResult failure);
  void StartHandOff(const wchar_t* failureLine);
  void TakeThreadResult();

  const platform::Platform& platform_;
  std::unique_ptr<DialogReports> ownReports_;
  DialogReports& reports_;
  DialogHost* host_ = nullptr;
  Options options_;
  std::shared_ptr<UpdaterBase> check_;
  std::shared_ptr<ResultSlot> slot_;
  std::optional<int32_t> endCode_;
  int32_t mBannerDownloading = 0;  // under sBannerLock
  bool bannerThreadStarted_ = false;
  bool visibleEventCreated_ = false;  // the "%s is visible" event, once per run
  DialogModel model_;
  PendingProgress progress_;

  static std::atomic<Dialog*> sCurrent;
  static std::mutex sCurrentMutex;
  static std::mutex sBannerLock;
};

// Reads "%d %d" from the window position text: the top-left corner, or
// nothing when the text does not begin with two decimal integers in range.
std::optional<std::pair<int32_t, int32_t>> ParseWindowPosition(const std::wstring& text);

}  // namespace zv
