/*
 * Fills the caller's bytes through libsodium, after making sure that the library is initialised.
 */
#include "platform/random.h"

#include <sodium.h>

namespace platform {

Result<void> FillRandom(std::span<uint8_t> bytes) {
  // Gives 1 when this was done before, so only a negative result is a failure.
  if (sodium_init() < 0) return Fail("the random source is not available");
  if (!bytes.empty()) randombytes_buf(bytes.data(), bytes.size());
  return {};
}

}  // namespace platform
