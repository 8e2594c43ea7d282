#include "TlsContext.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

#include <cstdio>

namespace zv::server {
namespace {

using UniqueKey = UniqueHandle<EVP_PKEY*, &EVP_PKEY_free>;
using UniqueCertificate = UniqueHandle<X509*, &X509_free>;
using UniqueExtension = UniqueHandle<X509_EXTENSION*, &X509_EXTENSION_free>;

inline int CloseFile(FILE* file) { return std::fclose(file); }
using UniqueFile = UniqueHandle<FILE*, &CloseFile>;

constexpr long kDaySeconds = 24 * 60 * 60;

std::string OpenSslError(const std::string& what) {
  const unsigned long code = ERR_get_error();
  char text[256] = "unknown error";
  if (code != 0) ERR_error_string_n(code, text, sizeof text);
  ERR_clear_error();
  return what + ": " + text;
}

bool IsIpAddress(const std::string& host) {
  unsigned char address[16];
  return inet_pton(AF_INET, host.c_str(), address) == 1 || inet_pton(AF_INET6, host.c_str(), address) == 1;
}

bool AddSubjectAltName(X509* certificate, const std::string& host) {
  std::string names = "DNS:localhost,IP:127.0.0.1";
  if (!host.empty() && host != "127.0.0.1" && host != "localhost") {
    names += IsIpAddress(host) ? ",IP:" + host : ",DNS:" + host;
  }
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
  UniqueExtension extension(X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, names.c_str()));
  return extension && X509_add_ext(certificate, extension.get(), -1) == 1;
}

// A self-signed certificate for "solvane-server" with a fresh RSA key.
bool MakeSelfSigned(const CertificateRequest& request, UniqueKey& key, UniqueCertificate& certificate,
                    std::string& error) {
  key.reset(EVP_RSA_gen(2048));
  certificate.reset(X509_new());
  if (!key || !certificate) {
    error = OpenSslError("cannot make a key");
    return false;
  }
  X509* cert = certificate.get();
  unsigned char serial[8];
  RAND_bytes(serial, sizeof serial);
  UniqueHandle<BIGNUM*, &BN_free> number(BN_bin2bn(serial, sizeof serial, nullptr));
  const long notBefore = request.expired ? -30 * kDaySeconds : -kDaySeconds;
  const long notAfter = request.expired ? -kDaySeconds : 365 * kDaySeconds;
  X509_NAME* name = X509_get_subject_name(cert);
  const bool ok =
      X509_set_version(cert, 2) == 1 && number && BN_to_ASN1_INTEGER(number.get(), X509_get_serialNumber(cert)) &&
      X509_gmtime_adj(X509_getm_notBefore(cert), notBefore) && X509_gmtime_adj(X509_getm_notAfter(cert), notAfter) &&
      X509_set_pubkey(cert, key.get()) == 1 &&
      X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                                 reinterpret_cast<const unsigned char*>("Solvane test service"), -1, -1, 0) == 1 &&
      X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("solvane-server"),
                                 -1, -1, 0) == 1 &&
      X509_set_issuer_name(cert, name) == 1 && AddSubjectAltName(cert, request.host) &&
      X509_sign(cert, key.get(), EVP_sha256()) > 0;
  if (!ok) error = OpenSslError("cannot make a certificate");
  return ok;
}

bool ReadPemFiles(const CertificateRequest& request, UniqueKey& key, UniqueCertificate& certificate,
                  std::string& error) {
  UniqueFile certFile(std::fopen(request.certFile.c_str(), "rb"));
  UniqueFile keyFile(std::fopen(request.keyFile.c_str(), "rb"));
  if (!certFile || !keyFile) {
    error = "cannot read " + (certFile ? request.keyFile : request.certFile);
    return false;
  }
  certificate.reset(PEM_read_X509(certFile.get(), nullptr, nullptr, nullptr));
  key.reset(PEM_read_PrivateKey(keyFile.get(), nullptr, nullptr, nullptr));
  if (!certificate || !key) {
    error = OpenSslError("cannot read the certificate or key");
    return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<TlsContext> TlsContext::Create(const CertificateRequest& request, std::string& error) {
  UniqueKey key;
  UniqueCertificate certificate;
  const bool fromFiles = !request.certFile.empty() || !request.keyFile.empty();
  if (fromFiles ? !ReadPemFiles(request, key, certificate, error)
                : !MakeSelfSigned(request, key, certificate, error)) {
    return nullptr;
  }
  UniqueSslContext context(SSL_CTX_new(TLS_server_method()));
  if (!context || SSL_CTX_use_certificate(context.get(), certificate.get()) != 1 ||
      SSL_CTX_use_PrivateKey(context.get(), key.get()) != 1 || SSL_CTX_check_private_key(context.get()) != 1) {
    error = OpenSslError("cannot set up TLS");
    return nullptr;
  }
  SSL_CTX_set_mode(context.get(), SSL_MODE_AUTO_RETRY);
  if (!request.writeCertTo.empty()) {
    UniqueFile out(std::fopen(request.writeCertTo.c_str(), "wb"));
    if (!out || PEM_write_X509(out.get(), certificate.get()) != 1) {
      error = "cannot write the certificate to " + request.writeCertTo;
      return nullptr;
    }
  }
  return std::unique_ptr<TlsContext>(new TlsContext(std::move(context)));
}

}  // namespace zv::server
