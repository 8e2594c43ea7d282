#pragma once
// Product detection: completes a ProgramInfo from the command line and what
// is installed (the version file, the Uninstall entries, the installer
// database, WMI, the program's own version resource). The program record
// calls these entry points under its lock and keeps the shared record; the
// lookup itself holds no state beyond the platform.
#include "app/ProgramInfo.h"
#include "platform/Platform.h"

namespace zv {

// How completing a record from the command line ended.
enum class LookupOutcome {
  kComplete,           // the record is complete: it becomes the shared one
  kNothingUsable,      // no stub run and no name, display name or folder: no shared record
  kNotFound,           // every strategy failed: no shared record
  kEditionKeyMissing,  // the sibling's edition key cannot be opened: the shared
                       // record is created when missing, but not filled
};

class ProductLookup {
 public:
  explicit ProductLookup(const platform::Platform& platform) : platform_(platform) {}

  // Completes a record from the command line: the preview marker, then the
  // stub run, the complete command line (install date from the folder's
  // files) or the strategy list, then the sibling's edition, the title and
  // the preview suffix.
  LookupOutcome Complete(ProgramInfo& record);

  // Builds the record of a run without a usable command line: stub detection
  // from the program's own version resource, else the program's folder and
  // the strategy list; the unknown product name when nothing is found.
  // searchInstalled false: the run's search of the installed products has
  // already failed, and is not repeated (it scans the installer database and
  // WMI).
  void BuildFromExecutable(ProgramInfo& record, bool searchInstalled = true);

  // The strategy list: version file, Uninstall entry, installer database,
  // WMI, each failure after the version file logged. False when all fail.
  bool RunStrategies(ProgramInfo& record);

 private:
  void FinishTitle(ProgramInfo& record, bool previewRequested);

  const platform::Platform& platform_;
};

}  // namespace zv
