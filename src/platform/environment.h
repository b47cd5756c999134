#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/error.h"

namespace platform {

// The value of an environment variable; empty when it is unset.
std::string GetEnv(const char* name);

// The whole environment, each entry as "name=value".
std::vector<std::string> Environment();

// TMPDIR, or /tmp when that is unset or empty.
std::filesystem::path TempDirectory();

// HOME, or what the user database says when that is unset or empty.
[[nodiscard]] Result<std::filesystem::path> HomeDirectory();

// Where the running executable was started from, with symbolic links resolved. Ask early: it fails
// once nothing is there, and may depend on the working directory.
[[nodiscard]] Result<std::filesystem::path> ExecutablePath();

}  // namespace platform
