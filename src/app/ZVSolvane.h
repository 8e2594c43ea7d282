#pragma once
// The application: the start-up sequence, the run and the exit code.
//
// InitInstance builds, in order: the command line, the product record, the
// log, the start lines, the removal of the last run's stored result, and then
// runs the stages that follow (update check, dialog, banner), each of which
// joins through the stage methods below. The objects it builds live only for
// the length of the run and are destroyed before it returns.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/CmdLineInfo.h"
#include "platform/Platform.h"
#include "update/QuickCheck.h"
#include "update/StatusReports.h"

namespace zv {

// The client's own version, written into the first start line.
inline constexpr wchar_t kSolvaneVersion[] = L"9.3.4";

class ZVSolvane {
 public:
  explicit ZVSolvane(const platform::Platform& platform);
  virtual ~ZVSolvane() = default;

  // Runs the whole program for the parameters after the program name.
  // Always true: errors surface as the exit code.
  bool InitInstance(const std::vector<std::wstring>& parameters);
  // Shows the closing debug box and returns the exit code.
  int32_t ExitInstance();

  int32_t ExitCode() const { return mExitCode; }

 private:
  void ShowDebugBox(const wchar_t* text);
  void WriteStartLines();
  // The objects of one run that the dialog's threads may still use after
  // the dialog has ended.
  struct RunObjects {
    explicit RunObjects(const platform::Platform& platform);
    CmdLineInfo commandLine;
    QuickCheck check;
  };
  // The modal run of the dialog; its end code.
  int32_t RunDialog(const CmdLineInfo& commandLine, std::shared_ptr<UpdaterBase> check, StatusReporter& reports);

  const platform::Platform& platform_;
  int32_t mExitCode = 0;
};

}  // namespace zv
