// The worker start policy: which signature reports may start a worker, with
// which reason, and what a client without pinned keys does.
#include "update/WorkerTrust.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PinnedPublisherKeys.h"
#include "fakes/FakeSignatures.h"

namespace zv {
namespace {

using platform::SignatureReport;

constexpr wchar_t kWorker[] = L"C:\\ProgramData\\Zarvo\\Product\\ZVSolvaneWorker.exe";

const std::vector<uint8_t> kPublisherKey = {0x30, 0x82, 0x01, 0x22, 0x30, 0x0d, 0x06, 0x09, 0x2a, 0x86, 0x48, 0x01};
const std::vector<uint8_t> kRotatedKey = {0x30, 0x82, 0x01, 0x22, 0x30, 0x0d, 0x06, 0x09, 0x2a, 0x86, 0x48, 0x02};
const std::vector<uint8_t> kOtherKey = {0x30, 0x59, 0x30, 0x13, 0x06, 0x07, 0x2a, 0x86, 0x48, 0xce, 0x3d, 0x02};

SignatureReport Signed(const std::vector<uint8_t>& key, uint32_t verdict, bool digestMatches = true) {
  SignatureReport report;
  report.signaturePresent = true;
  report.digestMatches = digestMatches;
  report.signerPublicKeyInfo = key;
  report.systemVerdict = verdict;
  return report;
}

SignatureReport Unsigned(uint32_t verdict) {
  SignatureReport report;
  report.systemVerdict = verdict;
  return report;
}

class WorkerTrustTest : public ::testing::Test {
 protected:
  WorkerTrust Pinning(const std::vector<std::vector<uint8_t>>& keys) {
    std::vector<platform::Sha256Digest> pins;
    for (const auto& key : keys) pins.push_back(signatures_.Sha256(key));
    return WorkerTrust(pins);
  }

  fakes::FakeSignatures signatures_;
};

TEST_F(WorkerTrustTest, DecidesEachReport) {
  struct Case {
    const char* name;
    SignatureReport report;
    bool mayStart;
    std::wstring reason;  // after "ZVSolvaneWorker.exe: "
  };
  const std::vector<Case> cases = {
      {"trusted by the system, pinned key", Signed(kPublisherKey, 0), true, L"signed by a pinned publisher key"},
      {"untrusted root, pinned key", Signed(kPublisherKey, platform::kCertEUntrustedRoot), true,
       L"signed by a pinned publisher key (the system does not trust its root; the pin is the trust anchor)"},
      {"no chain, pinned key", Signed(kPublisherKey, platform::kCertEChaining), true,
       L"signed by a pinned publisher key (the system could not build its certificate chain; the pin is the trust "
       L"anchor)"},
      {"trusted by the system, other key", Signed(kOtherKey, 0), false, L"signer key is not a pinned publisher key"},
      {"untrusted root, other key", Signed(kOtherKey, platform::kCertEUntrustedRoot), false,
       L"signer key is not a pinned publisher key"},
      {"unsigned", Unsigned(platform::kTrustENoSignature), false, L"it has no Authenticode signature"},
      {"unreadable file", Unsigned(0x80070020u), false,
       L"no readable Authenticode signature (system verdict 0x80070020)"},
      {"bad digest, pinned key", Signed(kPublisherKey, platform::kTrustEBadDigest, false), false,
       L"the file does not match its signature (changed after signing)"},
      {"bad digest although the report claims a match", Signed(kPublisherKey, platform::kTrustEBadDigest, true), false,
       L"the file does not match its signature (changed after signing)"},
      {"system content, own check failed", Signed(kPublisherKey, 0, false), false,
       L"the file does not match its signature (changed after signing)"},
      {"revoked, pinned key", Signed(kPublisherKey, platform::kCertERevoked), false,
       L"the signer certificate is revoked"},
      {"distrusted by the owner, pinned key", Signed(kPublisherKey, platform::kTrustEExplicitDistrust), false,
       L"the signer certificate is explicitly distrusted on this machine"},
      {"expired without time stamp, pinned key", Signed(kPublisherKey, platform::kCertEExpired), false,
       L"the signer certificate has expired and the signature has no time stamp"},
      {"subject not trusted, pinned key", Signed(kPublisherKey, platform::kTrustESubjectNotTrusted), false,
       L"the system refuses the signature (system verdict 0x800B0004)"},
      {"unknown failure, pinned key", Signed(kPublisherKey, 0x800B0110u), false,
       L"the system refuses the signature (system verdict 0x800B0110)"},
      {"signature present but the system finds none", Signed(kPublisherKey, platform::kTrustENoSignature), false,
       L"it has no Authenticode signature"},
      {"no signer certificate", Signed({}, 0), false, L"the signature names no signer certificate"},
  };
  const WorkerTrust trust = Pinning({kPublisherKey});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    signatures_.SetReport(kWorker, c.report);
    std::wstring reason = L"left over";
    EXPECT_EQ(trust.MayStart(signatures_, kWorker, reason), c.mayStart);
    EXPECT_EQ(reason, L"ZVSolvaneWorker.exe: " + c.reason);
  }
}

TEST_F(WorkerTrustTest, WithoutPinnedKeysRefusesEveryWorkerAndSaysSo) {
  signatures_.SetReport(kWorker, Signed(kPublisherKey, 0));
  const WorkerTrust trust({});
  std::wstring reason;
  EXPECT_FALSE(trust.MayStart(signatures_, kWorker, reason));
  EXPECT_EQ(reason, L"ZVSolvaneWorker.exe: no publisher key is built into this client, so no worker may be started");
}

TEST_F(WorkerTrustTest, AcceptsAnyOfSeveralPinnedKeys) {
  const WorkerTrust trust = Pinning({kPublisherKey, kRotatedKey});
  for (const auto& key : {kPublisherKey, kRotatedKey, kOtherKey}) {
    signatures_.SetReport(kWorker, Signed(key, platform::kCertEUntrustedRoot));
    std::wstring reason;
    EXPECT_EQ(trust.MayStart(signatures_, kWorker, reason), key != kOtherKey);
  }
}

TEST_F(WorkerTrustTest, PinIsTheHashOfTheWholeKeyInfo) {
  // A key that shares the pinned key's first bytes, or hashes an extension of
  // it, is another key.
  std::vector<uint8_t> longer = kPublisherKey;
  longer.push_back(0x00);
  const std::vector<uint8_t> shorter(kPublisherKey.begin(), kPublisherKey.end() - 1);
  const WorkerTrust trust = Pinning({kPublisherKey});
  for (const auto& key : {longer, shorter}) {
    signatures_.SetReport(kWorker, Signed(key, 0));
    std::wstring reason;
    EXPECT_FALSE(trust.MayStart(signatures_, kWorker, reason));
  }
}

TEST_F(WorkerTrustTest, ReasonNamesTheFileWhateverTheFolderSeparator) {
  const WorkerTrust trust = Pinning({kPublisherKey});
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"C:\\Work\\Setup.exe", L"Setup.exe"},
      {L"C:/Work/Setup.exe", L"Setup.exe"},
      {L"Setup.exe", L"Setup.exe"},
  };
  for (const auto& [path, name] : cases) {
    std::wstring reason;
    EXPECT_FALSE(trust.MayStart(signatures_, path, reason));
    EXPECT_EQ(reason, name + L": it has no Authenticode signature");
  }
}

TEST(WorkerTrustBuiltIn, HoldsTheKeysPinnedWhenConfigured) {
  const WorkerTrust trust = BuiltInWorkerTrust();
  ASSERT_EQ(trust.PinnedKeys().size(), generated::kPinnedPublisherKeys.size());
  if (!trust.PinnedKeys().empty()) GTEST_SKIP() << "this build pins publisher keys";
  fakes::FakeSignatures signatures;
  signatures.SetReport(kWorker, Signed(kPublisherKey, 0));
  std::wstring reason;
  EXPECT_FALSE(trust.MayStart(signatures, kWorker, reason));
  EXPECT_NE(reason.find(L"no publisher key is built into this client"), std::wstring::npos);
}

}  // namespace
}  // namespace zv
