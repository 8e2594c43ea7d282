#pragma once
// Signature reports under test control, per file path (case-insensitive);
// a file without a report has no signature. Sha256 is a real SHA-256.
#include <map>
#include <mutex>
#include <string>

#include "platform/Signatures.h"

namespace zv::fakes {

class FakeSignatures : public platform::Signatures {
 public:
  platform::SignatureReport Inspect(const std::wstring& path) override;
  platform::Sha256Digest Sha256(const std::vector<uint8_t>& bytes) override;

  void SetReport(const std::wstring& path, platform::SignatureReport report);

 private:
  mutable std::mutex mutex_;
  std::map<std::wstring, platform::SignatureReport> reports_;
};

}  // namespace zv::fakes
