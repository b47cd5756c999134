/*
 * Builds X.509 certificates with OpenSSL: a self-signed root, and server certificates signed by
 * it. Both go through Make, which generates a new P-256 key for each certificate. The root lives
 * in root_, either made in memory or read from PEM files, and Issue signs with its key. Pem and
 * HashedName describe the root to a client that is to trust it.
 */
#include "tests/support/certificate_authority.h"

#include <fmt/format.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <random>
#include <stdexcept>

namespace test {
namespace {

using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

// Without an issuer it signs itself.
Identity Make(const std::string& subject, int extension, const std::string& value,
              const Identity* issuer) {
  const Identity made{{X509_new(), X509_free},
                      {EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), EVP_PKEY_free}};
  const Identity& signer = issuer != nullptr ? *issuer : made;
  X509* const certificate = made.certificate.get();
  X509_set_version(certificate, X509_VERSION_3);
  ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
  // Valid from an hour ago, which tolerates a clock that runs a little behind, until a day from
  // now.
  X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
  X509_gmtime_adj(X509_getm_notAfter(certificate), 24 * 3600);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_ASC,
                             reinterpret_cast<const uint8_t*>(subject.c_str()), -1, -1, 0);
  // For a root, signer is this same certificate, so its subject has to be set before it is copied
  // here.
  X509_set_issuer_name(certificate, X509_get_subject_name(signer.certificate.get()));
  X509_set_pubkey(certificate, made.key.get());
  const std::unique_ptr<X509_EXTENSION, decltype(&X509_EXTENSION_free)> entry(
      X509V3_EXT_conf_nid(nullptr, nullptr, extension, value.c_str()), X509_EXTENSION_free);
  // X509_add_ext stores a copy, so entry still frees its own. Signing comes last because the
  // signature covers every field set above; X509_sign returns the signature's size, and 0 on
  // failure.
  if (X509_add_ext(certificate, entry.get(), -1) != 1 ||
      X509_sign(certificate, signer.key.get(), EVP_sha256()) == 0) {
    throw std::runtime_error("cannot make a certificate for " + subject);
  }
  return made;
}

}  // namespace

// The random number gives roots different subjects, and so different hashed names in practice.
CertificateAuthority::CertificateAuthority()
    : root_(Make(fmt::format("Test CA {}", std::random_device()()), NID_basic_constraints,
                 "critical,CA:TRUE", nullptr)) {}

CertificateAuthority::CertificateAuthority(const std::filesystem::path& certificate,
                                           const std::filesystem::path& key) {
  const Bio certificate_file(BIO_new_file(certificate.c_str(), "r"), BIO_free);
  const Bio key_file(BIO_new_file(key.c_str(), "r"), BIO_free);
  if (!certificate_file || !key_file) throw std::runtime_error("cannot open the CA's files");
  root_ = {{PEM_read_bio_X509(certificate_file.get(), nullptr, nullptr, nullptr), X509_free},
           {PEM_read_bio_PrivateKey(key_file.get(), nullptr, nullptr, nullptr), EVP_PKEY_free}};
  if (!root_.certificate || !root_.key) throw std::runtime_error("cannot read the CA's files");
}

Identity CertificateAuthority::Issue(const std::string& name) const {
  return Make("Test server", NID_subject_alt_name, name, &root_);
}

std::string CertificateAuthority::Pem() const {
  const Bio memory(BIO_new(BIO_s_mem()), BIO_free);
  PEM_write_bio_X509(memory.get(), root_.certificate.get());
  char* text = nullptr;
  const long size = BIO_get_mem_data(memory.get(), &text);
  // The text belongs to the BIO and has no terminating null, so it is copied by size before memory
  // is freed.
  return {text, static_cast<size_t>(size)};
}

std::string CertificateAuthority::HashedName() const {
  return fmt::format("{:08x}.0", X509_subject_name_hash(root_.certificate.get()));
}

}  // namespace test
