#pragma once
// The TLS side of the HTTPS port: an OpenSSL server context with a
// certificate that no client trusts (made at start) or one given in files.
#include <openssl/ssl.h>

#include <memory>
#include <string>

#include "Handles.h"

namespace zv::server {

using UniqueSslContext = UniqueHandle<SSL_CTX*, &SSL_CTX_free>;
using UniqueSsl = UniqueHandle<SSL*, &SSL_free>;

struct CertificateRequest {
  std::string certFile;    // PEM; with keyFile, used instead of a generated certificate
  std::string keyFile;     // PEM
  std::string host;        // put into the generated certificate's subject alternative name
  bool expired = false;    // the generated certificate expired yesterday
  std::string writeCertTo; // when not empty, the certificate in use is written there (PEM)
};

class TlsContext {
 public:
  // Builds the context; nothing on failure, with `error` set.
  static std::unique_ptr<TlsContext> Create(const CertificateRequest& request, std::string& error);

  SSL_CTX* get() const { return context_.get(); }

 private:
  explicit TlsContext(UniqueSslContext context) : context_(std::move(context)) {}
  UniqueSslContext context_;
};

}  // namespace zv::server
