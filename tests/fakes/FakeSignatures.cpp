#include "fakes/FakeSignatures.h"

#include <cwctype>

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

platform::Sha256Digest FakeSignatures::Sha256(const std::vector<uint8_t>&) { return {}; }

void FakeSignatures::SetReport(const std::wstring& path, platform::SignatureReport report) {
  std::lock_guard<std::mutex> lock(mutex_);
  reports_[Key(path)] = std::move(report);
}

}  // namespace zv::fakes
