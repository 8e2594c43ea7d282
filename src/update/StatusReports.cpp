#include "update/StatusReports.h"

#include <tinyxml.h>

#include <thread>

#include "log/LogApi.h"
#include "sys/ProcessUtils.h"
#include "update/WebServiceClient.h"

namespace zv {

StatusReporter::StatusReporter(const platform::Platform& platform)
    : platform_(platform), inFlight_(std::make_shared<InFlight>()) {}

StatusReporter::~StatusReporter() = default;

template <typename Send>
void StatusReporter::Start(Send send) {
  std::shared_ptr<InFlight> inFlight = inFlight_;
  {
    std::lock_guard<std::mutex> lock(inFlight->mutex);
    ++inFlight->count;
  }
  const platform::Platform* platform = &platform_;
  auto routine = [inFlight, platform, send]() {
    try {
      send(*platform);
    } catch (...) {
      LogError(L"Status report failed unexpectedly");
    }
    std::lock_guard<std::mutex> lock(inFlight->mutex);
    --inFlight->count;
    inFlight->done.notify_all();
  };
  std::thread thread;
  if (StartThread(routine, thread)) {
    thread.detach();
  } else {
    std::lock_guard<std::mutex> lock(inFlight->mutex);
    --inFlight->count;
  }
}

void StatusReporter::StartUpdateStatusReport(int32_t status, int32_t updateId) {
  const UpdateStatusRequest request{status, updateId};
  Start([request](const platform::Platform& platform) {
    TiXmlDocument document;
    BuildUpdateStatusDocument(platform, document, request);
    SendWebServiceReport(platform, document, kMethodReportUpdateStatus, kArgumentUpdateStatus);
  });
}

void StatusReporter::StartUpgradeOfferStatusReport(int32_t status, const std::wstring& programName,
                                                   const std::wstring& programVersion, int32_t majorVersion) {
  const UpgradeOfferStatusRequest request{status, programName, programVersion, majorVersion};
  Start([request](const platform::Platform& platform) {
    TiXmlDocument document;
    BuildUpgradeOfferStatusDocument(platform, document, request);
    SendWebServiceReport(platform, document, kMethodReportUpgradeOfferStatus, kArgumentUpgradeOfferStatus);
  });
}

bool StatusReporter::WaitForPending(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(inFlight_->mutex);
  return inFlight_->done.wait_for(lock, limit, [this] { return inFlight_->count == 0; });
}

int32_t StatusReporter::Pending() const {
  std::lock_guard<std::mutex> lock(inFlight_->mutex);
  return inFlight_->count;
}

}  // namespace zv
