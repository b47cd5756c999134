#pragma once

#include <array>
#include <cstdint>

#include "fernlock/keys.h"

// Ed25519 keys. They are plain values, which any thread may use.
namespace fernlock::basic {

using RawSigningPublicKey = std::array<uint8_t, 32>;
using rawSigningSecretKey = std::array<uint8_t, 64>;  // The seed, then the public key.

class SigningPublicKey final : public fernlock::SigningPublicKey {
 public:
  explicit SigningPublicKey(const RawSigningPublicKey& raw) : raw_(raw) {}

  Bytes ToKID() const override { return {raw_.begin(), raw_.end()}; }
  // Fails with ErrBadSignature.
  Result<void> Verify(base::ByteView message, base::ByteView signature) const override;

 private:
  RawSigningPublicKey raw_;
};

class SigningSecretKey {
 public:
  SigningSecretKey(const RawSigningPublicKey& pub, const rawSigningSecretKey& sec)
      : pub_(pub), sec_(sec) {}

  [[nodiscard]] static Result<SigningSecretKey> Generate();

  const SigningPublicKey& GetPublicKey() const { return pub_; }
  Bytes Sign(base::ByteView message) const;

 private:
  SigningPublicKey pub_;
  rawSigningSecretKey sec_;
};

}  // namespace fernlock::basic
