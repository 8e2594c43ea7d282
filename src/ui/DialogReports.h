#pragma once
// The status reports the dialog starts, as the dialog sees them: both start
// a report and return at once. The program sends them through the
// StatusReporter; tests may record them instead.
#include <cstdint>
#include <string>

#include "update/StatusReports.h"

namespace zv {

class DialogReports {
 public:
  virtual ~DialogReports() = default;
  virtual void StartUpdateStatusReport(int32_t status, int32_t updateId) = 0;
  virtual void StartUpgradeOfferStatusReport(int32_t status, const std::wstring& programName,
                                             const std::wstring& programVersion, int32_t majorVersion) = 0;
};

// Forwards to a StatusReporter, which must outlive the dialog.
class ReporterReports final : public DialogReports {
 public:
  explicit ReporterReports(StatusReporter& reporter) : reporter_(reporter) {}
  void StartUpdateStatusReport(int32_t status, int32_t updateId) override {
    reporter_.StartUpdateStatusReport(status, updateId);
  }
  void StartUpgradeOfferStatusReport(int32_t status, const std::wstring& programName,
                                     const std::wstring& programVersion, int32_t majorVersion) override {
    reporter_.StartUpgradeOfferStatusReport(status, programName, programVersion, majorVersion);
  }

 private:
  StatusReporter& reporter_;
};

}  // namespace zv
