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

// The running executable, with symbolic links resolved. Ask before anything may move the file:
// Linux reports where it is now, macOS where it was started from.
[[nodiscard]] Result<std::filesystem::path> ExecutablePath();

}  // namespace platform
