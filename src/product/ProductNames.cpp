#include "product/ProductNames.h"

#include <cmath>
#include <cwchar>
#include <cwctype>
#include <limits>

#include "platform/WinTypes.h"
#include "settings/TextConversions.h"
#include "ui/TextTable.h"

namespace zv {
namespace {

constexpr const wchar_t* kWhiteSpace = L" \t\r\n\v\f";

// The edition words, in the order they are looked for.
constexpr uint32_t kEditionSearchOrder[] = {kTextEdition35, kTextEdition37, kTextEdition36,
                                            kTextEdition38, kTextEdition39, kTextEdition42};

// The edition words are the same in every language; English is asked for so
// that neither the record's language nor the system's is needed here.
std::wstring EditionWord(uint32_t id, platform::Machine& machine) {
  return GetText(win::kLangEnglish, id, machine);
}

// Inserts the word of entry 40 behind the edition word that ends at end.
void InsertEditionWord(std::wstring& title, size_t end, platform::Machine& machine) {
  const std::wstring inserted = EditionWord(kTextEditionInserted, machine);
  // A title that already names the edition keeps it once.
  if (end + 1 < title.size() && title.compare(end + 1, inserted.size(), inserted) == 0) return;
  if (end + 1 < title.size()) {
    title.insert(end + 1, inserted + L" ");
  } else {
    title += L" " + inserted;
  }
}

void RemoveAll(std::wstring& text, const std::wstring& part) {
  for (size_t at = text.find(part); at != std::wstring::npos; at = text.find(part, at)) {
    text.erase(at, part.size());
  }
}

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

void SetLabel(ProgramInfo& record) { record.DisplayNameLabel = DoubleAmpersands(record.DisplayName); }

std::wstring MakeProductTitle(const std::wstring& displayName, platform::Machine& machine) {
  std::wstring title = displayName;
  for (uint32_t id : kEditionSearchOrder) {
    const std::wstring word = EditionWord(id, machine);
    const size_t at = title.find(word);
    if (at == std::wstring::npos) continue;
    InsertEditionWord(title, at + word.size(), machine);
    return title;
  }
  const std::wstring atEnd = EditionWord(kTextEditionAtEnd, machine);
  const size_t at = title.find(atEnd);
  if (at != std::wstring::npos && at + atEnd.size() == title.size()) {
    InsertEditionWord(title, title.size(), machine);
  }
  return title;
}

std::wstring UnknownProductName(int32_t language, platform::Machine& machine) {
  return GetText(language, kTextUnknown, machine);
}

bool TakePreviewMarker(ProgramInfo& record) {
  if (!EndsWith(record.ProgramName, kPreviewSuffix) && !EndsWith(record.DisplayName, kPreviewSuffix)) {
    return false;
  }
  RemoveAll(record.ProgramName, kPreviewSuffix);
  RemoveAll(record.DisplayName, kPreviewSuffix);
  return true;
}

void AppendPreviewSuffix(ProgramInfo& record) {
  record.ProgramName += kPreviewSuffix;
  record.DisplayName += kPreviewSuffix;
  record.ProductTitle += kPreviewSuffix;
  SetLabel(record);
}

int32_t ParseLanguageNumber(const std::wstring& text) {
  // Only plain decimal numbers: no hexadecimal, infinity or NaN forms.
  size_t i = text.find_first_not_of(kWhiteSpace);
  if (i == std::wstring::npos) return 0;
  if (text[i] == L'+' || text[i] == L'-') ++i;
  if (i >= text.size() || !(std::iswdigit(text[i]) || text[i] == L'.')) return 0;
  if (text.compare(i, 2, L"0x") == 0 || text.compare(i, 2, L"0X") == 0) return 0;
  const double value = std::wcstod(text.c_str(), nullptr);
  if (!std::isfinite(value) || value >= 2147483648.0 || value <= -2147483649.0) return 0;
  return static_cast<int32_t>(value);
}

std::wstring WithFinalBackslash(const std::wstring& folder) {
  if (folder.empty() || folder.back() == L'\\') return folder;
  return folder + L"\\";
}

}  // namespace zv
