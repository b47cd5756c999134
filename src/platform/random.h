#pragma once

#include <cstdint>
#include <span>

#include "base/error.h"

namespace platform {

// Fills `bytes` from the system's cryptographically secure random source.
[[nodiscard]] Result<void> FillRandom(std::span<uint8_t> bytes);

}  // namespace platform
