#pragma once
// Product detection: completes a ProgramInfo from what is installed. The
// strategies (version file, Uninstall entries, installer database, WMI, the
// client's own version resource) plug in here; the program record calls only
// these two entry points.
#include "app/ProgramInfo.h"
#include "platform/Platform.h"

namespace zv {

class ProductLookup {
 public:
  explicit ProductLookup(const platform::Platform* platform) : platform_(platform) {}

  // Completes a record from the command line. False when it names nothing
  // usable: not a stub run, and no program name, display name or install
  // folder.
  bool Complete(ProgramInfo& record);

  // Builds the record of a run whose command line gave none.
  void BuildFromExecutable(ProgramInfo& record);

 private:
  const platform::Platform* platform_;
};

// The label of a display name: every "&" doubled.
void SetLabel(ProgramInfo& record);

}  // namespace zv
