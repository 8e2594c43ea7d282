#include "update/WorkerTrust.h"

#include <fmt/xchar.h>

#include <algorithm>
#include <utility>

#include "PinnedPublisherKeys.h"

namespace zv {
namespace {

// What the system's verdict means once the file is known to be signed with a
// matching digest. The pinned key is this client's trust anchor, so verdicts
// about the chain up to a public root may be overridden by it; verdicts about
// the file or the signer certificate itself never may.
enum class VerdictRule { kAccept, kAcceptWithPin, kRefuse };

struct VerdictMeaning {
  uint32_t verdict;
  VerdictRule rule;
  const wchar_t* text;
};

constexpr VerdictMeaning kVerdicts[] = {
    {0, VerdictRule::kAccept, L"the system trusts the signature"},
    // The chain ends at a root the system does not trust (a self-signed
    // publisher certificate, or a private root): the pin is the anchor.
    {platform::kCertEUntrustedRoot, VerdictRule::kAcceptWithPin, L"the system does not trust its root"},
    // The chain could not be built up to any root (a publisher without a
    // public root, an offline machine missing an intermediate): the pin is the
    // anchor here too.
    {platform::kCertEChaining, VerdictRule::kAcceptWithPin, L"the system could not build its certificate chain"},
    // The file was changed after it was signed: nothing about its signer
    // vouches for these bytes.
    {platform::kTrustEBadDigest, VerdictRule::kRefuse,
     L"the file does not match its signature (changed after signing)"},
    // The publisher withdrew the certificate: a pinned key may have leaked.
    {platform::kCertERevoked, VerdictRule::kRefuse, L"the signer certificate is revoked"},
    // The machine's owner distrusts this certificate; the pin does not outrank
    // the owner.
    {platform::kTrustEExplicitDistrust, VerdictRule::kRefuse,
     L"the signer certificate is explicitly distrusted on this machine"},
    // The signer certificate has expired and the signature has no time stamp
    // (the system answers 0 for a time-stamped signature of an expired
    // certificate). Our publisher time-stamps every signature, so an untimed
    // one from an expired certificate cannot be dated inside the
    // certificate's validity: refused.
    {platform::kCertEExpired, VerdictRule::kRefuse,
     L"the signer certificate has expired and the signature has no time stamp"},
    {platform::kTrustENoSignature, VerdictRule::kRefuse, L"it has no Authenticode signature"},
};

// Any verdict not in the table (wrong key usage, a subject the system
// refuses, a malformed signature, an error reading the file) is a failure the
// pin cannot judge: refused, with its number.
VerdictMeaning Meaning(uint32_t verdict) {
  for (const VerdictMeaning& meaning : kVerdicts) {
    if (meaning.verdict == verdict) return meaning;
  }
  return {verdict, VerdictRule::kRefuse, nullptr};
}

std::wstring FileName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring VerdictText(uint32_t verdict) { return fmt::format(L"system verdict 0x{:08X}", verdict); }

}  // namespace

WorkerTrust::WorkerTrust(std::vector<platform::Sha256Digest> pinnedKeys) : pinnedKeys_(std::move(pinnedKeys)) {}

bool WorkerTrust::MayStart(platform::Signatures& signatures, const std::wstring& path, std::wstring& reason) const {
  const std::wstring name = FileName(path);
  auto refuse = [&](const std::wstring& cause) {
    reason = name + L": " + cause;
    return false;
  };
  if (pinnedKeys_.empty()) {
    return refuse(L"no publisher key is built into this client, so no worker may be started");
  }

  const platform::SignatureReport report = signatures.Inspect(path);
  const VerdictMeaning meaning = Meaning(report.systemVerdict);
  if (!report.signaturePresent) {
    if (report.systemVerdict == platform::kTrustENoSignature || report.systemVerdict == 0) {
      return refuse(L"it has no Authenticode signature");
    }
    return refuse(L"no readable Authenticode signature (" + VerdictText(report.systemVerdict) + L")");
  }
  if (!report.digestMatches || report.systemVerdict == platform::kTrustEBadDigest) {
    return refuse(Meaning(platform::kTrustEBadDigest).text);
  }
  if (meaning.rule == VerdictRule::kRefuse) {
    if (meaning.text == nullptr)
      return refuse(L"the system refuses the signature (" + VerdictText(report.systemVerdict) + L")");
    return refuse(meaning.text);
  }
  if (report.signerPublicKeyInfo.empty()) {
    return refuse(L"the signature names no signer certificate");
  }
  const platform::Sha256Digest key = signatures.Sha256(report.signerPublicKeyInfo);
  if (std::find(pinnedKeys_.begin(), pinnedKeys_.end(), key) == pinnedKeys_.end()) {
    return refuse(L"signer key is not a pinned publisher key");
  }

  reason = name + L": signed by a pinned publisher key";
  if (meaning.rule == VerdictRule::kAcceptWithPin) {
    reason += L" (" + std::wstring(meaning.text) + L"; the pin is the trust anchor)";
  }
  return true;
}

WorkerTrust BuiltInWorkerTrust() {
  return WorkerTrust(std::vector<platform::Sha256Digest>(generated::kPinnedPublisherKeys.begin(),
                                                         generated::kPinnedPublisherKeys.end()));
}

}  // namespace zv
