#pragma once

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "fernlock/basic/box_keys.h"
#include "fernlock/basic/signing_keys.h"
#include "fernlock/keys.h"

namespace fernlock::basic {

// Keys in memory. No other thread may use it while one changes it.
//
// A key id is the public key itself, cut or padded with zeros to 32 bytes. Looking a public key up
// therefore always succeeds, and says nothing about whether to trust it.
class Keyring final : public SigKeyring, public EphemeralKeyCreator {
 public:
  struct Match {
    size_t index;
    SecretKey key;
  };

  std::unique_ptr<fernlock::SigningPublicKey> LookupSigningPublicKey(
      base::ByteView kid) const override;
  // The key is not stored.
  [[nodiscard]] static Result<SigningSecretKey> GenerateSigningKey();
  void ImportSigningKey(const RawSigningPublicKey& pub, const rawSigningSecretKey& sec);

  static PublicKey LookupBoxPublicKey(base::ByteView kid);
  static PublicKey ImportBoxEphemeralKey(base::ByteView kid) { return LookupBoxPublicKey(kid); }
  // The key is stored.
  [[nodiscard]] Result<SecretKey> GenerateBoxKey();
  void ImportBoxKey(const RawBoxKey& pub, const RawBoxKey& sec);
  // The first of `kids` whose secret key is stored.
  std::optional<Match> LookupBoxSecretKey(std::span<const Bytes> kids) const;
  std::vector<SecretKey> GetAllBoxSecretKeys() const;

 private:
  std::map<RawBoxKey, SecretKey> encKeys_;
  std::map<RawSigningPublicKey, SigningSecretKey> sigKeys_;
};

}  // namespace fernlock::basic
