#pragma once
// How the installer-database and WMI lookups recognise the calling product:
// by its install folder when the record has one, else by its name.
#include <optional>
#include <string>

#include "app/ProgramInfo.h"

namespace zv {

class InstalledProductMatch {
 public:
  // Gives the record's install folder its final backslash first. Nothing to
  // look for (no match possible) when both the folder and the name are empty.
  static std::optional<InstalledProductMatch> For(ProgramInfo& record);

  bool ByFolder() const { return byFolder_; }
  // A folder matches when, with a final backslash, it equals the record's
  // folder exactly (case counts); an empty folder never matches. A name
  // matches when it equals the record's name exactly.
  bool Matches(const std::wstring& candidate) const;

 private:
  InstalledProductMatch(bool byFolder, std::wstring wanted) : byFolder_(byFolder), wanted_(std::move(wanted)) {}
  bool byFolder_;
  std::wstring wanted_;
};

}  // namespace zv
