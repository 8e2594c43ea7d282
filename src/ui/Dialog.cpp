#include "ui/Dialog.h"

#include <cerrno>
#include <climits>
#include <cwchar>

#include "app/ProgramRecord.h"
#include "app/ZVSolvane.h"
#include "log/LogApi.h"
#include "settings/TextConversions.h"
#include "sys/ProcessUtils.h"
#include "sys/TextEdit.h"
#include "sys/VersionUtils.h"
#include "ui/TextTable.h"

namespace zv {

std::atomic<int32_t> Dialog::mVisible{0};
std::atomic<Dialog*> Dialog::sCurrent{nullptr};
std::mutex Dialog::sCurrentMutex;

namespace {
constexpr size_t kMaxTitle = 260;
}  // namespace

Dialog::Dialog(const platform::Platform& platform, StatusReporter& reporter)
    : platform_(platform), ownReports_(std::make_unique<ReporterReports>(reporter)), reports_(*ownReports_) {
  Register();
}

Dialog::Dialog(const platform::Platform& platform, DialogReports& reports) : platform_(platform), reports_(reports) {
  Register();
}

void Dialog::Register() {
  std::lock_guard<std::mutex> lock(sCurrentMutex);
  sCurrent.store(this);
}

Dialog::~Dialog() {
  {
    std::lock_guard<std::mutex> lock(sCurrentMutex);
    if (sCurrent.load() == this) sCurrent.store(nullptr);
  }
  mVisible.store(0);
}

void Dialog::SetCommandLine(const CmdLineInfo& commandLine) {
  options_.mUpdateCheckSilent = commandLine.mUpdateCheckSilent;
  options_.mUpdateSilent = commandLine.mUpdateSilent;
  options_.mHideUpdateCheckResult = commandLine.mHideUpdateCheckResult;
  options_.mQuickCheck = commandLine.mQuickCheck;
  options_.mRestartAfterSelfUpdate = commandLine.mRestartAfterSelfUpdate;
  options_.mIsUpdateFromVersionV1 = commandLine.mIsUpdateFromVersionV1;
  options_.mWindowRec = commandLine.mWindowRec;
  options_.mWindowCaption = commandLine.mWindowCaption;
}

void Dialog::SetCheck(std::shared_ptr<UpdaterBase> check) { check_ = std::move(check); }

void Dialog::Attach(DialogHost* host) { host_ = host; }

bool Dialog::OnInitDialog() {
  const ProgramInfo program = Program();

  // The icons and the bold font of LBL_SERVER_VERSION and lblImportantHint are the window's.
  std::wstring title;
  if (program.IsStubExe != 0) {
    title = program.ProductTitle;
  } else {
    title = options_.mWindowCaption.empty() ? std::wstring(Text(kTextProductName)) : options_.mWindowCaption;
    title += L" ";
    title += kSolvaneVersion;
  }
  if (title.size() > kMaxTitle) title.resize(kMaxTitle);
  model_.title = title;

  std::wstring major, minor, rest;
  SplitVersion(program.ProgramVersionNumber, major, minor, rest);
  SetupTrackWnd(program.ProductTitle,
                program.IsStubExe != 0 ? detail::FormatLogMessage(L"Version %s", major)
                                       : detail::FormatLogMessage(L"Version %s.%s Build %s", major, minor, rest));

  model_.Control(kIdMessageText).text = Text(kTextConnectingToServer);
  model_.Control(kIdServerVersionText).text = Text(kTextAvailableVersionLabel);
  model_.Control(kIdServerVersion).text.clear();
  model_.Control(kIdDownloadProgress).text.clear();
  model_.Control(kIdUpdateNowButton).text = Text(kTextInstall);
  model_.Control(kIdCloseButton).text = Text(kTextNotNow);
  model_.Control(kIdDontShowAgain).text = Text(kTextDontNotifyAgain);
  model_.Control(kIdLinkChanges).text = Text(kTextShowChanges);
  model_.Control(kIdLinkMajorUpgrade).text = Text(kTextUpgradeInformation);
  model_.Control(kIdMajorUpgradeText).text = Text(kTextUpgradeAlsoAvailable);
  model_.Control(kIdImportantHint).text = Text(kTextImportantHint);
  model_.Control(kIdLinkMajorUpgradePopup).text = Text(kTextUpgradeInformation);
  model_.Control(kIdInstallNowRadio).text = Text(kTextInstallAndReplace);
  model_.Control(kIdRemindMeLaterRadio).text = Text(kTextRemindMeLater);
  model_.Control(kIdDontShowAgainRadio).text = Text(kTextDontShowNoticeAgain);
  model_.Control(kIdContinueButton).text = Text(kTextContinue);

  // A position that is not two integers leaves the window where it is.
  if (!options_.mWindowRec.empty()) model_.moveTo = ParseWindowPosition(options_.mWindowRec);

  mVisible.store(options_.mUpdateCheckSilent != 0 || options_.mUpdateSilent != 0 ? 0 : 1);
  SetDialogState(CHECK_SERVER);

  mThread.reset();
  switch (StartCheckThread()) {
    case ThreadStart::Started:
      mTimerId = kPollTimerId;
      if (host_ != nullptr) host_->StartTimer(kPollTimerId, kCheckPollMs);
      break;
    case ThreadStart::Failed:
      LogError(L"Can\u00B4t create update thread");
      EndHiddenRunThatWaits();
      break;
    case ThreadStart::Skipped:
      break;
  }
  return true;
}

// --- helpers -----------------------------------------------------------------

bool Dialog::Silent() const {
  return options_.mUpdateCheckSilent != 0 || options_.mHideUpdateCheckResult != 0 || options_.mUpdateSilent != 0;
}

bool Dialog::EndsSilently() const { return options_.mUpdateCheckSilent != 0 || options_.mUpdateSilent != 0; }

ProgramInfo Dialog::Program() const { return GetProgramInfo(); }

const wchar_t* Dialog::Text(uint32_t id) const { return GetText(Program().ProgramLanguage, id, platform_.machine); }

std::wstring Dialog::WithCaption(const std::wstring& text) const {
  if (options_.mWindowCaption.empty()) return text;
  const std::wstring name = Text(kTextProductNameInMessages);
  if (name.empty()) return text;
  std::wstring out;
  size_t start = 0;
  for (size_t at = text.find(name); at != std::wstring::npos; at = text.find(name, start)) {
    out.append(text, start, at - start);
    out += options_.mWindowCaption;
    start = at + name.size();
  }
  out.append(text, start, std::wstring::npos);
  return out;
}

void Dialog::End(int32_t code) {
  endCode_ = code;
  if (host_ != nullptr) host_->EndDialog(code);
}

void Dialog::Report(int32_t status) { reports_.StartUpdateStatusReport(status, mDetail); }

void Dialog::PostClose() {
  if (host_ != nullptr) host_->PostClose();
}

void Dialog::ShowTheWindow() {
  // A dialog that is about to end is not shown: the window would only flash
  // and announce a visibility the calling product would wait for in vain.
  if (endCode_.has_value()) return;
  if (!visibleEventCreated_) {
    visibleEventCreated_ = true;
    CreateNamedEvent(platform_, detail::FormatLogMessage(L"%s is visible", Program().DisplayNameLabel));
  }
  // A hidden dialog that becomes visible (or a window shown without a
  // banner yet) looks for the banner now: the download may have finished.
  if (mVisible.load() == 0 || model_.strip.pictureLoads == 0) LoadBanner();
  mVisible.store(1);
  if (host_ != nullptr) {
    host_->Render();
    host_->ShowWindow();
  }
}

// --- threads -----------------------------------------------------------------

namespace {

// The download's progress, shown by whatever dialog is current.
class DialogDownloadProgress : public platform::DownloadProgress {
 public:
  void OnProgress(uint32_t done, uint32_t total) override { Dialog::ReportDownloadProgress(total, done); }
};

// The window as the hand-off thread uses it: hiding it also forbids showing
// it again, as a hidden run's window must stay hidden.
class DialogHandOffWindow : public HandOffWindow {
 public:
  explicit DialogHandOffWindow(std::shared_ptr<HandOffWindow> window) : window_(std::move(window)) {}
  void Hide() override {
    Dialog::mVisible.store(0);
    if (window_ != nullptr) window_->Hide();
  }
  bool TopLeft(int32_t& left, int32_t& top) override {
    return window_ != nullptr && window_->TopLeft(left, top);
  }

 private:
  std::shared_ptr<HandOffWindow> window_;
};

}  // namespace

Dialog::ThreadStart Dialog::StartCheckThread() {
  return StartDialogThread([](UpdaterBase& check) { return check.CheckForUpdate(); },
                           {kResultServerNotUsable, 0});
}

Dialog::ThreadStart Dialog::StartHandOffThread() {
  if (endCode_.has_value()) return ThreadStart::Skipped;
  if (host_ == nullptr) return ThreadStart::Failed;
  auto window = std::make_shared<DialogHandOffWindow>(host_->WindowForHandOff());
  return StartDialogThread(
      [window](UpdaterBase& check) {
        DialogDownloadProgress progress;
        return check.StartWorker(&progress, window.get());
      },
      {kResultWorkerFailed, 0});
}

Dialog::ThreadStart Dialog::StartDialogThread(std::function<CheckResult(UpdaterBase&)> routine,
                                              CheckResult failure) {
  // Once an end is pending the loop stops after this handler: a thread started
  // now would outlive the dialog for nothing.
  if (endCode_.has_value()) return ThreadStart::Skipped;
  if (host_ == nullptr || mThread != nullptr) return ThreadStart::Failed;
  auto slot = std::make_shared<ResultSlot>();
  slot->failure = failure;
  std::shared_ptr<UpdaterBase> check = check_;
  std::unique_ptr<DialogThread> thread = host_->StartThread([slot, check, routine] {
    // The routine runs only while the dialog exists and a check was given.
    if (check == nullptr || Dialog::Current() == nullptr) return;
    CheckResult result = slot->failure;
    try {
      result = routine(*check);
    } catch (const std::exception& e) {
      LogError(L"Thread ended by an exception: %s", WidenAnsi(e.what()));
    } catch (...) {
      LogError(L"Thread ended by an exception");
    }
    std::lock_guard<std::mutex> lock(slot->mutex);
    slot->result = result;
  });
  if (thread == nullptr) return ThreadStart::Failed;
  slot_ = std::move(slot);
  mThread = std::move(thread);
  return ThreadStart::Started;
}

void Dialog::StartHandOff(const wchar_t* failureLine) {
  switch (StartHandOffThread()) {
    case ThreadStart::Started:
      mTimerId = kPollTimerId;
      host_->StartTimer(kPollTimerId, kHandOffPollMs);
      break;
    case ThreadStart::Failed:
      LogError(failureLine);
      EndHiddenRunThatWaits();
      break;
    case ThreadStart::Skipped:
      break;
  }
}

void Dialog::TakeThreadResult() {
  if (slot_ == nullptr) return;
  std::lock_guard<std::mutex> lock(slot_->mutex);
  // A thread that ended without leaving a result failed: it must not count
  // as the result of an earlier thread (or as "up to date").
  if (!slot_->result.has_value()) {
    LogError(L"The thread ended without a result (%d)", slot_->failure.result);
    slot_->result = slot_->failure;
  }
  mUpdateResult = slot_->result->result;
  mDetail = slot_->result->detail;
}

// --- download progress ---------------------------------------------------------

void Dialog::UpdateDownloadProgress(uint32_t max, uint32_t progress) {
  int32_t percentage = 0;
  if (max != 0 && progress != 0) {
    const double ratio = static_cast<double>(progress) * 100.0 / static_cast<double>(max);
    // More bytes than announced would overrun the bar's range (and the cast).
    percentage = ratio >= 100.0 ? 100 : static_cast<int32_t>(ratio);
  }
  std::wstring text = FormatSizeText(progress) + L" / " + FormatSizeText(max);
  std::lock_guard<std::mutex> lock(progress_.mutex);
  progress_.value = std::make_pair(percentage, std::move(text));
}

void Dialog::ReportDownloadProgress(uint32_t max, uint32_t progress) {
  std::lock_guard<std::mutex> lock(sCurrentMutex);
  if (Dialog* dialog = sCurrent.load()) dialog->UpdateDownloadProgress(max, progress);
}

void Dialog::ApplyPendingProgress() {
  std::lock_guard<std::mutex> lock(progress_.mutex);
  if (!progress_.value.has_value()) return;
  model_.Control(kIdProgressBar).progress = progress_.value->first;
  model_.Control(kIdDownloadProgress).text = progress_.value->second;
  progress_.value.reset();
}

// --- window position -----------------------------------------------------------

namespace {
bool ReadInteger(const wchar_t*& at, int32_t& value) {
  wchar_t* end = nullptr;
  errno = 0;
  const long long read = std::wcstoll(at, &end, 10);
  if (end == at || errno == ERANGE || read < INT32_MIN || read > INT32_MAX) return false;
  value = static_cast<int32_t>(read);
  at = end;
  return true;
}
}  // namespace

std::optional<std::pair<int32_t, int32_t>> ParseWindowPosition(const std::wstring& text) {
  const wchar_t* at = text.c_str();
  int32_t x = 0;
  int32_t y = 0;
  if (!ReadInteger(at, x) || !ReadInteger(at, y)) return std::nullopt;
  return std::make_pair(x, y);
}

}  // namespace zv
