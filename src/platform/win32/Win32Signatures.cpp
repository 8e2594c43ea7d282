#include "platform/win32/Win32Signatures.h"

namespace zv::win32 {

platform::SignatureReport Win32Signatures::Inspect(const std::wstring&) { return {}; }
platform::Sha256Digest Win32Signatures::Sha256(const std::vector<uint8_t>&) { return {}; }

}  // namespace zv::win32
