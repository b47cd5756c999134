#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace util {

// Bytes from the system's cryptographically secure random source.
[[nodiscard]] Result<std::vector<uint8_t>> RandBytes(size_t length);

// `prefix`, then 32 random bytes as 52 characters of base32.
[[nodiscard]] Result<std::string> RandomID(std::string_view prefix);

// An unused path in `temp_dir`, or in the system's temporary directory if that is empty. The name
// is a RandomID; failing that, `prefix` and the time in nanoseconds. Creates nothing.
std::filesystem::path TempPath(const std::filesystem::path& temp_dir, std::string_view prefix);

}  // namespace util
