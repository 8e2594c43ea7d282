// The log's formatting of any text: the input's UTF-16LE text up to its
// first line feed is a format, the rest an argument. Whatever they hold (any
// conversions, too many or mismatched ones, characters beyond Latin-1), a
// line comes out within the log's limits; the program name and the stamp
// never lead the file name out of its folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "log/LogApi.h"
#include "log/LogLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::wstring text = zv::fuzz::WideText(data, size);
  const size_t split = text.find(L'\n');
  const std::wstring format = text.substr(0, split);
  const std::wstring argument = split == std::wstring::npos ? std::wstring() : text.substr(split + 1);

  const std::wstring messages[] = {
      zv::detail::FormatLogMessage(format),
      zv::detail::FormatLogMessage(format, argument),
      zv::detail::FormatLogMessage(format, argument, 42, argument.c_str(), -7LL, 3.5, L'x'),
      zv::detail::FormatLogMessage(L"Server response = %s", argument),
  };
  ZV_FUZZ_CHECK(zv::CountLogFormatArguments(format) >= 0);
  const uint16_t n = size >= 2 ? static_cast<uint16_t>(data[0] | data[1] << 8) : 0;
  const zv::platform::SystemTime local{n, static_cast<uint16_t>(n % 13), 0, static_cast<uint16_t>(n % 32),
                                       static_cast<uint16_t>(n % 24), static_cast<uint16_t>(n % 60),
                                       static_cast<uint16_t>(n % 61), static_cast<uint16_t>(n % 1000)};
  for (const std::wstring& message : messages) {
    ZV_FUZZ_CHECK(message.size() <= zv::kLogMessageChars - 1);
    const std::wstring part = zv::MakeLogTextPart(message, n % 2 == 0, n);
    ZV_FUZZ_CHECK(part.size() <= zv::kLogTextPartChars - 1);
    const std::string bytes = zv::ToLogBytes(zv::FormatLogLine(local, n % 20, argument, part));
    ZV_FUZZ_CHECK(bytes.size() <= zv::kLogLineBytes);
  }

  const std::wstring folder = L"C:\\Temp\\ZV Software\\ZV Solvane\\";
  const std::wstring pathTemplate = zv::MakeLogPathTemplate(folder, argument);
  ZV_FUZZ_CHECK(pathTemplate.compare(0, folder.size(), folder) == 0);
  const std::wstring name = pathTemplate.substr(folder.size());
  ZV_FUZZ_CHECK(name.find_first_of(L"\\/:*?\"<>|") == std::wstring::npos);
  const std::wstring path = zv::ExpandLogPathTemplate(pathTemplate, zv::FormatUtcStamp(int64_t{n} * 86400), n);
  ZV_FUZZ_CHECK(path.size() <= zv::kLogPathChars - 1);
  ZV_FUZZ_CHECK(path.compare(0, folder.size(), folder) == 0);
  ZV_FUZZ_CHECK(path.find_first_of(L"\\/:", folder.size()) == std::wstring::npos);
  return 0;
}
