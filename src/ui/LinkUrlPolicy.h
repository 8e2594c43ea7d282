#pragma once
// Which addresses a hyperlink of the dialog may open. The links come from the
// update service's answer, so only web pages are opened: an address that
// names a file, a program, a share or a script is refused before the shell
// sees it.
#include <cstddef>
#include <string>

namespace zv {

// The longest address a link opens, in characters.
inline constexpr size_t kMaxLinkUrlChars = 2048;

// Empty when url may be opened: it starts with "http://" or "https://" (in
// any case), names a host, is at most kMaxLinkUrlChars long and holds no
// control character (U+0000..U+001F, U+007F..U+009F) and no double quote.
// Otherwise the reason it is refused, as a sentence for the user.
std::wstring WhyLinkIsRefused(const std::wstring& url);

// The address as a log line may show it: control characters become '?', so
// a refused address cannot break the line it is logged in.
std::wstring PrintableUrl(const std::wstring& url);

}  // namespace zv
