#pragma once
// Facts about a program file's Authenticode signature, and the hash the
// publisher pin compares. Whether a file may be started is decided by the
// core (update/WorkerTrust), never here.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zv::platform {

using Sha256Digest = std::array<uint8_t, 32>;

struct SignatureReport {
  // The file carries an Authenticode signature that could be read.
  bool signaturePresent = false;
  // The digest in the signature matches the file's contents and the signer's
  // signature over it is valid. False whenever either could not be verified.
  bool digestMatches = false;
  // The signer certificate's SubjectPublicKeyInfo (DER); empty when there is
  // no readable signer.
  std::vector<uint8_t> signerPublicKeyInfo;
  // The system's own verdict: WinVerifyTrust's result (an HRESULT, 0 = trusted).
  uint32_t systemVerdict = 0;
};

// HRESULTs of the system's verdict that the policy tells apart.
constexpr uint32_t kTrustENoSignature = 0x800B0100u;     // TRUST_E_NOSIGNATURE
constexpr uint32_t kTrustEBadDigest = 0x80096010u;       // TRUST_E_BAD_DIGEST
constexpr uint32_t kCertEExpired = 0x800B0101u;          // CERT_E_EXPIRED
constexpr uint32_t kCertEUntrustedRoot = 0x800B0109u;    // CERT_E_UNTRUSTEDROOT
constexpr uint32_t kCertEChaining = 0x800B010Au;         // CERT_E_CHAINING
constexpr uint32_t kCertERevoked = 0x800B010Cu;          // CERT_E_REVOKED
constexpr uint32_t kTrustESubjectNotTrusted = 0x800B0004u;  // TRUST_E_SUBJECT_NOT_TRUSTED
constexpr uint32_t kTrustEExplicitDistrust = 0x800B0111u;   // TRUST_E_EXPLICIT_DISTRUST

class Signatures {
 public:
  virtual ~Signatures() = default;
  // Reads the signature of the file (never runs it).
  virtual SignatureReport Inspect(const std::wstring& path) = 0;
  // SHA-256 of the bytes; all zero when the system cannot hash (which matches
  // no real key's hash, so a pin check refuses).
  virtual Sha256Digest Sha256(const std::vector<uint8_t>& bytes) = 0;
};

}  // namespace zv::platform
