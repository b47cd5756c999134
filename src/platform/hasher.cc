#include "platform/hasher.h"

#include <openssl/err.h>
#include <openssl/evp.h>

namespace platform {
namespace {

const EVP_MD* Method(Hasher::Algorithm algorithm) {
  switch (algorithm) {
    case Hasher::Algorithm::kMD5:
      return EVP_md5();
    case Hasher::Algorithm::kSHA256:
      return EVP_sha256();
    case Hasher::Algorithm::kSHA512:
      return EVP_sha512();
  }
  return nullptr;
}

std::unexpected<Error> FailDigest() {
  const char* reason = ERR_reason_error_string(ERR_peek_last_error());
  ERR_clear_error();
  return Fail("digest: {}", reason != nullptr ? reason : "unknown error");
}

}  // namespace

Result<Hasher> Hasher::Start(Algorithm algorithm) {
  Context context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
  if (!context || EVP_DigestInit_ex(context.get(), Method(algorithm), nullptr) != 1) {
    return FailDigest();
  }
  return Hasher(std::move(context));
}

Result<void> Hasher::Write(base::ByteView bytes) {
  if (EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) != 1) return FailDigest();
  return {};
}

Result<std::vector<uint8_t>> Hasher::Finish() && {
  std::vector<uint8_t> digest(EVP_MAX_MD_SIZE);
  unsigned size = 0;
  if (EVP_DigestFinal_ex(context_.get(), digest.data(), &size) != 1) return FailDigest();
  digest.resize(size);
  return digest;
}

}  // namespace platform
