#pragma once
// The two status report documents: UpdateStatus (how a check or hand-off
// ended) and UpgradeOfferStatus (what the user chose for a major upgrade).
// The report threads own a request record each and build the document from it.
#include <cstdint>
#include <string>

#include "platform/Platform.h"

class TiXmlDocument;

namespace zv {

struct UpdateStatusRequest {
  int32_t status = 0;
  int32_t updateId = 0;  // the dialog's detail value; 0 = none (an empty UpdateId)
};

struct UpgradeOfferStatusRequest {
  int32_t status = 0;
  std::wstring programName;     // copy of the record's ProgramName
  std::wstring programVersion;  // copy of the record's ProgramVersionNumber
  int32_t majorVersion = 0;     // the offered upgrade's major version; 0 = none
};

// Fills the empty document with root UpdateStatus: Version, MAC, MachineGuid,
// IsStub, Status and UpdateId. MAC, MachineGuid and UpdateId stay empty
// elements when there is no address, no GUID or no update id. IsStub is the
// process-wide program record's IsStubExe.
void BuildUpdateStatusDocument(const platform::Platform& platform, TiXmlDocument& document,
                               const UpdateStatusRequest& request);
// The same with the stub flag given instead of read from the program record.
void BuildUpdateStatusDocument(const platform::Platform& platform, TiXmlDocument& document,
                               const UpdateStatusRequest& request, bool isStub);

// Fills the empty document with root UpgradeOfferStatus: Version, MAC,
// MachineGuid, ProgramName, ProgramVersionNumber, MajorVersion and Status.
// MajorVersion stays an empty element when it is 0. Texts are cut to 263 bytes.
void BuildUpgradeOfferStatusDocument(const platform::Platform& platform, TiXmlDocument& document,
                                     const UpgradeOfferStatusRequest& request);

}  // namespace zv
