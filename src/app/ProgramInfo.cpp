#include "app/ProgramInfo.h"

namespace zv {

bool ProgramInfo::operator==(const ProgramInfo& o) const {
  return ProgramName == o.ProgramName && DisplayName == o.DisplayName &&
         ProductTitle == o.ProductTitle && DisplayNameLabel == o.DisplayNameLabel &&
         ProgramVersionNumber == o.ProgramVersionNumber &&
         ProgramInstallDate == o.ProgramInstallDate && InstalledLocation == o.InstalledLocation &&
         ProductGuid == o.ProductGuid && FileList == o.FileList &&
         ProgramLanguage == o.ProgramLanguage && IsStubExe == o.IsStubExe &&
         AffiliateId == o.AffiliateId;
}

ProgramInfo CopyCommandLineFields(const ProgramInfo& from) {
  ProgramInfo to;
  to.ProgramName = from.ProgramName;
  to.DisplayName = from.DisplayName;
  to.DisplayNameLabel = from.DisplayNameLabel;
  to.ProgramVersionNumber = from.ProgramVersionNumber;
  to.ProgramInstallDate = from.ProgramInstallDate;
  to.ProductGuid = from.ProductGuid;
  to.InstalledLocation = from.InstalledLocation;
  to.FileList = from.FileList;
  to.ProgramLanguage = from.ProgramLanguage;
  to.IsStubExe = from.IsStubExe;
  to.AffiliateId = from.AffiliateId;
  return to;
}

}  // namespace zv
