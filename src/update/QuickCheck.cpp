#include "update/QuickCheck.h"

#include <tinyxml.h>

#include "app/ProgramRecord.h"
#include "log/LogApi.h"
#include "sys/TextEdit.h"
#include "settings/SettingsStore.h"
#include "sys/FileUtils.h"
#include "sys/TextNumbers.h"
#include "ui/TextTable.h"
#include "update/QuickCheckRequest.h"
#include "update/QuickCheckResponse.h"
#include "update/ResponseEnvelope.h"
#include "update/WebServiceClient.h"

namespace zv {
namespace {
constexpr int64_t kMaxLastCheckLeadSeconds = 24 * 3600;
}  // namespace

int32_t QuickCheck::ResetLastUpdateCheck() {
  const ProgramInfo program = GetProgramInfo();
  if (program.IsStubExe != 0) return 1;
  const int64_t now = platform_.clock.UnixNow();
  const int32_t interval = mCommandLine ? mCommandLine->mUpdateIntervalInHours : 0;
  if (interval == 0) return 1;

  SettingsStore settings(platform_.registry);
  const std::optional<std::wstring> stored = settings.ReadLastUpdateCheck(program);
  if (!stored) {
    LogInfo(L"ResetLastUpdateCheck()");
    settings.WriteLastUpdateCheck(program, 0);
    return 1;
  }
  const int64_t lastCheck = ParseLeadingInt64(*stored);
  // A time more than a day ahead is not clock skew or a time zone: the clock
  // was set ahead once. Trusting it would mean no check for years.
  if (lastCheck > now && lastCheck - now > kMaxLastCheckLeadSeconds) {
    LogInfo(L"LastUpdateCheck %s lies ahead of the clock: the check is due", *stored);
    return 1;
  }
  const int64_t elapsedHours = (now - lastCheck) / 3600;
  if (elapsedHours < 0 || elapsedHours < static_cast<int64_t>(static_cast<uint32_t>(interval))) {
    LogInfo(L"UpdateCheck not necessary because it is only %d hours since last Update.", elapsedHours);
    return 0;
  }
  return 1;
}

CheckResult QuickCheck::CheckForUpdate() {
  if (ResetLastUpdateCheck() == 0) return {kResultNoCheckDue, 0};
  const int32_t result = Check();
  if (result == kResultRequestNotBuilt) return {result, 0};
  StoreResultText(result);
  return {result, 0};
}

int32_t QuickCheck::Check() {
  const bool quickCheck = mCommandLine != nullptr && mCommandLine->mQuickCheck != 0;
  const ProgramInfo program = GetProgramInfo();
  SettingsStore settings(platform_.registry);

  int32_t error = 0;
  std::unique_ptr<TiXmlDocument> request = BuildQuickCheckRequest(platform_, error, program, quickCheck);
  if (!request) {
    LogError(L"Failed building QuickCheck (%d)", error);
    return kResultRequestNotBuilt;
  }

  std::wstring response;
  const int32_t status = CallWebService(platform_, *request, kArgumentQuickCheck, kMethodQuickCheck, response);
  std::string answer;
  UnwrapResponse(response, answer);  // an envelope that cannot be unwrapped leaves the answer empty

  if (status != 0) {
    LogError(L"result != S_OK");
    if (platform_.internet.IsConnected()) {
      settings.WriteLastUpdateCheck(program, platform_.clock.UnixNow());
      return kResultServerNotUsable;
    }
    return kResultNoConnection;
  }

  LogInfo(L"Server response = %s", response);
  if (answer.empty()) {
    LogError(L"Length of responseString = 0");
    settings.WriteLastUpdateCheck(program, platform_.clock.UnixNow());
    return kResultServerNotUsable;
  }

  LoadAndReadResponseXML(answer, mAnswer, WorkerUrl, AdViewerUrl);
  if (mAnswer.HasServerError) {
    LogError(L"ResponseString contains ServerErrorMesage! ");
    settings.WriteLastUpdateCheck(program, platform_.clock.UnixNow());
    return kResultServerError;
  }
  return Decide();
}

int32_t QuickCheck::Decide() {
  if (mCommandLine != nullptr && mCommandLine->mQuickCheck != 0) {
    // Whether the offered version is newer is the server's decision; the
    // dialog compares it with the version the user chose to skip.
    if (mAnswer.AvailableVersion.empty()) {
      return mAnswer.MajorUpgradeVersion != 0 ? kResultOnlyMajorUpgrade : kResultProductCurrent;
    }
    return mAnswer.MajorUpgradeVersion != 0 ? kResultUpdateAndUpgrade : kResultUpdateAvailable;
  }
  if (!WorkerUrl.empty()) {
    LogInfo(L"New SolvaneWorker available from %s", WorkerUrl);
    return kResultNewWorker;
  }
  std::wstring workerVersion;
  if (GetWorkerVersion(platform_, GetProgramInfo(), workerVersion)) {
    LogInfo(L"Use old SolvaneWorker.");
    return kResultOldWorker;
  }
  LogError(L"No Solvaner available.");
  return kResultNoWorker;
}

void QuickCheck::StoreResultText(int32_t result) {
  if (mCommandLine == nullptr || mCommandLine->mWriteCheckResultToReg == 0) return;
  int32_t updateResult = 0;
  uint32_t textId = 0;
  switch (result) {
    case kResultUpdateAvailable:
    case kResultUpdateAndUpgrade:
      updateResult = 1;
      textId = kTextUpdateAvailable;
      break;
    case kResultNoWorker:
    case kResultServerNotUsable:
      textId = kTextServerMaintenance;
      break;
    case kResultNoConnection:
      textId = kTextConnectionFailed;
      break;
    case kResultServerError:
      textId = kTextErrorContactSupport;
      break;
    case kResultOnlyMajorUpgrade:
      textId = kTextMostRecentVersion;
      break;
    default:
      return;  // other results store nothing
  }
  const ProgramInfo program = GetProgramInfo();
  std::wstring text = GetText(program.ProgramLanguage, textId, platform_.machine);
  if (result == kResultServerError && !mCommandLine->mWindowCaption.empty()) {
    ReplaceAll(text, GetText(program.ProgramLanguage, kTextProductName, platform_.machine),
               mCommandLine->mWindowCaption);
  }
  SettingsStore(platform_.registry).WriteUpdateResult(program, updateResult, text);
}

CheckResult QuickCheck::StartWorker(DownloadProgress* progress, HandOffWindow* window) {
  HandOffRequest request;
  request.commandLine = mCommandLine;
  request.program = GetProgramInfo();
  request.workerUrl = WorkerUrl;
  request.adViewerUrl = AdViewerUrl;
  request.progress = progress;
  request.window = window;
  request.trust = &mWorkerTrust;
  request.endProcess = mEndProcess;
  return zv::StartWorker(platform_, request);
}

}  // namespace zv
