#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/bytes.h"
#include "base/error.h"

// What the format needs of keys. fernlock/basic has ones that live in memory.
namespace fernlock {

using Bytes = std::vector<uint8_t>;
using RawBoxKey = std::array<uint8_t, 32>;
using Nonce = std::array<uint8_t, 24>;

class BasePublicKey {
 public:
  virtual ~BasePublicKey() = default;

  // The key id.
  virtual Bytes ToKID() const = 0;
};

class SigningPublicKey : public BasePublicKey {
 public:
  [[nodiscard]] virtual Result<void> Verify(base::ByteView message,
                                            base::ByteView signature) const = 0;
};

class SigKeyring {
 public:
  virtual ~SigKeyring() = default;

  // Null if it has no key of this id.
  virtual std::unique_ptr<SigningPublicKey> LookupSigningPublicKey(base::ByteView kid) const = 0;
};

class BoxSecretKey;

class BoxPublicKey : public BasePublicKey {
 public:
  // A fresh key pair of the same kind.
  [[nodiscard]] virtual Result<std::unique_ptr<BoxSecretKey>> CreateEphemeralKey() const = 0;
  virtual bool HideIdentity() const = 0;
  virtual RawBoxKey ToRawBoxKeyPointer() const = 0;
};

// What two parties' keys come to, computed once for many messages.
class BoxPrecomputedSharedKey {
 public:
  virtual ~BoxPrecomputedSharedKey() = default;

  virtual Bytes Box(const Nonce& nonce, base::ByteView message) const = 0;
  [[nodiscard]] virtual Result<Bytes> Unbox(const Nonce& nonce, base::ByteView sealed) const = 0;
};

// Box and Precompute refuse a peer's key with which the shared key would be no secret.
class BoxSecretKey {
 public:
  virtual ~BoxSecretKey() = default;

  [[nodiscard]] virtual Result<Bytes> Box(const BoxPublicKey& receiver, const Nonce& nonce,
                                          base::ByteView message) const = 0;
  virtual const BoxPublicKey& GetPublicKey() const = 0;
  [[nodiscard]] virtual Result<std::unique_ptr<BoxPrecomputedSharedKey>> Precompute(
      const BoxPublicKey& peer) const = 0;
  [[nodiscard]] virtual Result<Bytes> Unbox(const BoxPublicKey& sender, const Nonce& nonce,
                                            base::ByteView sealed) const = 0;
};

}  // namespace fernlock
