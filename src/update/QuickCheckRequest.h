#pragma once
// The QuickCheck request: the client, the machine and, for an availability
// check, the calling product, as one flat XML document for the web service.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "app/ProgramInfo.h"
#include "platform/Platform.h"
#include "update/XmlText.h"

class TiXmlDocument;
class TiXmlElement;

namespace zv {

// Root QuickCheck with Version, MAC, SolvaneWorkerVersion, OsVersion,
// OsProductType, OsLanguage, OsArchitecture, MachineGuid and, when
// includeProduct is set, ProgramName, ProgramVersionNumber, ProgramLanguage,
// ProgramInstallDate and AffiliateId. A missing address, worker or machine
// GUID leaves its element empty; the product texts always get a text, empty
// or not. Texts are single bytes (ToNarrowText) cut to their buffers: 263
// bytes, 260 for MachineGuid.
//
// error is set to 0 at the start; it becomes kErrorNotEnoughMemory, with no
// document returned, only when the document cannot be allocated. The caller
// owns the document.
std::unique_ptr<TiXmlDocument> BuildQuickCheckRequest(const platform::Platform& platform, int32_t& error,
                                                      const ProgramInfo& program, bool includeProduct);

// The identity elements every document to the web service carries, each
// with its log line. Shared with the status report documents.
//
// Version: the client's own version.
void AddVersionElement(TiXmlElement& root);
// MAC: the hardware address, or empty with "Mac konnte nicht ermittelt werden." logged.
void AddMacElement(const platform::Platform& platform, TiXmlElement& root);
// MachineGuid: the machine GUID cut to maxBytes, or empty with "MachineGuid not found" logged.
void AddMachineGuidElement(const platform::Platform& platform, TiXmlElement& root,
                           size_t maxBytes = kDocumentTextBytes);

}  // namespace zv
