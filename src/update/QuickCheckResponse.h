#pragma once
// Reads the QuickCheck answer document (the text UnwrapResponse took out of
// the envelope) into the check's answer fields.
#include <cstdint>
#include <string>

#include "update/ServerAnswer.h"
#include "update/XmlText.h"

namespace zv {

// Looks up the first direct child of the root with each name (exact case):
// ErrorMessage sets answer.HasServerError (its text is only logged),
// SolvaneWorkerUrl goes to workerUrl, MaxUpdateableProductVersionExistingOnServer
// to answer.AvailableVersion, MajorUpgradeProductVersion to
// answer.MajorUpgradeVersion (leading integer, 0 when none), AdViewerUrl to
// adViewerUrl, and the optional links: ChangesUrl to answer.ChangesLink,
// MajorUpgradeInfoUrl to answer.UpgradeLink, MajorUpgradeInfoText to
// answer.UpgradeLinkText. An element counts only when its first child is a text; a value
// that is absent leaves its field as it was. The bytes of the document are
// read as the ANSI code page (Latin-1, see WidenAnsi). On 10 and 11 nothing
// is stored.
//
// Returns kDocumentRead, kDocumentNotXml or kDocumentNoRoot (XmlText.h).
int32_t LoadAndReadResponseXML(const std::string& innerDocument, ServerAnswer& answer, std::wstring& workerUrl,
                               std::wstring& adViewerUrl);

}  // namespace zv
