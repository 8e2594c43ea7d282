#pragma once
// The product catalogue the QuickCheck answers come from (format in
// docs/catalogue.md). Loaded once, then read-only: a loaded catalogue may be
// shared by any number of request threads.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "AnswerDocument.h"
#include "FaultPlan.h"

namespace zv::server {

struct RequestDocument;

// One answer of the catalogue: for a product version pattern or a machine
// GUID pattern.
struct CatalogueEntry {
  std::string pattern;  // "6.2.1", "6.*" or "*"
  std::vector<AnswerElement> elements;
  FaultPlan fault;
  std::string body;  // the enveloped answer, placeholders still in it
  bool hasPlaceholders = false;
  int line = 0;  // where the entry stands in the catalogue file
};

// A pattern matches a text exactly, or, when it ends in '*', every text that
// starts with what comes before the '*' ("*" matches everything). Nothing
// when it does not match; otherwise how specific the match is (an exact
// match beats every prefix, a longer prefix beats a shorter one).
std::optional<size_t> MatchPattern(std::string_view pattern, std::string_view text);

class Catalogue {
 public:
  // An empty catalogue: every request is answered without offers.
  Catalogue();

  // Reads the catalogue from XML text; `source` names it in error messages.
  static std::shared_ptr<const Catalogue> Parse(const std::string& xmlText, const std::string& source,
                                                std::string& error);
  static std::shared_ptr<const Catalogue> Load(const std::string& path, std::string& error);

  // The entry that answers the request: with a ProgramName element, the
  // product of exactly that name and the most specific pattern matching its
  // ProgramVersionNumber; without one, the most specific Machine pattern
  // matching its MachineGuid. An answer without offers when nothing matches.
  const CatalogueEntry& Lookup(const RequestDocument& request) const;

  size_t ProductCount() const { return products_.size(); }

 private:
  static const CatalogueEntry* MostSpecific(const std::vector<CatalogueEntry>& entries, std::string_view text);

  std::unordered_map<std::string, std::vector<CatalogueEntry>> products_;
  std::vector<CatalogueEntry> machines_;
  CatalogueEntry noOffers_;
};

}  // namespace zv::server
