#pragma once
// Whether a worker program (downloaded now or left from an earlier run) may be
// started: only when it carries a valid Authenticode signature whose signer's
// public key is one of the publisher keys pinned into this client.
#include <string>
#include <vector>

#include "platform/Signatures.h"

namespace zv {

class WorkerTrust {
 public:
  // pinnedKeys: SHA-256 of each trusted publisher certificate's DER
  // SubjectPublicKeyInfo. An empty list refuses every worker.
  explicit WorkerTrust(std::vector<platform::Sha256Digest> pinnedKeys);

  // Inspects the file's signature (never runs it) and answers whether it may be
  // started. reason is always set: one English line naming the file and the
  // cause of a refusal, or why it is accepted, for the log.
  // Thread-safe as far as signatures is; the policy itself is immutable.
  bool MayStart(platform::Signatures& signatures, const std::wstring& path, std::wstring& reason) const;

  const std::vector<platform::Sha256Digest>& PinnedKeys() const { return pinnedKeys_; }

 private:
  std::vector<platform::Sha256Digest> pinnedKeys_;
};

// The policy with the keys pinned when the build was configured
// (ZV_PUBLISHER_CERTS); empty, and so refusing everything, when none were named.
WorkerTrust BuiltInWorkerTrust();

}  // namespace zv
