/*
 * Implements box keys on top of libsodium. Each box operation first derives the key shared by the
 * two parties, then seals or opens with it as a secretbox. Callers with many messages for one peer
 * can call Precompute once and skip the repeated derivation.
 */
#include "fernlock/basic/box_keys.h"

#include <sodium.h>

#include "fernlock/basic/sodium_init.h"
#include "fernlock/errors.h"

namespace fernlock::basic {

// One array type serves as public, secret and shared key. libsodium takes bare pointers without
// lengths, so a size that differed would make it read or write out of bounds.
static_assert(sizeof(RawBoxKey) == crypto_box_PUBLICKEYBYTES);
static_assert(sizeof(RawBoxKey) == crypto_box_SECRETKEYBYTES);
static_assert(sizeof(RawBoxKey) == crypto_secretbox_KEYBYTES);
static_assert(sizeof(Nonce) == crypto_secretbox_NONCEBYTES);

Result<SecretKey> generateBoxKey() {
  RETURN_IF_ERROR(InitSodium());
  RawBoxKey pub{};
  RawBoxKey sec{};
  crypto_box_keypair(pub.data(), sec.data());
  return SecretKey(pub, sec);
}

Result<std::unique_ptr<BoxSecretKey>> EphemeralKeyCreator::CreateEphemeralKey() {
  ASSIGN_OR_RETURN(const SecretKey key, generateBoxKey());
  return std::make_unique<SecretKey>(key);
}

Bytes PrecomputedSharedKey::Box(const Nonce& nonce, base::ByteView message) const {
  // The authenticator comes on top of the message: with its 16 bytes, a message of 3 becomes 19.
  Bytes sealed(crypto_secretbox_MACBYTES + message.size());
  crypto_secretbox_easy(sealed.data(), message.data(), message.size(), nonce.data(), raw_.data());
  return sealed;
}

Result<Bytes> PrecomputedSharedKey::Unbox(const Nonce& nonce, base::ByteView sealed) const {
  // Without this check the subtraction below would wrap around to a huge size. Exactly 16 bytes
  // pass and can hold an empty message.
  if (sealed.size() < crypto_secretbox_MACBYTES) return Fail(ErrDecryptionFailed);
  Bytes message(sealed.size() - crypto_secretbox_MACBYTES);
  if (crypto_secretbox_open_easy(message.data(), sealed.data(), sealed.size(), nonce.data(),
                                 raw_.data()) != 0) {
    return Fail(ErrDecryptionFailed);
  }
  return message;
}

Result<std::unique_ptr<BoxPrecomputedSharedKey>> SecretKey::Precompute(
    const BoxPublicKey& peer) const {
  RETURN_IF_ERROR(InitSodium());
  RawBoxKey shared{};
  // libsodium reports failure when the peer's key would lead to an all-zero shared point.
  if (crypto_box_beforenm(shared.data(), peer.ToRawBoxKeyPointer().data(), sec_.data()) != 0) {
    return Fail("box key of low order");
  }
  return std::make_unique<PrecomputedSharedKey>(shared);
}

// A box is, by definition, a secretbox under the shared key.
Result<Bytes> SecretKey::Box(const BoxPublicKey& receiver, const Nonce& nonce,
                             base::ByteView message) const {
  ASSIGN_OR_RETURN(const auto shared, Precompute(receiver));
  return shared->Box(nonce, message);
}

Result<Bytes> SecretKey::Unbox(const BoxPublicKey& sender, const Nonce& nonce,
                               base::ByteView sealed) const {
  const auto shared = Precompute(sender);
  // A peer key that cannot be used gives the same error as a forged box, so callers have one case
  // to handle.
  if (!shared) return Fail(ErrDecryptionFailed);
  return (*shared)->Unbox(nonce, sealed);
}

}  // namespace fernlock::basic
