#include "product/InstalledProductMatch.h"

#include "product/ProductNames.h"

namespace zv {

std::optional<InstalledProductMatch> InstalledProductMatch::For(ProgramInfo& record) {
  record.InstalledLocation = WithFinalBackslash(record.InstalledLocation);
  if (!record.InstalledLocation.empty()) return InstalledProductMatch(true, record.InstalledLocation);
  if (!record.ProgramName.empty()) return InstalledProductMatch(false, record.ProgramName);
  return std::nullopt;
}

bool InstalledProductMatch::Matches(const std::wstring& candidate) const {
  if (!byFolder_) return candidate == wanted_;
  return !candidate.empty() && WithFinalBackslash(candidate) == wanted_;
}

}  // namespace zv
