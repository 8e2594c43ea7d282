#include "settings/DebugBox.h"

#include "settings/SettingsStore.h"

namespace zv {

void ShowDebugBox(const platform::Platform& platform, const wchar_t* text) {
  if (SettingsStore(platform.registry).ReadDebugFlag() != 0) platform.ui.ShowMessageBox(text, L"Debug");
}

}  // namespace zv
