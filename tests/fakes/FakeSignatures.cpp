#include "fakes/FakeSignatures.h"

#include <openssl/evp.h>

#include <cwctype>
#include <stdexcept>

namespace zv::fakes {
namespace {
std::wstring Key(std::wstring path) {
  for (auto& c : path) c = static_cast<wchar_t>(std::towlower(c));
  return path;
}
}  // namespace

platform::SignatureReport FakeSignatures::Inspect(const std::wstring& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto found = reports_.find(Key(path));
  if (found != reports_.end()) return found->second;
  platform::SignatureReport none;
  none.systemVerdict = platform::kTrustENoSignature;
  return none;
}

// A real SHA-256 (libcrypto), so tests can pin the keys they put in reports.
platform::Sha256Digest FakeSignatures::Sha256(const std::vector<uint8_t>& bytes) {
  platform::Sha256Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
      length != digest.size()) {
    throw std::runtime_error("FakeSignatures: SHA-256 failed");
  }
  return digest;
}

void FakeSignatures::SetReport(const std::wstring& path, platform::SignatureReport report) {
  std::lock_guard<std::mutex> lock(mutex_);
  reports_[Key(path)] = std::move(report);
}

}  // namespace zv::fakes
