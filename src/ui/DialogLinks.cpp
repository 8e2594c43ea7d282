// The dialog's hyperlinks: what happens when the user activates one.
#include "ui/Dialog.h"
#include "ui/LinkOpening.h"

namespace zv {

void Dialog::OnLinkActivated(int32_t controlId) {
  if (!IsHyperLink(controlId)) return;
  ControlState& link = model_.Control(controlId);
  // A hidden link cannot have been clicked: a late message is dropped.
  if (!link.visible) return;
  if (OpenLink(platform_.shell, platform_.machine, link.linkUrl, model_.title)) link.visited = true;
}

}  // namespace zv
