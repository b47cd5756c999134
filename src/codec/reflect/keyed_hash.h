// The hash of map keys: SipHash under a secret that each process draws at random, so that an input
// cannot be made of colliding keys. A hash that is merely seeded would not do; Abseil's has
// collisions that hold for every seed.
//
// Any thread may call. Raises if there is no random source.

#pragma once

#include <cstdint>
#include <string_view>

namespace codec::internal {

uint64_t KeyedHash(std::string_view text);
uint64_t KeyedHash(uint64_t number);
uint64_t KeyedHash(double number);  // The same for both zeros.

// For a key of several parts. Unlike in a sum, they cannot cancel or change places.
uint64_t KeyedHash(uint64_t first, uint64_t second);

}  // namespace codec::internal
