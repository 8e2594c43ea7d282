#pragma once
// Mirrors the dialog model onto the controls of the window: visibility,
// enabled state, texts, check marks, progress, title, the Close command,
// focus and position. Only what differs from the window is changed, so an
// unchanged text is never set again (no flicker).
#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "platform/DialogModel.h"

namespace zv::win32 {

// Focus and position are requests, not states: each is carried out once, when
// the model asks for a value it did not ask for at the last mirroring, so the
// user can still move the focus and the window afterwards.
struct MirroredRequests {
  int32_t focus = 0;
  std::optional<std::pair<int32_t, int32_t>> moveTo;
};

// GetWindowTextW as a string; empty when the window has no text.
std::wstring WindowText(HWND window);

// Labels drawn without a background of their own.
bool IsTransparentLabel(int32_t controlId);

// The check box and the radio buttons.
bool IsCheckable(int32_t controlId);

void MirrorModel(HWND dialog, const DialogModel& model, MirroredRequests& done);

}  // namespace zv::win32
