#pragma once

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <filesystem>
#include <memory>
#include <string>

namespace test {

// A certificate with its private key.
struct Identity {
  std::shared_ptr<X509> certificate;
  std::shared_ptr<EVP_PKEY> key;
};

// A throw-away CA.
class CertificateAuthority {
 public:
  // With a fresh key, which exists only in memory.
  CertificateAuthority();
  // From two PEM files.
  CertificateAuthority(const std::filesystem::path& certificate, const std::filesystem::path& key);

  // A server certificate for `name`, such as "IP:127.0.0.1" or "DNS:example.test".
  Identity Issue(const std::string& name = "IP:127.0.0.1") const;

  std::string Pem() const;
  // The name under which OpenSSL looks for it in a directory of trusted certificates.
  std::string HashedName() const;

 private:
  Identity root_;
};

}  // namespace test
