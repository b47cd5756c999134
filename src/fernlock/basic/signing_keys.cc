/*
 * Makes Ed25519 key pairs, signs with them and checks signatures through libsodium's detached
 * calls. Generate and Verify ready the library first and pass on its failure. A signature is a
 * buffer of crypto_sign_BYTES, kept apart from the message.
 */
#include "fernlock/basic/signing_keys.h"

#include <sodium.h>

#include "fernlock/basic/sodium_init.h"
#include "fernlock/errors.h"

namespace fernlock::basic {

static_assert(sizeof(RawSigningPublicKey) == crypto_sign_PUBLICKEYBYTES,
              "unexpected public key size");
static_assert(sizeof(rawSigningSecretKey) == crypto_sign_SECRETKEYBYTES,
              "unexpected private key size");

Result<void> SigningPublicKey::Verify(base::ByteView message, base::ByteView signature) const {
  RETURN_IF_ERROR(InitSodium());
  // libsodium takes no signature length and reads crypto_sign_BYTES from the pointer, so the size
  // test must come first.
  if (signature.size() != crypto_sign_BYTES ||
      crypto_sign_verify_detached(signature.data(), message.data(), message.size(), raw_.data()) !=
          0) {
    return Fail(ErrBadSignature);
  }
  return {};
}

Result<SigningSecretKey> SigningSecretKey::Generate() {
  RETURN_IF_ERROR(InitSodium());
  RawSigningPublicKey pub{};
  rawSigningSecretKey sec{};
  crypto_sign_keypair(pub.data(), sec.data());
  return SigningSecretKey(pub, sec);
}

Bytes SigningSecretKey::Sign(base::ByteView message) const {
  Bytes signature(crypto_sign_BYTES);
  crypto_sign_detached(signature.data(), nullptr, message.data(), message.size(), sec_.data());
  return signature;
}

}  // namespace fernlock::basic
