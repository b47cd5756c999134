#pragma once

#include <filesystem>
#include <string>

#include "base/error.h"

// Where the product keeps things. None of these creates anything.
namespace corvane {

// ~/Library/Application Support/<app_name>
[[nodiscard]] Result<std::filesystem::path> Dir(const std::string& app_name);

// <the temporary directory>/<app_name>
[[nodiscard]] Result<std::filesystem::path> CacheDir(const std::string& app_name);

// ~/Library/Logs
[[nodiscard]] Result<std::filesystem::path> LogDir();

// `path` up to its first element that ends in ".app"; empty if it has none.
std::filesystem::path appBundleForPath(const std::filesystem::path& path);

}  // namespace corvane
