#pragma once

#include <sodium.h>

#include "base/error.h"

namespace fernlock::basic {

// Readies libsodium and its random source. Any thread may call, any number of times.
[[nodiscard]] inline Result<void> InitSodium() {
  if (sodium_init() < 0) return Fail("libsodium could not be initialised");
  return {};
}

}  // namespace fernlock::basic
