#include "platform/win32/Win32Signatures.h"

#include <windows.h>
// after windows.h
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include "platform/win32/UniqueHandle.h"

namespace zv::win32 {
namespace {

void ReleaseProvider(HCRYPTPROV provider) { ::CryptReleaseContext(provider, 0); }
void DestroyHash(HCRYPTHASH hash) { ::CryptDestroyHash(hash); }
void CloseStore(HCERTSTORE store) { ::CertCloseStore(store, 0); }
void CloseMessage(HCRYPTMSG message) { ::CryptMsgClose(message); }
void FreeCertificate(PCCERT_CONTEXT certificate) { ::CertFreeCertificateContext(certificate); }
void FreeLocal(BYTE* memory) { ::LocalFree(memory); }

using UniqueCryptProvider = UniqueHandle<HCRYPTPROV, &ReleaseProvider>;
using UniqueCryptHash = UniqueHandle<HCRYPTHASH, &DestroyHash>;
using UniqueCertStore = UniqueHandle<HCERTSTORE, &CloseStore>;
using UniqueCryptMessage = UniqueHandle<HCRYPTMSG, &CloseMessage>;
using UniqueCertificate = UniqueHandle<PCCERT_CONTEXT, &FreeCertificate>;
using UniqueLocalBytes = UniqueHandle<BYTE*, &FreeLocal>;

constexpr DWORD kEncodings = X509_ASN_ENCODING | PKCS_7_ASN_ENCODING;

// The certificate's SubjectPublicKeyInfo as DER; empty when it cannot be encoded.
std::vector<uint8_t> PublicKeyInfo(PCCERT_CONTEXT certificate) {
  UniqueLocalBytes encoded;
  DWORD size = 0;
  if (!::CryptEncodeObjectEx(X509_ASN_ENCODING, X509_PUBLIC_KEY_INFO, &certificate->pCertInfo->SubjectPublicKeyInfo,
                             CRYPT_ENCODE_ALLOC_FLAG, nullptr, encoded.put(), &size) ||
      !encoded) {
    return {};
  }
  return std::vector<uint8_t>(encoded.get(), encoded.get() + size);
}

// One WinVerifyTrust verification (Authenticode policy, no UI, no revocation
// check) whose state stays open for reading the signer until it goes away.
class TrustVerification {
 public:
  explicit TrustVerification(const std::wstring& path) {
    file_.cbStruct = sizeof file_;
    file_.pcwszFilePath = path.c_str();
    data_.cbStruct = sizeof data_;
    data_.dwUIChoice = WTD_UI_NONE;
    data_.fdwRevocationChecks = WTD_REVOKE_NONE;
    data_.dwUnionChoice = WTD_CHOICE_FILE;
    data_.pFile = &file_;
    data_.dwStateAction = WTD_STATEACTION_VERIFY;
    data_.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;  // never reach the network
    verdict_ = static_cast<uint32_t>(::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_));
  }
  ~TrustVerification() {
    data_.dwStateAction = WTD_STATEACTION_CLOSE;
    ::WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
  }
  TrustVerification(const TrustVerification&) = delete;
  TrustVerification& operator=(const TrustVerification&) = delete;

  uint32_t Verdict() const { return verdict_; }

  // The provider's view of the first signer, when the state kept it.
  CRYPT_PROVIDER_SGNR* Signer() const {
    CRYPT_PROVIDER_DATA* provider = Provider();
    return provider ? ::WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
  }

  // The signature was loaded, the file's digest matched it and the signer's
  // signature was verified: the object and signature steps ran without error.
  // False when the state does not tell.
  bool MessageAndDigestVerified() const {
    CRYPT_PROVIDER_DATA* provider = Provider();
    if (!provider || !provider->padwTrustStepErrors || provider->cdwTrustStepErrors <= TRUSTERROR_STEP_FINAL_SIGPROV) {
      return false;
    }
    const DWORD* steps = provider->padwTrustStepErrors;
    return steps[TRUSTERROR_STEP_FINAL_WVTINIT] == 0 && steps[TRUSTERROR_STEP_FINAL_INITPROV] == 0 &&
           steps[TRUSTERROR_STEP_FINAL_OBJPROV] == 0 && steps[TRUSTERROR_STEP_FINAL_SIGPROV] == 0;
  }

 private:
  CRYPT_PROVIDER_DATA* Provider() const {
    return data_.hWVTStateData ? ::WTHelperProvDataFromStateData(data_.hWVTStateData) : nullptr;
  }

  GUID action_ = WINTRUST_ACTION_GENERIC_VERIFY_V2;
  WINTRUST_FILE_INFO file_{};
  WINTRUST_DATA data_{};
  uint32_t verdict_ = 0;
};

// The embedded PKCS#7 signature read independently of WinVerifyTrust: its
// signer certificate and whether the signer's signature over the signed
// content verifies (this does not cover the file's own digest).
struct EmbeddedSignature {
  bool present = false;
  bool signerSignatureValid = false;
  std::vector<uint8_t> signerPublicKeyInfo;
};

EmbeddedSignature ReadEmbeddedSignature(const std::wstring& path) {
  EmbeddedSignature result;
  DWORD encoding = 0, contentType = 0, formatType = 0;
  UniqueCertStore store;
  UniqueCryptMessage message;
  if (!::CryptQueryObject(CERT_QUERY_OBJECT_FILE, path.c_str(), CERT_QUERY_CONTENT_FLAG_PKCS7_SIGNED_EMBED,
                          CERT_QUERY_FORMAT_FLAG_BINARY, 0, &encoding, &contentType, &formatType, store.put(),
                          message.put(), nullptr)) {
    return result;
  }
  result.present = true;

  DWORD size = 0;
  if (!::CryptMsgGetParam(message.get(), CMSG_SIGNER_CERT_INFO_PARAM, 0, nullptr, &size) || size == 0) {
    return result;
  }
  std::vector<BYTE> signerInfo(size);
  if (!::CryptMsgGetParam(message.get(), CMSG_SIGNER_CERT_INFO_PARAM, 0, signerInfo.data(), &size)) return result;
  UniqueCertificate signer(::CertFindCertificateInStore(store.get(), kEncodings, 0, CERT_FIND_SUBJECT_CERT,
                                                        reinterpret_cast<const CERT_INFO*>(signerInfo.data()),
                                                        nullptr));
  if (!signer) return result;
  result.signerPublicKeyInfo = PublicKeyInfo(signer.get());
  result.signerSignatureValid =
      ::CryptMsgControl(message.get(), 0, CMSG_CTRL_VERIFY_SIGNATURE, signer.get()->pCertInfo) != FALSE;
  return result;
}

}  // namespace

platform::SignatureReport Win32Signatures::Inspect(const std::wstring& path) {
  platform::SignatureReport report;
  const EmbeddedSignature embedded = ReadEmbeddedSignature(path);
  TrustVerification verification(path);
  report.systemVerdict = verification.Verdict();

  CRYPT_PROVIDER_SGNR* signer = verification.Signer();
  CRYPT_PROVIDER_CERT* signerCertificate = signer ? ::WTHelperGetProvCertFromChain(signer, 0) : nullptr;
  if (signerCertificate && signerCertificate->pCert) {
    report.signerPublicKeyInfo = PublicKeyInfo(signerCertificate->pCert);
  } else {
    report.signerPublicKeyInfo = embedded.signerPublicKeyInfo;
  }
  report.signaturePresent = embedded.present || signer != nullptr;

  // The file's digest is compared only by WinVerifyTrust: it matched when
  // the system trusts the file outright, or when its state shows the message
  // and digest steps passed (a later chain verdict leaves them clean). The
  // independent check of the signer's signature must agree either way.
  const bool systemVerified = report.systemVerdict == 0 || verification.MessageAndDigestVerified();
  report.digestMatches =
      report.systemVerdict != platform::kTrustEBadDigest && systemVerified && embedded.signerSignatureValid;
  return report;
}

platform::Sha256Digest Win32Signatures::Sha256(const std::vector<uint8_t>& bytes) {
  platform::Sha256Digest digest{};
  UniqueCryptProvider provider;
  UniqueCryptHash hash;
  DWORD size = static_cast<DWORD>(digest.size());
  if (!::CryptAcquireContextW(provider.put(), nullptr, nullptr, PROV_RSA_AES, CRYPT_VERIFYCONTEXT) ||
      !::CryptCreateHash(provider.get(), CALG_SHA_256, 0, 0, hash.put()) ||
      !::CryptHashData(hash.get(), bytes.data(), static_cast<DWORD>(bytes.size()), 0) ||
      !::CryptGetHashParam(hash.get(), HP_HASHVAL, digest.data(), &size, 0) || size != digest.size()) {
    return {};
  }
  return digest;
}

}  // namespace zv::win32
