/*
 * Keeps secret keys in maps ordered by their public keys, and turns key ids into keys. Public
 * lookups just rebuild the key from the id and never touch the maps, while a box secret key must
 * have been generated or imported here. Both ways go through KeyOfId, so an id is cut or padded
 * alike in each.
 */
#include "fernlock/basic/keyring.h"

#include <algorithm>

namespace fernlock::basic {
namespace {

std::array<uint8_t, 32> KeyOfId(base::ByteView kid) {
  // The zeros are the padding: the id {1} becomes a 1 and 31 zeros, while an id of 40 bytes loses
  // its last 8.
  std::array<uint8_t, 32> raw{};
  std::ranges::copy(kid.first(std::min(kid.size(), raw.size())), raw.begin());
  return raw;
}

SigningPublicKey kidToSigningPublicKey(base::ByteView kid) {
  return SigningPublicKey(KeyOfId(kid));
}
PublicKey kidToPublicKey(base::ByteView kid) { return PublicKey(KeyOfId(kid)); }

}  // namespace

std::unique_ptr<fernlock::SigningPublicKey> Keyring::LookupSigningPublicKey(
    base::ByteView kid) const {
  return std::make_unique<SigningPublicKey>(kidToSigningPublicKey(kid));
}

Result<SigningSecretKey> Keyring::GenerateSigningKey() { return SigningSecretKey::Generate(); }

void Keyring::ImportSigningKey(const RawSigningPublicKey& pub, const rawSigningSecretKey& sec) {
  // Importing the same public key again replaces the earlier entry.
  sigKeys_.insert_or_assign(pub, SigningSecretKey(pub, sec));
}

PublicKey Keyring::LookupBoxPublicKey(base::ByteView kid) { return kidToPublicKey(kid); }

Result<SecretKey> Keyring::GenerateBoxKey() {
  ASSIGN_OR_RETURN(SecretKey key, generateBoxKey());
  encKeys_.insert_or_assign(key.GetPublicKey().ToRawBoxKeyPointer(), key);
  return key;
}

void Keyring::ImportBoxKey(const RawBoxKey& pub, const RawBoxKey& sec) {
  encKeys_.insert_or_assign(pub, SecretKey(pub, sec));
}

std::optional<Keyring::Match> Keyring::LookupBoxSecretKey(std::span<const Bytes> kids) const {
  // The order of `kids` decides, not that of the map, and the index returned is a position in
  // `kids`.
  for (size_t index = 0; index < kids.size(); ++index) {
    const auto stored = encKeys_.find(KeyOfId(kids[index]));
    if (stored != encKeys_.end()) return Match{index, stored->second};
  }
  return std::nullopt;
}

std::vector<SecretKey> Keyring::GetAllBoxSecretKeys() const {
  std::vector<SecretKey> keys;
  keys.reserve(encKeys_.size());
  for (const auto& [pub, key] : encKeys_) keys.push_back(key);
  return keys;
}

}  // namespace fernlock::basic
