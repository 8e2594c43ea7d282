// The hyperlink addresses the update service sends: the input's UTF-16LE text
// up to its first line feed is a browser command, the rest an address.
// Whatever they hold, an address the policy accepts is a web address of
// bounded length without control characters or quotes, and the fallback's
// command line carries it as one quoted argument at its end. A log line with
// any text in a double-byte code page stays within the line limit.
#include <cstddef>
#include <cstdint>
#include <cwctype>
#include <string>

#include "FuzzInput.h"
#include "fakes/FakeMachine.h"
#include "log/LogLine.h"
#include "ui/LinkOpening.h"
#include "ui/LinkUrlPolicy.h"

namespace {
bool StartsWithWebScheme(const std::wstring& url) {
  std::wstring head = url.substr(0, 8);
  for (wchar_t& c : head) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  return head.compare(0, 7, L"http://") == 0 || head == L"https://";
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = zv::fuzz::WideText(data, size);
  const size_t split = text.find(L'\n');
  const std::wstring command = text.substr(0, split);
  const std::wstring url = split == std::wstring::npos ? text : text.substr(split + 1);

  if (zv::WhyLinkIsRefused(url).empty()) {
    ZV_FUZZ_CHECK(!url.empty() && url.size() <= zv::kMaxLinkUrlChars);
    ZV_FUZZ_CHECK(StartsWithWebScheme(url));
    ZV_FUZZ_CHECK(url.find(L'"') == std::wstring::npos);
    ZV_FUZZ_CHECK(zv::PrintableUrl(url) == url);
    const std::wstring line = zv::BrowserCommandLine(command, url);
    const std::wstring argument = L" \"" + url + L"\"";
    ZV_FUZZ_CHECK(line.size() >= argument.size());
    ZV_FUZZ_CHECK(line.compare(line.size() - argument.size(), argument.size(), argument) == 0);
  }
  for (wchar_t c : zv::PrintableUrl(url)) ZV_FUZZ_CHECK(static_cast<uint32_t>(c) >= 0x20 && c != 0x7F);

  static zv::fakes::FakeMachine machine;
  static const bool japanese = (machine.SetAnsiCodePage(932), true);
  (void)japanese;
  const std::string bytes = zv::ToLogBytes(text, [](const std::wstring& part) {
    bool lossless = true;
    return machine.ToAnsiCodePage(part, lossless);
  });
  ZV_FUZZ_CHECK(bytes.size() <= zv::kLogLineBytes);
  return 0;
}
