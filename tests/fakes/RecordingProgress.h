#pragma once
// A download progress receiver that keeps every report, for tests of the
// download natively and under Wine.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/UrlDownload.h"

namespace zv::fakes {

class RecordingProgress : public platform::DownloadProgress {
 public:
  using Counts = std::vector<std::pair<uint32_t, uint32_t>>;
  void OnProgress(uint32_t done, uint32_t total) override { steps.emplace_back(done, total); }
  void OnDownloadEnd(uint32_t received, uint32_t announced) override { ends.emplace_back(received, announced); }
  Counts steps;  // (done, total) of each progress report
  Counts ends;   // (received, announced) of each end-of-body report
};

}  // namespace zv::fakes
