// The registry's byte conversions: any stored bytes read as a string value
// (with or without a terminator, odd lengths included), and any text written
// as one and read back. The other text conversions of the settings ride
// along: the ASCII name, the single-byte form and the UTF-16 units.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "settings/RegistryValues.h"
#include "settings/TextConversions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> stored(data, data + size);
  const std::wstring read = zv::FromRegSzBytes(stored);
  ZV_FUZZ_CHECK(zv::ToUtf16Units(read).size() <= size / 2);

  // A text without a zero unit comes back whole, whatever its units.
  const std::wstring text = zv::fuzz::WideText(data, size);
  const std::u16string units = zv::ToUtf16Units(text);
  const std::vector<uint8_t> written = zv::ToRegSzBytes(text);
  ZV_FUZZ_CHECK(written.size() == units.size() * 2 + 2);
  ZV_FUZZ_CHECK(written[written.size() - 1] == 0 && written[written.size() - 2] == 0);
  const size_t zero = units.find(u'\0');
  const std::u16string expected = zero == std::u16string::npos ? units : units.substr(0, zero);
  ZV_FUZZ_CHECK(zv::ToUtf16Units(zv::FromRegSzBytes(written)) == expected);

  std::wstring ascii;
  zv::MakeAsciiName(text, ascii);
  for (wchar_t c : ascii) ZV_FUZZ_CHECK(c >= 0x20 && c < 0x7F);
  const std::string narrow = zv::ToNarrowText(text);
  ZV_FUZZ_CHECK(narrow.size() <= units.size() * 8);
  const std::wstring doubled = zv::DoubleAmpersands(text);
  ZV_FUZZ_CHECK(doubled.size() >= text.size());
  return 0;
}
