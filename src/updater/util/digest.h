#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/log.h"
#include "base/stream.h"

// Digests are written in lowercase hexadecimal, and computed in constant memory.
namespace util {

// SHA-256.
[[nodiscard]] Result<std::string> Digest(base::Reader& input);
[[nodiscard]] Result<std::string> DigestForFileAtPath(const std::filesystem::path& path);

// Succeeds if the file's SHA-256 is exactly `digest`.
[[nodiscard]] Result<void> CheckDigest(std::string_view digest, const std::filesystem::path& path,
                                       base::Log& log);

// MD5, which the download server uses as a validator. Nothing is trusted because of it.
[[nodiscard]] Result<std::string> ComputeEtag(const std::filesystem::path& path);

}  // namespace util
