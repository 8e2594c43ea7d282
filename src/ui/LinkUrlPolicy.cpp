/*
 * Decides whether a link's address may be opened, and makes addresses printable for logs.
 * WhyLinkIsRefused checks, in order, emptiness, length, control characters and double quotes, the
 * http or https scheme, and finally the host. The host is taken from the authority that follows
 * the scheme. It returns the first failing reason, or an empty string when every check passes.
 */
#include "ui/LinkUrlPolicy.h"

#include <cwctype>

namespace zv {
namespace {

bool IsControl(wchar_t c) {
  // C0 controls are below 0x20, and DEL plus the C1 range run from 0x7F to 0x9F.
  const auto code = static_cast<uint32_t>(c);
  return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

bool StartsWithNoCase(const std::wstring& text, const wchar_t* prefix) {
  size_t i = 0;
  for (; prefix[i] != L'\0'; ++i) {
    if (i >= text.size() || std::towlower(static_cast<wint_t>(text[i])) != static_cast<wint_t>(prefix[i])) return false;
  }
  return true;
}

// The host of the authority that follows the scheme: without "user@", without
// ":port", brackets of an IPv6 address included.
std::wstring HostOf(const std::wstring& url, size_t authorityStart) {
  const size_t end = url.find_first_of(L"/?#\\", authorityStart);
  std::wstring authority = url.substr(authorityStart, end == std::wstring::npos ? std::wstring::npos : end - authorityStart);
  const size_t at = authority.rfind(L'@');
  // The last '@' is used, so "u@v@host" leaves "host".
  if (at != std::wstring::npos) authority.erase(0, at + 1);
  if (!authority.empty() && authority.front() == L'[') {
    const size_t close = authority.find(L']');
    // "[]" has no address between its brackets, and a missing ']' gives no host. Both therefore
    // return empty.
    return close == std::wstring::npos || close == 1 ? std::wstring() : authority.substr(0, close + 1);
  }
  // The port is cut off at the first colon. For example, "host:80" gives "host", while ":80" gives
  // an empty host and the link is refused.
  return authority.substr(0, authority.find(L':'));
}

}  // namespace

std::wstring WhyLinkIsRefused(const std::wstring& url) {
  if (url.empty()) return L"The link has no address.";
  if (url.size() > kMaxLinkUrlChars) return L"The address is longer than 2048 characters.";
  for (wchar_t c : url) {
    if (IsControl(c)) return L"The address contains control characters.";
    if (c == L'"') return L"The address contains a double quote.";
  }
  size_t authority = 0;
  if (StartsWithNoCase(url, L"http://")) {
    // The authority starts right after the scheme prefix: 7 characters for http and 8 for https.
    authority = 7;
  } else if (StartsWithNoCase(url, L"https://")) {
    authority = 8;
  } else {
    return L"Only web addresses (http:// or https://) are opened.";
  }
  if (HostOf(url, authority).empty()) return L"The address names no host.";
  return std::wstring();
}

std::wstring PrintableUrl(const std::wstring& url) {
  std::wstring out = url;
  for (wchar_t& c : out) {
    if (IsControl(c)) c = L'?';
  }
  return out;
}

}  // namespace zv
