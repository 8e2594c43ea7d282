#pragma once
// The signature interface over WinVerifyTrust and the crypt API.
#include "platform/Signatures.h"

namespace zv::win32 {

// Stateless; one instance may serve every thread.
class Win32Signatures : public platform::Signatures {
 public:
  platform::SignatureReport Inspect(const std::wstring& path) override;
  platform::Sha256Digest Sha256(const std::vector<uint8_t>& bytes) override;
};

}  // namespace zv::win32
