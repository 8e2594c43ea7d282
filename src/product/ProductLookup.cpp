#include "product/ProductLookup.h"

#include "settings/TextConversions.h"

namespace zv {

void SetLabel(ProgramInfo& record) { record.DisplayNameLabel = DoubleAmpersands(record.DisplayName); }

bool ProductLookup::Complete(ProgramInfo& record) {
  if (record.IsStubExe == 0 && record.DisplayName.empty() && record.ProgramName.empty() &&
      record.InstalledLocation.empty()) {
    return false;
  }
  SetLabel(record);
  return true;
}

void ProductLookup::BuildFromExecutable(ProgramInfo& record) { SetLabel(record); }

}  // namespace zv
