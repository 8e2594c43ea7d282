#pragma once
// The signature interface over WinVerifyTrust (Authenticode policy, no UI,
// no revocation check, no network retrieval) and the crypt API. The signer
// comes from WinVerifyTrust's state when it kept one, else from the file's
// embedded PKCS#7 message; the signer's signature over the message is always
// verified independently. Facts only: no verdict is overridden here.
#include "platform/Signatures.h"

namespace zv::win32 {

// Stateless; one instance may serve every thread.
class Win32Signatures : public platform::Signatures {
 public:
  platform::SignatureReport Inspect(const std::wstring& path) override;
  platform::Sha256Digest Sha256(const std::vector<uint8_t>& bytes) override;
};

}  // namespace zv::win32
