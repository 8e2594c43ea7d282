#pragma once
// What the dialog shows, as data: per control its visibility, enabled state,
// text, check mark and progress; per window its title, whether the Close
// command is enabled, the focused control and a pending move. The logic
// changes the model; the Win32 host mirrors it onto the real controls after
// every handler; tests read it directly.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/DialogControls.h"

namespace zv {

// The title strip across the top of the window: the product's title, a
// version line and, right-aligned, the banner picture.
enum class BannerPicture { None, BuiltIn, File };
struct StripModel {
  std::wstring title;
  std::wstring versionLine;
  BannerPicture picture = BannerPicture::None;
  std::wstring pictureFile;   // the bitmap file for BannerPicture::File
  uint32_t pictureLoads = 0;  // counts the banner loads: each one re-creates the strip
};

struct ControlState {
  bool visible = false;
  bool enabled = true;
  std::wstring text;
  bool checked = false;
  int32_t progress = 0;   // progress bar position, 0..100
  std::wstring linkUrl;   // hyperlinks only
  bool visited = false;   // hyperlinks only: opened once; stays for the dialog's life
};

class DialogModel {
 public:
  // The controls as template 103 creates them.
  DialogModel();

  ControlState& Control(int32_t id);
  const ControlState& Control(int32_t id) const;
  const std::map<int32_t, ControlState>& Controls() const { return controls_; }

  std::wstring title;
  bool closeCommandEnabled = true;
  int32_t focus = 0;                                  // control id, 0 = leave as is
  std::optional<std::pair<int32_t, int32_t>> moveTo;  // top-left in screen coordinates
  StripModel strip;

 private:
  std::map<int32_t, ControlState> controls_;
};

}  // namespace zv
