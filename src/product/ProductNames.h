#pragma once
// The texts product lookup derives from a product's name: the label, the
// title with its edition wording, the preview-channel suffix, the name of a
// product nobody could identify, and the small text rules every strategy
// shares (trimming, the language number, the folder's final backslash).
#include <cstdint>
#include <string>

#include "app/ProgramInfo.h"
#include "platform/Machine.h"
#include "sys/TextEdit.h"  // TrimWhiteSpace, shared by the strategies

namespace zv {

// Appended to the names of a product on the preview channel.
inline constexpr wchar_t kPreviewSuffix[] = L" [Preview Channel]";

// DisplayNameLabel := DisplayName with every "&" doubled.
void SetLabel(ProgramInfo& record);

// The title of a display name: after the first edition word found (entries
// 35, 37, 36, 38, 39, 42 of the text table) the word of entry 40 is inserted
// behind the character that follows it, or appended at the end; a title that
// ends with the word of entry 41 gets it appended.
std::wstring MakeProductTitle(const std::wstring& displayName, platform::Machine& machine);

// "Unbekannt", "不明" or "Unknown" by the record's language (the system's
// default language when it is 0).
std::wstring UnknownProductName(int32_t language, platform::Machine& machine);

// When ProgramName, or else DisplayName, ends with the preview suffix, every
// occurrence of it is removed from both and true is returned.
bool TakePreviewMarker(ProgramInfo& record);

// Appends the suffix to ProgramName, DisplayName and ProductTitle and sets
// the label again.
void AppendPreviewSuffix(ProgramInfo& record);

// White space removed at both ends.

// A language text read as a decimal floating-point number and truncated
// towards zero ("1031.7" gives 1031). Text that is not a number, or a number
// outside the 32-bit range, gives 0.
int32_t ParseLanguageNumber(const std::wstring& text);

// The folder with a backslash appended when it is not empty and lacks one.
std::wstring WithFinalBackslash(const std::wstring& folder);

}  // namespace zv
