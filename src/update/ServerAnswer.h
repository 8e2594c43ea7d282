#pragma once
// What the update web service answered to a QuickCheck, as the check, the
// dialog and the worker start read it. Only presence is checked: the values
// are the server's texts, and every decision on them is the caller's.
#include <cstdint>
#include <string>

namespace zv {

struct ServerAnswer {
  // The answer held an ErrorMessage with text; the check then ends in a
  // server error whatever else the answer holds.
  bool HasServerError = false;
  // MaxUpdateableProductVersionExistingOnServer: the newest version the
  // product may update to; empty when no update is offered. Compared with
  // the version the user chose to skip as exact text.
  std::wstring AvailableVersion;
  // MajorUpgradeProductVersion read as _wtoi reads it; 0 = no upgrade.
  int32_t MajorUpgradeVersion = 0;
  // ChangesUrl: where the changes of the offered version are described;
  // empty = the changes link stays hidden.
  std::wstring ChangesLink;
  // MajorUpgradeInfoUrl: where the successor product is described; empty =
  // the upgrade links stay hidden.
  std::wstring UpgradeLink;
  // MajorUpgradeInfoText: the upgrade links' text; empty = the default text.
  std::wstring UpgradeLinkText;

  // Further values the dialog keeps about the offer (for instance the user's
  // choice in the upgrade offer) belong here, next to what the server sent.
};

}  // namespace zv
