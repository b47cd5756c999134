/*
 * Reduces each kind of key to a run of bytes and passes it to SipHash, which returns a 64-bit
 * result. The secret is drawn on the first call and then shared by all threads.
 */
#include "codec/reflect/keyed_hash.h"

#include <sodium.h>

#include <array>
#include <bit>
#include <cstddef>

#include "codec/failure.h"

namespace codec::internal {
namespace {

using Secret = std::array<uint8_t, crypto_shorthash_siphash24_KEYBYTES>;

Secret DrawSecret() {
  if (sodium_init() < 0) errorf("the random source is not available");
  Secret secret{};
  randombytes_buf(secret.data(), secret.size());
  return secret;
}

uint64_t SipHash(const void* bytes, size_t size) {
  // A static local is initialised once even if threads race; if DrawSecret raises, the next call
  // tries again.
  static const Secret secret = DrawSecret();
  std::array<uint8_t, crypto_shorthash_siphash24_BYTES> hash{};
  crypto_shorthash_siphash24(hash.data(), static_cast<const uint8_t*>(bytes), size, secret.data());
  return std::bit_cast<uint64_t>(hash);
}

}  // namespace

uint64_t KeyedHash(std::string_view text) { return SipHash(text.data(), text.size()); }
uint64_t KeyedHash(uint64_t number) { return SipHash(&number, sizeof(number)); }

uint64_t KeyedHash(double number) {
  // -0.0 equals 0.0 but has other bits, and equal keys must hash alike.
  return KeyedHash(std::bit_cast<uint64_t>(number == 0 ? 0.0 : number));
}

uint64_t KeyedHash(uint64_t first, uint64_t second) {
  const std::array both{first, second};
  return SipHash(both.data(), sizeof(both));
}

}  // namespace codec::internal
