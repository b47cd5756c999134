/*
 * Declares the concrete key types behind the abstract interfaces of keys.h. A SecretKey combined
 * with a peer's public key yields a PrecomputedSharedKey, which does the sealing and opening. The
 * types hold raw arrays by value, so copying a key copies its bytes.
 */
#pragma once

#include <memory>

#include "fernlock/keys.h"

// NaCl box keys: Curve25519 with XSalsa20-Poly1305. They are plain values, which any thread may
// use. Unbox fails with ErrDecryptionFailed.
namespace fernlock::basic {

// Static, and apart from the key classes, so that PublicKey and Keyring share one implementation.
struct EphemeralKeyCreator {
  [[nodiscard]] static Result<std::unique_ptr<BoxSecretKey>> CreateEphemeralKey();
};

class PublicKey final : public BoxPublicKey {
 public:
  explicit PublicKey(const RawBoxKey& raw) : raw_(raw) {}

  // The new pair is random and has no relation to this key.
  Result<std::unique_ptr<BoxSecretKey>> CreateEphemeralKey() const override {
    return EphemeralKeyCreator::CreateEphemeralKey();
  }
  bool HideIdentity() const override { return false; }
  // The id is the whole key, which lets Keyring turn an id back into a key.
  Bytes ToKID() const override { return {raw_.begin(), raw_.end()}; }
  RawBoxKey ToRawBoxKeyPointer() const override { return raw_; }

 private:
  RawBoxKey raw_;
};

class PrecomputedSharedKey final : public BoxPrecomputedSharedKey {
 public:
  explicit PrecomputedSharedKey(const RawBoxKey& raw) : raw_(raw) {}

  // A nonce must not be used for two messages under the same shared key.
  Bytes Box(const Nonce& nonce, base::ByteView message) const override;
  Result<Bytes> Unbox(const Nonce& nonce, base::ByteView sealed) const override;

 private:
  RawBoxKey raw_;
};

class SecretKey final : public BoxSecretKey {
 public:
  // Takes both halves as given; whether `pub` belongs to `sec` is not checked.
  SecretKey(const RawBoxKey& pub, const RawBoxKey& sec) : sec_(sec), pub_(pub) {}

  Result<Bytes> Box(const BoxPublicKey& receiver, const Nonce& nonce,
                    base::ByteView message) const override;
  const PublicKey& GetPublicKey() const override { return pub_; }
  Result<std::unique_ptr<BoxPrecomputedSharedKey>> Precompute(
      const BoxPublicKey& peer) const override;
  Result<Bytes> Unbox(const BoxPublicKey& sender, const Nonce& nonce,
                      base::ByteView sealed) const override;

 private:
  RawBoxKey sec_;
  PublicKey pub_;
};

[[nodiscard]] Result<SecretKey> generateBoxKey();

}  // namespace fernlock::basic
