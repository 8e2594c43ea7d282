#include "Catalogue.h"

#include "FormCodec.h"

#include <tinyxml.h>

#include <cstdint>
#include <fstream>
#include <sstream>

#include "RequestDocument.h"
#include "XmlDepth.h"

namespace zv::server {
namespace {

constexpr std::string_view kRoot = "Catalogue";

std::string Where(const std::string& source, const TiXmlNode& node) {
  return source + ":" + std::to_string(node.Row()) + ": ";
}

void FinishEntry(CatalogueEntry& entry) {
  entry.body = WrapInEnvelope(PrintAnswerDocument(entry.elements));
  entry.hasPlaceholders = HasPlaceholders(entry.body);
}

// Reads the answer elements and the fault attribute of a Version or Machine
// element. False with `error` set when the entry is malformed.
bool ReadEntry(const TiXmlElement& element, const char* patternAttribute, const std::string& source,
               CatalogueEntry& entry, std::string& error) {
  const char* pattern = element.Attribute(patternAttribute);
  if (pattern == nullptr) {
    error = Where(source, element) + element.Value() + " needs the attribute " + patternAttribute;
    return false;
  }
  entry.pattern = pattern;
  entry.line = element.Row();
  if (const char* fault = element.Attribute("fault")) {
    std::string faultError;
    std::optional<FaultPlan> plan = ParseFaultPlan(fault, faultError);
    if (!plan) {
      error = Where(source, element) + faultError;
      return false;
    }
    entry.fault = *plan;
  }
  for (const TiXmlElement* child = element.FirstChildElement(); child != nullptr;
       child = child->NextSiblingElement()) {
    if (child->FirstChildElement() != nullptr) {
      error = Where(source, *child) + "answer element " + child->Value() + " must hold only text";
      return false;
    }
    const char* text = child->GetText();
    entry.elements.push_back({child->Value(), text != nullptr ? text : "", text != nullptr});
  }
  FinishEntry(entry);
  return true;
}

bool AddEntry(std::vector<CatalogueEntry>& entries, CatalogueEntry entry, const std::string& source,
              const TiXmlElement& element, std::string& error) {
  for (const CatalogueEntry& existing : entries) {
    if (existing.pattern == entry.pattern) {
      error = Where(source, element) + "pattern \"" + entry.pattern + "\" already given on line " +
              std::to_string(existing.line);
      return false;
    }
  }
  entries.push_back(std::move(entry));
  return true;
}

}  // namespace

std::optional<size_t> MatchPattern(std::string_view pattern, std::string_view text) {
  if (!pattern.empty() && pattern.back() == '*') {
    const std::string_view prefix = pattern.substr(0, pattern.size() - 1);
    if (text.substr(0, prefix.size()) != prefix) return std::nullopt;
    return prefix.size();
  }
  if (pattern != text) return std::nullopt;
  return SIZE_MAX;
}

Catalogue::Catalogue() { FinishEntry(noOffers_); }

std::shared_ptr<const Catalogue> Catalogue::Parse(const std::string& xmlText, const std::string& source,
                                                  std::string& error) {
  if (NestsDeeperThan(xmlText, kMaxXmlDepth)) {
    error = source + ": elements nest deeper than " + std::to_string(kMaxXmlDepth) + " levels";
    return nullptr;
  }
  // The XML reader trusts the lengths UTF-8 lead bytes announce.
  if (!IsWellFormedUtf8(xmlText)) {
    error = source + ": not well-formed UTF-8";
    return nullptr;
  }
  TiXmlDocument document;
  document.Parse(xmlText.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) {
    const int row = document.ErrorRow();
    error = source + (row > 0 ? ":" + std::to_string(row) : "") + ": " + document.ErrorDesc();
    return nullptr;
  }
  const TiXmlElement* root = document.RootElement();
  if (root == nullptr || root->Value() != kRoot) {
    error = source + ": the root element must be " + std::string(kRoot);
    return nullptr;
  }
  auto catalogue = std::make_shared<Catalogue>();
  for (const TiXmlElement* element = root->FirstChildElement(); element != nullptr;
       element = element->NextSiblingElement()) {
    const std::string kind = element->Value();
    if (kind == "Machine") {
      CatalogueEntry entry;
      if (!ReadEntry(*element, "guid", source, entry, error)) return nullptr;
      if (!AddEntry(catalogue->machines_, std::move(entry), source, *element, error)) return nullptr;
      continue;
    }
    if (kind != "Product") {
      error = Where(source, *element) + "unknown element " + kind + " (Product or Machine expected)";
      return nullptr;
    }
    const char* name = element->Attribute("name");
    if (name == nullptr) {
      error = Where(source, *element) + "Product needs the attribute name";
      return nullptr;
    }
    auto [slot, added] = catalogue->products_.try_emplace(name);
    if (!added) {
      error = Where(source, *element) + "product \"" + name + "\" is given twice";
      return nullptr;
    }
    for (const TiXmlElement* version = element->FirstChildElement(); version != nullptr;
         version = version->NextSiblingElement()) {
      if (std::string_view(version->Value()) != "Version") {
        error = Where(source, *version) + "unknown element " + version->Value() + " in Product (Version expected)";
        return nullptr;
      }
      CatalogueEntry entry;
      if (!ReadEntry(*version, "match", source, entry, error)) return nullptr;
      if (!AddEntry(slot->second, std::move(entry), source, *version, error)) return nullptr;
    }
  }
  return catalogue;
}

std::shared_ptr<const Catalogue> Catalogue::Load(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = path + ": cannot be read";
    return nullptr;
  }
  std::ostringstream text;
  text << file.rdbuf();
  return Parse(text.str(), path, error);
}

const CatalogueEntry* Catalogue::MostSpecific(const std::vector<CatalogueEntry>& entries, std::string_view text) {
  const CatalogueEntry* best = nullptr;
  size_t bestScore = 0;
  for (const CatalogueEntry& entry : entries) {
    const std::optional<size_t> score = MatchPattern(entry.pattern, text);
    if (score && (best == nullptr || *score > bestScore)) {
      best = &entry;
      bestScore = *score;
    }
  }
  return best;
}

const CatalogueEntry& Catalogue::Lookup(const RequestDocument& request) const {
  const CatalogueEntry* entry = nullptr;
  if (const std::string* name = request.Find("ProgramName")) {
    const auto product = products_.find(*name);
    if (product != products_.end()) {
      const std::string* version = request.Find("ProgramVersionNumber");
      entry = MostSpecific(product->second, version != nullptr ? *version : std::string_view());
    }
  } else {
    const std::string* guid = request.Find("MachineGuid");
    entry = MostSpecific(machines_, guid != nullptr ? *guid : std::string_view());
  }
  return entry != nullptr ? *entry : noOffers_;
}

}  // namespace zv::server
