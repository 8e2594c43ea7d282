// Authenticode facts read by the real Win32 signature layer from the sample
// worker fixtures signed during the build (workers/<kind>/ZVSolvaneWorker.exe
// next to this program), and the start policy over them with the keys pinned
// into this build.
#include "platform/win32/Win32Signatures.h"  // first: keeps windows.h from renaming interface methods

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "PinnedPublisherKeys.h"
#include "update/WorkerTrust.h"

namespace zv::win32 {
namespace {

std::wstring TestFolder() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring Fixture(const wchar_t* kind) { return TestFolder() + L"workers\\" + kind + L"\\ZVSolvaneWorker.exe"; }

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

enum class Signer { kNone, kPinned, kOther };

struct FixtureCase {
  const wchar_t* kind;
  bool signaturePresent;
  bool digestMatches;
  Signer signer;
};

const FixtureCase kFixtures[] = {
    {L"unsigned", false, false, Signer::kNone},
    {L"signed", true, true, Signer::kPinned},
    {L"other", true, true, Signer::kOther},
    {L"tampered", true, false, Signer::kPinned},
};

class SignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(generated::kPinnedPublisherKeys.size(), 1u)
        << "configure with the windows preset (test publisher pinned)";
    for (const FixtureCase& c : kFixtures) {
      ASSERT_NE(::GetFileAttributesW(Fixture(c.kind).c_str()), INVALID_FILE_ATTRIBUTES)
          << Narrow(Fixture(c.kind)) << " is missing: build the zv_worker_fixtures target";
    }
  }

  Win32Signatures signatures_;
};

TEST_F(SignatureTest, ReportsTheFactsOfEachFixture) {
  const platform::Sha256Digest pinned = generated::kPinnedPublisherKeys[0];
  for (const FixtureCase& c : kFixtures) {
    SCOPED_TRACE(Narrow(c.kind));
    const platform::SignatureReport report = signatures_.Inspect(Fixture(c.kind));
    std::printf("WinVerifyTrust(%ls) = 0x%08X\n", c.kind, static_cast<unsigned>(report.systemVerdict));
    EXPECT_EQ(report.signaturePresent, c.signaturePresent);
    EXPECT_EQ(report.digestMatches, c.digestMatches);
    switch (c.signer) {
      case Signer::kNone:
        EXPECT_TRUE(report.signerPublicKeyInfo.empty());
        EXPECT_EQ(report.systemVerdict, platform::kTrustENoSignature);
        break;
      case Signer::kPinned:
        ASSERT_FALSE(report.signerPublicKeyInfo.empty());
        EXPECT_EQ(signatures_.Sha256(report.signerPublicKeyInfo), pinned);
        break;
      case Signer::kOther:
        ASSERT_FALSE(report.signerPublicKeyInfo.empty());
        EXPECT_NE(signatures_.Sha256(report.signerPublicKeyInfo), pinned);
        break;
    }
  }
}

TEST_F(SignatureTest, SystemVerdictsTellTheChangedFileApart) {
  // A self-signed publisher: Wine does not check chain trust (0), Windows
  // reports the untrusted root. The changed file fails on its digest on both.
  for (const wchar_t* kind : {L"signed", L"other"}) {
    SCOPED_TRACE(Narrow(kind));
    const uint32_t verdict = signatures_.Inspect(Fixture(kind)).systemVerdict;
    EXPECT_TRUE(verdict == 0 || verdict == platform::kCertEUntrustedRoot) << std::hex << verdict;
  }
  EXPECT_EQ(signatures_.Inspect(Fixture(L"tampered")).systemVerdict, platform::kTrustEBadDigest);
}

TEST_F(SignatureTest, MissingFileHasNoSignature) {
  const platform::SignatureReport report = signatures_.Inspect(TestFolder() + L"workers\\absent\\ZVSolvaneWorker.exe");
  std::printf("WinVerifyTrust(absent) = 0x%08X\n", static_cast<unsigned>(report.systemVerdict));
  EXPECT_FALSE(report.signaturePresent);
  EXPECT_FALSE(report.digestMatches);
  EXPECT_TRUE(report.signerPublicKeyInfo.empty());
  EXPECT_NE(report.systemVerdict, 0u);
}

TEST_F(SignatureTest, Sha256MatchesKnownDigests) {
  const std::vector<uint8_t> abc = {'a', 'b', 'c'};
  const platform::Sha256Digest abcDigest = {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40,
                                            0xde, 0x5d, 0xae, 0x22, 0x23, 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17,
                                            0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad};
  const platform::Sha256Digest emptyDigest = {0xe3, 0xb0, 0xc4, 0x42, 0x98, 0xfc, 0x1c, 0x14, 0x9a, 0xfb, 0xf4,
                                              0xc8, 0x99, 0x6f, 0xb9, 0x24, 0x27, 0xae, 0x41, 0xe4, 0x64, 0x9b,
                                              0x93, 0x4c, 0xa4, 0x95, 0x99, 0x1b, 0x78, 0x52, 0xb8, 0x55};
  EXPECT_EQ(signatures_.Sha256(abc), abcDigest);
  EXPECT_EQ(signatures_.Sha256({}), emptyDigest);
}

TEST_F(SignatureTest, OnlyThePinnedPublishersUnchangedWorkerMayStart) {
  const WorkerTrust trust = BuiltInWorkerTrust();
  const struct {
    const wchar_t* kind;
    bool mayStart;
    std::wstring reasonPart;
  } cases[] = {
      {L"signed", true, L"signed by a pinned publisher key"},
      {L"other", false, L"signer key is not a pinned publisher key"},
      {L"tampered", false, L"does not match its signature"},
      {L"unsigned", false, L"no Authenticode signature"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Narrow(c.kind));
    std::wstring reason;
    EXPECT_EQ(trust.MayStart(signatures_, Fixture(c.kind), reason), c.mayStart);
    EXPECT_EQ(reason.rfind(L"ZVSolvaneWorker.exe: ", 0), 0u) << Narrow(reason);
    EXPECT_NE(reason.find(c.reasonPart), std::wstring::npos) << Narrow(reason);
  }
}

}  // namespace
}  // namespace zv::win32
